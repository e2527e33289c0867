# The end-to-end test programs: Win32 GoogleTest programs that start ORVO.exe and
# target.exe under Wine. GoogleTest is built here from the sources Debian's
# googletest package ships, with this toolchain. Debian's i686-w64-mingw32-g++ uses
# the win32 thread model, whose libstdc++ (GCC 12) has no std::mutex: the one class
# of GoogleTest that needs it comes from our customisation header (gtest_custom/).
set(ORVO_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${ORVO_GTEST_SOURCE}/CMakeLists.txt)
  message(WARNING "GoogleTest sources not found at ${ORVO_GTEST_SOURCE}: no end-to-end programs")
  return()
endif()

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${ORVO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/e2e/gtest_custom)
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

add_library(orvo_e2e_support STATIC ${CMAKE_SOURCE_DIR}/tests/e2e/e2e_support.cpp)
target_include_directories(orvo_e2e_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(orvo_e2e_support PUBLIC gtest user32 gdi32 shell32 version)

set(ORVO_E2E_PROGRAMS e2e_main_window e2e_target e2e_orvolib e2e_player e2e_window e2e_widgets
    e2e_window_manager e2e_build)
set(e2e_main_window_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/main_window_e2e.cpp)
set(e2e_target_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/target_e2e.cpp)
set(e2e_player_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/player_e2e.cpp)
set(e2e_window_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/window_e2e.cpp)
set(e2e_widgets_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/widgets_e2e.cpp)
set(e2e_window_manager_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/window_manager_e2e.cpp)
set(e2e_build_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/build_e2e.cpp)
set(e2e_orvolib_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/orvolib_e2e.cpp
    ${CMAKE_SOURCE_DIR}/src/orvolib/win32/dll_companion.cpp)
foreach(name ${ORVO_E2E_PROGRAMS})
  # Console programs: their output and exit code reach CTest through Wine.
  add_executable(${name} ${${name}_SOURCES})
  target_link_libraries(${name} PRIVATE orvo_e2e_support gtest_main ${ORVO_STATIC_LINK})
  # They start ORVO.exe and target.exe from their own folder.
  add_dependencies(${name} ORVO target)
endforeach()
# OrvoLib.dll is loaded by name from beside the program, with the program's binding
# (which reads a library's header with the core).
target_include_directories(e2e_orvolib PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_orvolib PRIVATE orvo_core)
add_dependencies(e2e_orvolib OrvoLib)

# The player tests write script files with the core's scrambler and hand OrvoLib.dll
# to ORVO.exe.
target_link_libraries(e2e_player PRIVATE orvo_core)
add_dependencies(e2e_player OrvoLib)

# The window-row tests build selectors with the core on the real desktop.
target_include_directories(e2e_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_window PRIVATE orvo_win32)
add_dependencies(e2e_window OrvoLib)

# The widgets of the dialogs, shown by the test program itself.
target_include_directories(e2e_widgets PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_widgets PRIVATE orvo_views)
# The editor test drives the main window with xdotool and reads saved files back
# with the core's scrambler.
add_executable(e2e_editor ${CMAKE_SOURCE_DIR}/tests/e2e/editor_e2e.cpp)
target_include_directories(e2e_editor PRIVATE ${CMAKE_SOURCE_DIR}/src)
# The grid's font, to measure what the row numbers need.
target_link_libraries(e2e_editor PRIVATE orvo_e2e_support gtest_main orvo_views ${ORVO_STATIC_LINK})
add_dependencies(e2e_editor ORVO OrvoLib target)
# The options and variables dialogs: real clicks and keys through xdotool; the main
# window's control ids find its toolbar buttons.
add_executable(e2e_options ${CMAKE_SOURCE_DIR}/tests/e2e/options_e2e.cpp)
target_include_directories(e2e_options PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_options PRIVATE orvo_e2e_support gtest_main orvo_core ${ORVO_STATIC_LINK})
add_dependencies(e2e_options ORVO target OrvoLib)
# The hotkeys and the recorder: real keys and clicks from xdotool; selectors and
# script lines read with the core on the real desktop.
add_executable(e2e_hotkeys ${CMAKE_SOURCE_DIR}/tests/e2e/hotkeys_e2e.cpp)
target_include_directories(e2e_hotkeys PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_hotkeys PRIVATE orvo_e2e_support gtest_main orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(e2e_hotkeys ORVO target OrvoLib)

# The window manager tests read the forms with the core's texts and check copied
# selectors with the core on the real desktop.
target_include_directories(e2e_window_manager PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_window_manager PRIVATE orvo_win32 comctl32)
# The build dialog test checks the data files with the core's scrambler.
target_link_libraries(e2e_build PRIVATE orvo_core)
# The main window driven from outside: toolbar texts, the language switch, the
# tooltips, the tray, the desktop shortcut, help and the compact layout. It
# writes script files with the core's scrambler and reads shortcuts.
add_executable(e2e_main_window_ui ${CMAKE_SOURCE_DIR}/tests/e2e/main_window_ui_e2e.cpp)
target_include_directories(e2e_main_window_ui PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_main_window_ui PRIVATE orvo_e2e_support gtest_main orvo_core ole32 uuid
                      advapi32 ${ORVO_STATIC_LINK})
add_dependencies(e2e_main_window_ui ORVO OrvoLib orvo_help)

# The pickers and the on-screen keyboard, driven with real pointer input.
add_executable(e2e_pickers ${CMAKE_SOURCE_DIR}/tests/e2e/pickers_e2e.cpp)
target_include_directories(e2e_pickers PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_pickers PRIVATE orvo_e2e_support gtest_main orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(e2e_pickers ORVO OrvoLib target)

# The command-line run for schedulers: scripts written with the core's scrambler,
# the Stop button found by the main window's control ids.
add_executable(e2e_command_line ${CMAKE_SOURCE_DIR}/tests/e2e/command_line_run_e2e.cpp)
target_include_directories(e2e_command_line PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_command_line PRIVATE orvo_e2e_support gtest_main orvo_core ${ORVO_STATIC_LINK})
add_dependencies(e2e_command_line ORVO OrvoLib target)

# The playback trace window, driven with real keys and clicks; its list read
# through the list view's messages, script files written with the core.
add_executable(e2e_trace_window ${CMAKE_SOURCE_DIR}/tests/e2e/trace_window_e2e.cpp)
target_include_directories(e2e_trace_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_trace_window PRIVATE orvo_e2e_support gtest_main orvo_win32 comctl32
                      ${ORVO_STATIC_LINK})
add_dependencies(e2e_trace_window ORVO OrvoLib target)

# Work that must not be lost: the open and question boxes driven with real clicks
# and keys, the recorder into Wine's notepad; script files read with the core.
add_executable(e2e_work_kept ${CMAKE_SOURCE_DIR}/tests/e2e/work_kept_e2e.cpp)
target_include_directories(e2e_work_kept PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_work_kept PRIVATE orvo_e2e_support gtest_main orvo_core ${ORVO_STATIC_LINK})
add_dependencies(e2e_work_kept ORVO OrvoLib target)

# Colour reads of covered windows: ORVO.exe against a covered target, and the
# program's own capture code on windows of the test program.
add_executable(e2e_colour_read ${CMAKE_SOURCE_DIR}/tests/e2e/colour_read_e2e.cpp)
target_include_directories(e2e_colour_read PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_colour_read PRIVATE orvo_e2e_support gtest_main orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(e2e_colour_read ORVO OrvoLib target)

# One script at every scale and on every monitor: recordings handed between the
# runs at 96 and 144 dots per inch, read with the core; the panel's control ids.
add_executable(e2e_scales ${CMAKE_SOURCE_DIR}/tests/e2e/scales_e2e.cpp)
target_include_directories(e2e_scales PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_scales PRIVATE orvo_e2e_support gtest_main orvo_core ${ORVO_STATIC_LINK})
add_dependencies(e2e_scales ORVO OrvoLib target)

# One script on every matching window: eight target programs side by side, the
# script files written with the core, the toolbar found by the control ids.
add_executable(e2e_every_window ${CMAKE_SOURCE_DIR}/tests/e2e/every_window_e2e.cpp)
target_include_directories(e2e_every_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(e2e_every_window PRIVATE orvo_e2e_support gtest_main orvo_core ${ORVO_STATIC_LINK})
add_dependencies(e2e_every_window ORVO OrvoLib target)
