# Product build (i686-w64-mingw32, the deliverable; x86_64-w64-mingw32, the x86-64
# build): ORVO.exe, OrvoLib.dll, the target program, the end-to-end test programs
# and the benchmarks. Everything is linked statically: Wine finds no mingw runtime
# DLL beside the programs.
set(ORVO_WIN_LIBS user32 gdi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid psapi iphlpapi ws2_32 winmm)
set(ORVO_STATIC_LINK -static -static-libgcc -static-libstdc++)
add_compile_options(-Wall -Wno-unused-parameter -municode)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# x86-64: a cast of an integer of another width to a pointer is an error (handles
# widen from 32 bits only in platform/win32/window_handle.h). g++ already rejects a
# cast of a pointer to a narrower integer in C++; the C form is named for C sources.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_compile_options(-Werror=int-to-pointer-cast
                      $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)
endif()

add_library(orvo_core STATIC ${ORVO_CORE_SOURCES})
target_include_directories(orvo_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

file(GLOB ORVO_WIN32_PLATFORM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_library(orvo_win32 STATIC ${ORVO_WIN32_PLATFORM})
target_link_libraries(orvo_win32 PUBLIC orvo_core ${ORVO_WIN_LIBS})

# The program: its entry point, resources and every subsystem's Win32 views.
file(GLOB ORVO_VIEWS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/win32/*.cpp)
list(FILTER ORVO_VIEWS EXCLUDE REGEX "/platform/win32/")
file(GLOB ORVO_APP CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
# The resource script (manifest, icon, version); a private build may point elsewhere.
set(ORVO_RC ${CMAKE_SOURCE_DIR}/src/app/orvo.rc CACHE FILEPATH "Resource script of ORVO.exe")
# The views as a library of their own, so test programs can show a widget alone.
add_library(orvo_views STATIC ${ORVO_VIEWS})
target_link_libraries(orvo_views PUBLIC orvo_win32)
add_executable(ORVO WIN32 ${ORVO_APP} ${ORVO_RC})
target_include_directories(ORVO PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/app)
target_link_libraries(ORVO PRIVATE orvo_views ${ORVO_STATIC_LINK})
target_link_options(ORVO PRIVATE -municode)
set_target_properties(ORVO PROPERTIES OUTPUT_NAME ORVO)

# The help documents (English, Vietnamese) and their stylesheet ship beside
# ORVO.exe: both help items of the menu open them.
set(ORVO_HELP_DOCUMENTS ORVO-Help.html ORVO-Help-VN.html orvo-help.css)
set(ORVO_HELP_OUTPUTS)
foreach(doc ${ORVO_HELP_DOCUMENTS})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${doc}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/help/${doc}
            ${CMAKE_BINARY_DIR}/${doc}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/help/${doc})
  list(APPEND ORVO_HELP_OUTPUTS ${CMAKE_BINARY_DIR}/${doc})
endforeach()
add_custom_target(orvo_help ALL DEPENDS ${ORVO_HELP_OUTPUTS})
add_dependencies(ORVO orvo_help)

include(${CMAKE_SOURCE_DIR}/src/orvolib/orvolib.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/tests/target/target.cmake OPTIONAL)
option(ORVO_E2E_PROGRAMS "Build the end-to-end test programs" ON)
if(ORVO_E2E_PROGRAMS)
  include(${CMAKE_SOURCE_DIR}/tests/e2e/e2e_programs.cmake OPTIONAL)
endif()
option(ORVO_BENCH "Build the Wine benchmarks" ON)
if(ORVO_BENCH)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake OPTIONAL)
endif()
