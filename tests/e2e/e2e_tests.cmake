# The end-to-end tests, registered in the native build: the Win32 programs of the
# product build this machine runs natively (ORVO_E2E_BUILD_DIR: build/win32 where
# the kernel runs 32-bit code, build/win64 where it does not) run under Wine through
# tests/e2e/run_wine.sh. Where 32-bit code runs emulated, a smoke set (label
# "smoke") runs the 32-bit deliverable of build/win32 as well.
#
# The tests run in lanes: each lane is a Wine environment of its own (a private
# Xvfb display, a private prefix, one persistent wineserver), set up by the fixture
# test e2e_env<N>_start and ended by e2e_env<N>_stop, which write and remove the
# state file that run_wine.sh reads. The tests of one lane share its display and
# run one at a time (a RESOURCE_LOCK per lane); lanes run side by side, so
# `ctest -L e2e -j N` runs up to N lanes at once and -j 1 runs one test at a time.
# Every lane's prefix is a copy of one made by wineboot once (build/e2e-prefix).
#
# Each entry gives the seconds it takes on a machine that runs 32-bit code natively:
# the entries are dealt, longest first, to the lane with the least work so far, and
# CTest starts the longest first. To add a test, append its line with its time
# (`ctest -L e2e` prints it). `ctest -L lane2` runs one lane alone.
set(ORVO_E2E_DIR ${CMAKE_SOURCE_DIR}/tests/e2e)
set(ORVO_E2E_STATE ${CMAKE_BINARY_DIR}/e2e-env)
set(ORVO_E2E_TEMPLATE ${CMAKE_BINARY_DIR}/e2e-prefix)
set(ORVO_RUN_WINE ${ORVO_E2E_DIR}/run_wine.sh)
# Lanes of the environment with one 1280x1024 monitor at 96 dots per inch; the
# "wide" environment (below) is one lane more.
set(ORVO_E2E_LANES 5)

# A Wine environment as a fixture: <prefix>_start and <prefix>_stop around the tests
# that require it; extra arguments go to wine_env.sh start.
function(orvo_e2e_environment prefix state fixture)
  add_test(NAME ${prefix}_start COMMAND ${ORVO_E2E_DIR}/wine_env.sh start ${state}
           --template ${ORVO_E2E_TEMPLATE} ${ARGN})
  set_tests_properties(${prefix}_start PROPERTIES
    FIXTURES_SETUP ${fixture} LABELS e2e TIMEOUT 3600)
  add_test(NAME ${prefix}_stop COMMAND ${ORVO_E2E_DIR}/wine_env.sh stop ${state})
  set_tests_properties(${prefix}_stop PROPERTIES
    FIXTURES_CLEANUP ${fixture} LABELS e2e TIMEOUT 120)
endfunction()
# Lane 1 keeps the names it had alone (e2e_env, build/e2e-env, fixture wine): the
# benchmarks run there.
foreach(lane RANGE 1 ${ORVO_E2E_LANES})
  if(lane EQUAL 1)
    set(ORVO_E2E_LANE1_STATE ${ORVO_E2E_STATE})
    set(ORVO_E2E_LANE1_FIXTURE wine)
    orvo_e2e_environment(e2e_env ${ORVO_E2E_STATE} wine)
  else()
    set(ORVO_E2E_LANE${lane}_STATE ${ORVO_E2E_STATE}-${lane})
    set(ORVO_E2E_LANE${lane}_FIXTURE wine${lane})
    orvo_e2e_environment(e2e_env${lane} ${ORVO_E2E_STATE}-${lane} wine${lane})
  endif()
endforeach()

# name, program, GoogleTest filter, seconds
set(ORVO_E2E_TESTS
  "e2e_target_program|e2e_target|TargetProgram.*|4"
  "e2e_resources|e2e_main_window|Resources.*:Smoke.*|4"
  "e2e_title_rule|e2e_main_window|TitleRule.*|7"
  "e2e_placement|e2e_main_window|Clamps/Placement.*|21"
  "e2e_shutdown_writes|e2e_main_window|ShutDown.*|9"
  "e2e_orvolib|e2e_orvolib|OrvoLibTest.*|11"
  "e2e_player|e2e_player|PlayerTest.*|38"
  "e2e_file_commands|e2e_player|FileCommandsTest.*|13"
  "e2e_window|e2e_window|WindowRowsTest.*|12"
  "e2e_win32_menus|e2e_window|Win32Menus.*|2"
  "e2e_dialog_grid|e2e_widgets|DialogGridTest.*|14"
  "e2e_editor|e2e_editor|EditorTest.*|68"
  "e2e_options|e2e_options|DialogsTest.*Options*|22"
  "e2e_options_variables|e2e_options|DialogsTest.*Variable*|14"
  "e2e_hotkeys_run|e2e_hotkeys|HotkeysTest.RunKey*:HotkeysTest.PauseKey*|29"
  "e2e_hotkeys_file|e2e_hotkeys|HotkeysTest.ScriptFileKey*|14"
  "e2e_hotkeys_editor|e2e_hotkeys|HotkeysTest.Editor*|11"
  "e2e_hotkeys_recorder|e2e_hotkeys|HotkeysTest.Recorder*|16"
  "e2e_window_manager|e2e_window_manager|WindowManagerTest.*|77"
  "e2e_build|e2e_build|BuildDialogTest.*|47"
  "e2e_main_window_ui|e2e_main_window_ui|MainWindowUi.*:LanguageSwitch.*|84"
  "e2e_pickers|e2e_pickers|PickersTest.*|82"
  "e2e_trace_window|e2e_trace_window|TraceWindowTest.*|61"
  "e2e_command_line_run|e2e_command_line|CommandLineRunTest.*|22"
  "e2e_work_kept|e2e_work_kept|WorkKeptTest.*|57"
  "e2e_owned_handles|e2e_widgets|OwnedHandles.*|2"
  "e2e_colour_read|e2e_colour_read|ColourReadTest.*|16"
  "e2e_hotkeys_held|e2e_hotkeys|HotkeysTest.HookDropped*:HotkeysTest.Held*|49"
  "e2e_every_window|e2e_every_window|EveryWindowTest.*|63"
)
# Not yet proven under the emulated Wine of this machine: label "pending", left out
# of scripts/test.sh until they have passed there (`ctest -L pending` runs them).
set(ORVO_E2E_PENDING)
# The 32-bit deliverable where it runs emulated: its PE header and resources, one
# start with its title, the exports of OrvoLib.dll, one command-line script that
# types into the target and one row that types through OrvoLib.dll. The x86-64 test
# programs drive it (ORVO_E2E_PRODUCT_DIR), so only ORVO.exe itself runs emulated
# (their seconds: a rough figure for an emulated run, so that each has a lane of
# little else there).
set(ORVO_E2E_SMOKE)
if(ORVO_E2E_ARCH STREQUAL "win64")
  set(ORVO_E2E_SMOKE
    "e2e32_main_window|e2e_main_window|Resources.*:Smoke.*|120"
    "e2e32_player|e2e_player|PlayerTest.ScreenRowsClickTypeCheckColoursAndTakeVariables:PlayerTest.WindowRowTypesThroughTheCompanionLibrary|240")
endif()

# Every scale and every monitor. A second environment with a prefix of its own at
# 144 dots per inch and two monitors, one left of the primary at negative
# coordinates (wine_env.sh --dpi 144 --two-monitors), so that every other test keeps
# the one 1280x1024 monitor at 96. It is a lane of its own. A click recorded at 96
# is played there and one recorded there is played at 96 again: the runs follow one
# another and hand their scripts on in e2e-scales/.
set(ORVO_E2E_WIDE_STATE ${CMAKE_BINARY_DIR}/e2e-env-wide)
set(ORVO_E2E_LANEwide_STATE ${ORVO_E2E_WIDE_STATE})
set(ORVO_E2E_LANEwide_FIXTURE wine_wide)
set(ORVO_E2E_SCALES "ORVO_E2E_SCALES_DIR=${CMAKE_BINARY_DIR}/e2e-scales")
orvo_e2e_environment(e2e_wide_env ${ORVO_E2E_WIDE_STATE} wine_wide --dpi 144 --two-monitors)
# name, program, filter, seconds, environment (wide, or "" for the usual one), the
# test it follows
set(ORVO_E2E_SCALE_TESTS
  "e2e_scales_record|e2e_scales|ScalesTest.Records*|15||"
  "e2e_wide_pickers|e2e_pickers|PickersTest.APickFills*|32|wide|"
  "e2e_wide_scales|e2e_scales|ScalesTest.*|48|wide|e2e_scales_record"
  "e2e_scales_play|e2e_scales|ScalesTest.Plays*|5||e2e_wide_scales"
)
# The packages for users, each unpacked into an empty folder where ORVO starts and
# plays a one-row script, and a picture of the main window: name and seconds.
set(ORVO_E2E_OTHERS
  "e2e_package_win32|5"
  "e2e_package_win64|5"
  "e2e_screenshot_main_window|5"
)

# The lanes, dealt: longest first, each to the lane with the least work so far.
# ORVO_E2E_LANE_<name> holds an entry's lane, ORVO_E2E_COST_<name> its seconds.
set(ORVO_E2E_DEAL)
foreach(entry IN LISTS ORVO_E2E_TESTS ORVO_E2E_PENDING ORVO_E2E_SMOKE ORVO_E2E_SCALE_TESTS
                       ORVO_E2E_OTHERS)
  string(REPLACE "|" ";" parts "${entry}")
  list(LENGTH parts fields)
  list(GET parts 0 name)
  set(seconds 30)
  set(where "")
  if(fields EQUAL 2)
    list(GET parts 1 seconds)
  elseif(fields GREATER 3)
    list(GET parts 3 seconds)
  endif()
  if(fields GREATER 4)
    list(GET parts 4 where)
  endif()
  set(ORVO_E2E_COST_${name} ${seconds})
  if(where STREQUAL "wide")
    set(ORVO_E2E_LANE_${name} wide)
  else()
    list(APPEND ORVO_E2E_DEAL "${seconds}|${name}")
  endif()
endforeach()
list(SORT ORVO_E2E_DEAL COMPARE NATURAL ORDER DESCENDING)
foreach(lane RANGE 1 ${ORVO_E2E_LANES})
  set(load_${lane} 0)
endforeach()
foreach(item IN LISTS ORVO_E2E_DEAL)
  string(REPLACE "|" ";" parts "${item}")
  list(GET parts 0 seconds)
  list(GET parts 1 name)
  set(least 1)
  foreach(lane RANGE 2 ${ORVO_E2E_LANES})
    if(load_${lane} LESS load_${least})
      set(least ${lane})
    endif()
  endforeach()
  math(EXPR load_${least} "${load_${least}} + ${seconds}")
  set(ORVO_E2E_LANE_${name} ${least})
endforeach()
foreach(lane RANGE 1 ${ORVO_E2E_LANES})
  string(APPEND ORVO_E2E_LOADS " ${load_${lane}}")
endforeach()
message(STATUS "End-to-end lanes: ${ORVO_E2E_LANES} + wide, seconds each:${ORVO_E2E_LOADS}")

# An entry's lane: its environment, fixture, lock and label. Further arguments are
# the command, more environment variables and more fixtures it requires.
function(orvo_e2e_add name)
  cmake_parse_arguments(arg "" "" "COMMAND;ENVIRONMENT;FIXTURES" ${ARGN})
  set(lane ${ORVO_E2E_LANE_${name}})
  set(state ${ORVO_E2E_LANE${lane}_STATE})
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set(environment "ORVO_WINE_ENV=${state}/env" "ORVO_E2E_ENTRY=${name}" ${arg_ENVIRONMENT})
  # ORVO_E2E_ENTRY gives the entry's work folders a root of their own.
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED "${ORVO_E2E_LANE${lane}_FIXTURE};${arg_FIXTURES}"
    RESOURCE_LOCK e2e_lane_${lane} LABELS "e2e;lane${lane}" TIMEOUT 3600
    COST ${ORVO_E2E_COST_${name}}
    ENVIRONMENT "${environment}")
endfunction()

# One test program's run in its lane; more environment variables may follow.
function(orvo_e2e_test name program filter)
  orvo_e2e_add(${name}
    COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/${program}.exe --gtest_filter=${filter}
            --gtest_color=no
    ENVIRONMENT ${ARGN})
  # A filter that matches nothing must not pass quietly.
  set_tests_properties(${name} PROPERTIES
    FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
endfunction()
foreach(entry ${ORVO_E2E_TESTS} ${ORVO_E2E_PENDING} ${ORVO_E2E_SMOKE})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 program)
  list(GET parts 2 filter)
  orvo_e2e_test(${name} ${program} ${filter})
endforeach()
foreach(entry ${ORVO_E2E_PENDING})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  set_tests_properties(${name} PROPERTIES LABELS "e2e;pending;lane${ORVO_E2E_LANE_${name}}")
endforeach()
foreach(entry ${ORVO_E2E_SMOKE})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  set(lane ${ORVO_E2E_LANE_${name}})
  set_tests_properties(${name} PROPERTIES LABELS "e2e;smoke;lane${lane}"
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_LANE${lane}_STATE}/env;ORVO_E2E_ENTRY=${name};ORVO_E2E_PRODUCT_DIR=${ORVO_WIN32_DIR};ORVO_E2E_PRODUCT_ARCH=win32;ORVO_E2E_TIME_SCALE=20")
endforeach()

foreach(entry ${ORVO_E2E_SCALE_TESTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 program)
  list(GET parts 2 filter)
  list(GET parts 5 after)
  orvo_e2e_test(${name} ${program} ${filter} ${ORVO_E2E_SCALES})
  if(after)
    set_tests_properties(${name} PROPERTIES DEPENDS ${after})
  endif()
endforeach()

# The packages for users: made from the two product builds, then each unpacked into
# an empty folder where ORVO starts and plays a one-row script.
add_test(NAME e2e_package_make COMMAND ${CMAKE_SOURCE_DIR}/scripts/package.sh
         ${ORVO_WIN32_DIR} ${ORVO_WIN64_DIR} ${CMAKE_BINARY_DIR}/dist)
set_tests_properties(e2e_package_make PROPERTIES FIXTURES_SETUP orvo_package LABELS e2e TIMEOUT 300)
foreach(arch win32 win64)
  orvo_e2e_add(e2e_package_${arch}
    COMMAND ${ORVO_E2E_DIR}/package_test.sh
            ${CMAKE_BINARY_DIR}/dist/ORVO-${PROJECT_VERSION}-${arch}.zip
    FIXTURES orvo_package)
endforeach()

# A picture of the main window for a person: build folder screenshots/main_window.png.
orvo_e2e_add(e2e_screenshot_main_window
  COMMAND ${ORVO_E2E_DIR}/screenshot.sh ${ORVO_E2E_BUILD_DIR}/e2e_main_window.exe
          ${CMAKE_BINARY_DIR}/screenshots/main_window.png)

# Benchmarks print figures and assert nothing: not in the default run
# (`ctest -L bench` runs them). They run in lane 1, one at a time and alone.
foreach(bench sleep screen_rows window_clicks soak every_window sendkeys hotkey_hooks
              record_replay capture)
  add_test(NAME bench_${bench} COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/${bench}_bench.exe)
  set_tests_properties(bench_${bench} PROPERTIES
    FIXTURES_REQUIRED wine LABELS bench RUN_SERIAL TRUE TIMEOUT 3600
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
endforeach()
