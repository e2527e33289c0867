# target.exe: the program the end-to-end tests drive (windows, colours, input log).
add_executable(target WIN32 ${CMAKE_SOURCE_DIR}/tests/target/target.cpp)
target_link_libraries(target PRIVATE user32 gdi32 comctl32 shell32 ${ORVO_STATIC_LINK})
target_link_options(target PRIVATE -municode)
