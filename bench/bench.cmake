# Benchmarks (Win32, run under Wine by bench/run_bench.sh or `ctest -L bench`).
# They print figures and assert nothing.
add_executable(sleep_bench ${CMAKE_SOURCE_DIR}/bench/sleep_bench.cpp)
target_link_libraries(sleep_bench PRIVATE orvo_win32 ${ORVO_STATIC_LINK})
# OrvoLib's typing speed; it loads OrvoLib.dll by name and types into target.exe.
add_executable(sendkeys_bench ${CMAKE_SOURCE_DIR}/bench/sendkeys_bench.cpp
               ${CMAKE_SOURCE_DIR}/src/orvolib/dll/win32_platform.cpp)
target_include_directories(sendkeys_bench PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(sendkeys_bench PRIVATE user32 gdi32 ${ORVO_STATIC_LINK})
add_dependencies(sendkeys_bench OrvoLib target)

# Rows played by ORVO.exe into target.exe, timed from the target's receive times:
# screen rows with short waits, and window-bound clicks beside raw PostMessage;
# and a soak of unlimited runs sampling ORVO's memory and objects.
foreach(bench screen_rows window_clicks soak every_window)
  add_executable(${bench}_bench ${CMAKE_SOURCE_DIR}/bench/${bench}_bench.cpp)
  target_include_directories(${bench}_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/e2e)
  target_link_libraries(${bench}_bench PRIVATE orvo_e2e_support orvo_win32 ${ORVO_STATIC_LINK})
  add_dependencies(${bench}_bench ORVO OrvoLib target)
endforeach()
# The bound-row floor calls the companion library through the program's own binding.
target_link_libraries(window_clicks_bench PRIVATE orvo_views)

# The hotkey and recorder hooks under a burst of real keys (the core's aids in this
# process, xdotool from the Linux side).
add_executable(hotkey_hooks_bench ${CMAKE_SOURCE_DIR}/bench/hotkey_hooks_bench.cpp)
target_include_directories(hotkey_hooks_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(hotkey_hooks_bench PRIVATE orvo_e2e_support orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(hotkey_hooks_bench target)

# Record with the core's recorder, replay with ORVO.exe, compare the row gaps.
add_executable(record_replay_bench ${CMAKE_SOURCE_DIR}/bench/record_replay_bench.cpp)
target_include_directories(record_replay_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(record_replay_bench PRIVATE orvo_e2e_support orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(record_replay_bench ORVO OrvoLib target)

# A capture read of a covered 1280 x 1024 window beside its floors, the GDI
# objects it leaves, and what the system's PrintWindow can print.
add_executable(capture_bench ${CMAKE_SOURCE_DIR}/bench/capture_bench.cpp)
target_include_directories(capture_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(capture_bench PRIVATE orvo_e2e_support orvo_win32 ${ORVO_STATIC_LINK})
add_dependencies(capture_bench ORVO OrvoLib target)
