# The end-to-end tests, registered in the native build: the Win32 programs of the
# product build this machine runs natively (ORVO_E2E_BUILD_DIR: build/win32 where
# the kernel runs 32-bit code, build/win64 where it does not) run under Wine through
# tests/e2e/run_wine.sh. Where 32-bit code runs emulated, a smoke set (label
# "smoke") runs the 32-bit deliverable of build/win32 as well.
#
# One Wine environment serves the whole CTest run: e2e_env_start (a fixture setup)
# starts a private Xvfb, makes the private prefix once and starts a persistent
# wineserver, and writes their names to a state file that run_wine.sh reads;
# e2e_env_stop (the fixture cleanup) ends exactly those. The tests share one
# display, so they run one at a time (RUN_SERIAL).
set(ORVO_E2E_DIR ${CMAKE_SOURCE_DIR}/tests/e2e)
set(ORVO_E2E_STATE ${CMAKE_BINARY_DIR}/e2e-env)
set(ORVO_RUN_WINE ${ORVO_E2E_DIR}/run_wine.sh)

# A Wine environment as a fixture: <prefix>_start and <prefix>_stop around the tests
# that require it; extra arguments go to wine_env.sh start.
function(orvo_e2e_environment prefix state fixture)
  add_test(NAME ${prefix}_start COMMAND ${ORVO_E2E_DIR}/wine_env.sh start ${state} ${ARGN})
  set_tests_properties(${prefix}_start PROPERTIES
    FIXTURES_SETUP ${fixture} LABELS e2e RUN_SERIAL TRUE TIMEOUT 3600)
  add_test(NAME ${prefix}_stop COMMAND ${ORVO_E2E_DIR}/wine_env.sh stop ${state})
  set_tests_properties(${prefix}_stop PROPERTIES
    FIXTURES_CLEANUP ${fixture} LABELS e2e RUN_SERIAL TRUE TIMEOUT 120)
endfunction()
orvo_e2e_environment(e2e_env ${ORVO_E2E_STATE} wine)

# name, program, GoogleTest filter
set(ORVO_E2E_TESTS
  "e2e_target_program|e2e_target|TargetProgram.*"
  "e2e_resources|e2e_main_window|Resources.*:Smoke.*"
  "e2e_title_rule|e2e_main_window|TitleRule.*"
  "e2e_placement|e2e_main_window|Clamps/Placement.*"
  "e2e_shutdown_writes|e2e_main_window|ShutDown.*"
  "e2e_orvolib|e2e_orvolib|OrvoLibTest.*"
  "e2e_player|e2e_player|PlayerTest.*"
  "e2e_file_commands|e2e_player|FileCommandsTest.*"
  "e2e_window|e2e_window|WindowRowsTest.*"
  "e2e_win32_menus|e2e_window|Win32Menus.*"
  "e2e_dialog_grid|e2e_widgets|DialogGridTest.*"
  "e2e_editor|e2e_editor|EditorTest.*"
  "e2e_options|e2e_options|DialogsTest.*Options*"
  "e2e_options_variables|e2e_options|DialogsTest.*Variable*"
  "e2e_hotkeys_run|e2e_hotkeys|HotkeysTest.RunKey*:HotkeysTest.PauseKey*"
  "e2e_hotkeys_file|e2e_hotkeys|HotkeysTest.ScriptFileKey*"
  "e2e_hotkeys_editor|e2e_hotkeys|HotkeysTest.Editor*"
  "e2e_hotkeys_recorder|e2e_hotkeys|HotkeysTest.Recorder*"
  "e2e_window_manager|e2e_window_manager|WindowManagerTest.*"
  "e2e_build|e2e_build|BuildDialogTest.*"
  "e2e_main_window_ui|e2e_main_window_ui|MainWindowUi.*:LanguageSwitch.*"
  "e2e_pickers|e2e_pickers|PickersTest.*"
  "e2e_trace_window|e2e_trace_window|TraceWindowTest.*"
  "e2e_command_line_run|e2e_command_line|CommandLineRunTest.*"
  "e2e_work_kept|e2e_work_kept|WorkKeptTest.*"
  "e2e_owned_handles|e2e_widgets|OwnedHandles.*"
  "e2e_colour_read|e2e_colour_read|ColourReadTest.*"
  "e2e_hotkeys_held|e2e_hotkeys|HotkeysTest.HookDropped*:HotkeysTest.Held*"
  "e2e_every_window|e2e_every_window|EveryWindowTest.*"
)
# Not yet proven under the emulated Wine of this machine: label "pending", left out
# of scripts/test.sh until they have passed there (`ctest -L pending` runs them).
set(ORVO_E2E_PENDING)
# The 32-bit deliverable where it runs emulated: its PE header and resources, one
# start with its title, the exports of OrvoLib.dll, one command-line script that
# types into the target and one row that types through OrvoLib.dll. The x86-64 test
# programs drive it (ORVO_E2E_PRODUCT_DIR), so only ORVO.exe itself runs emulated.
set(ORVO_E2E_SMOKE)
if(ORVO_E2E_ARCH STREQUAL "win64")
  set(ORVO_E2E_SMOKE
    "e2e32_main_window|e2e_main_window|Resources.*:Smoke.*"
    "e2e32_player|e2e_player|PlayerTest.ScreenRowsClickTypeCheckColoursAndTakeVariables:PlayerTest.WindowRowTypesThroughTheCompanionLibrary")
endif()
# One test program's run in an environment (state folder, fixture); more
# environment variables may follow.
function(orvo_e2e_test name program filter state fixture)
  set(environment "ORVO_WINE_ENV=${state}/env" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/${program}.exe --gtest_filter=${filter}
            --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED ${fixture} LABELS e2e RUN_SERIAL TRUE TIMEOUT 3600
    ENVIRONMENT "${environment}"
    # A filter that matches nothing must not pass quietly.
    FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
endfunction()
foreach(entry ${ORVO_E2E_TESTS} ${ORVO_E2E_PENDING} ${ORVO_E2E_SMOKE})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 program)
  list(GET parts 2 filter)
  orvo_e2e_test(${name} ${program} ${filter} ${ORVO_E2E_STATE} wine)
endforeach()
foreach(entry ${ORVO_E2E_PENDING})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  set_tests_properties(${name} PROPERTIES LABELS "e2e;pending")
endforeach()
foreach(entry ${ORVO_E2E_SMOKE})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  set_tests_properties(${name} PROPERTIES LABELS "e2e;smoke"
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env;ORVO_E2E_PRODUCT_DIR=${ORVO_WIN32_DIR};ORVO_E2E_PRODUCT_ARCH=win32;ORVO_E2E_TIME_SCALE=20")
endforeach()

# Every scale and every monitor. A second environment with a prefix of its own at
# 144 dots per inch and two monitors, one left of the primary at negative
# coordinates (wine_env.sh --dpi 144 --two-monitors), so that every other test keeps
# the one 1280x1024 monitor at 96. A click recorded at 96 is played there and one
# recorded there is played at 96 again: the runs follow one another and hand their
# scripts on in e2e-scales/.
set(ORVO_E2E_WIDE_STATE ${CMAKE_BINARY_DIR}/e2e-env-wide)
set(ORVO_E2E_SCALES "ORVO_E2E_SCALES_DIR=${CMAKE_BINARY_DIR}/e2e-scales")
orvo_e2e_environment(e2e_wide_env ${ORVO_E2E_WIDE_STATE} wine_wide --dpi 144 --two-monitors)
# name, program, filter, environment state, the test it follows
set(ORVO_E2E_SCALE_TESTS
  "e2e_scales_record|e2e_scales|ScalesTest.Records*|${ORVO_E2E_STATE}|"
  "e2e_wide_pickers|e2e_pickers|PickersTest.APickFills*|${ORVO_E2E_WIDE_STATE}|"
  "e2e_wide_scales|e2e_scales|ScalesTest.*|${ORVO_E2E_WIDE_STATE}|e2e_scales_record"
  "e2e_scales_play|e2e_scales|ScalesTest.Plays*|${ORVO_E2E_STATE}|e2e_wide_scales"
)
foreach(entry ${ORVO_E2E_SCALE_TESTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 program)
  list(GET parts 2 filter)
  list(GET parts 3 state)
  list(GET parts 4 after)
  set(fixture wine)
  if(state STREQUAL ORVO_E2E_WIDE_STATE)
    set(fixture wine_wide)
  endif()
  orvo_e2e_test(${name} ${program} ${filter} ${state} ${fixture} ${ORVO_E2E_SCALES})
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
  add_test(NAME e2e_package_${arch} COMMAND ${ORVO_E2E_DIR}/package_test.sh
           ${CMAKE_BINARY_DIR}/dist/ORVO-${PROJECT_VERSION}-${arch}.zip)
  set_tests_properties(e2e_package_${arch} PROPERTIES
    FIXTURES_REQUIRED "wine;orvo_package" LABELS e2e RUN_SERIAL TRUE TIMEOUT 3600
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
endforeach()

# A picture of the main window for a person: build folder screenshots/main_window.png.
add_test(NAME e2e_screenshot_main_window
  COMMAND ${ORVO_E2E_DIR}/screenshot.sh ${ORVO_E2E_BUILD_DIR}/e2e_main_window.exe
          ${CMAKE_BINARY_DIR}/screenshots/main_window.png)
set_tests_properties(e2e_screenshot_main_window PROPERTIES
  FIXTURES_REQUIRED wine LABELS e2e RUN_SERIAL TRUE TIMEOUT 3600
  ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")

# Benchmarks print figures and assert nothing: not in the default run
# (`ctest -L bench` runs them).
add_test(NAME bench_sleep COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/sleep_bench.exe)
set_tests_properties(bench_sleep PROPERTIES
  FIXTURES_REQUIRED wine LABELS bench RUN_SERIAL TRUE TIMEOUT 3600
  ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
foreach(bench screen_rows window_clicks soak every_window)
  add_test(NAME bench_${bench} COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/${bench}_bench.exe)
  set_tests_properties(bench_${bench} PROPERTIES
    FIXTURES_REQUIRED wine LABELS bench RUN_SERIAL TRUE TIMEOUT 3600
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
endforeach()
add_test(NAME bench_sendkeys COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/sendkeys_bench.exe)
set_tests_properties(bench_sendkeys PROPERTIES
  FIXTURES_REQUIRED wine LABELS bench RUN_SERIAL TRUE TIMEOUT 3600
  ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
foreach(bench hotkey_hooks record_replay capture)
  add_test(NAME bench_${bench} COMMAND ${ORVO_RUN_WINE} ${ORVO_E2E_BUILD_DIR}/${bench}_bench.exe)
  set_tests_properties(bench_${bench} PROPERTIES
    FIXTURES_REQUIRED wine LABELS bench RUN_SERIAL TRUE TIMEOUT 3600
    ENVIRONMENT "ORVO_WINE_ENV=${ORVO_E2E_STATE}/env")
endforeach()
