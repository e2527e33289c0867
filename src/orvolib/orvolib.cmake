# OrvoLib.dll, the companion library: 32-bit, five undecorated __stdcall exports
# named by the .def file, the runtime linked in, only system DLLs imported. Its
# engine is header-only portable code; nothing of the program's Win32 layer goes
# in. The program's binding (orvolib/win32/dll_companion.cpp) is compiled into
# ORVO.exe by the views glob.
add_library(OrvoLib SHARED
  ${CMAKE_SOURCE_DIR}/src/orvolib/dll/orvolib_exports.cpp
  ${CMAKE_SOURCE_DIR}/src/orvolib/dll/win32_platform.cpp
  ${CMAKE_SOURCE_DIR}/src/orvolib/dll/OrvoLib.def)
target_include_directories(OrvoLib PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(OrvoLib PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(OrvoLib PRIVATE user32 gdi32 ${ORVO_STATIC_LINK})
target_link_options(OrvoLib PRIVATE -s)
set_target_properties(OrvoLib PROPERTIES PREFIX "" OUTPUT_NAME OrvoLib IMPORT_PREFIX "")
