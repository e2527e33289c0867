# Native build: the core, the simulated desktop, the unit tests (under ASan and UBSan),
# the fuzz targets (clang) and, through a nested mingw build, the product and its
# end-to-end tests under Wine.
include(CTest)
enable_testing()

option(ORVO_SANITIZE "Build the native core and tests with ASan and UBSan" ON)
option(ORVO_PRODUCT "Build ORVO.exe with mingw and run the Wine end-to-end tests" ON)
option(ORVO_FUZZ "Build the libFuzzer targets with clang" ON)

set(ORVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# ccache for the native objects too: the ASan builds of the tests are the slow part.
find_program(ORVO_CCACHE ccache)
if(ORVO_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${ORVO_CCACHE})
endif()
if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(orvo_core STATIC ${ORVO_CORE_SOURCES})
target_include_directories(orvo_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(orvo_core PRIVATE ${ORVO_WARNINGS})

file(GLOB ORVO_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sim/*.cpp)
add_library(orvo_sim STATIC ${ORVO_SIM_SOURCES})
target_link_libraries(orvo_sim PUBLIC orvo_core)
target_compile_options(orvo_sim PRIVATE ${ORVO_WARNINGS})

find_package(GTest REQUIRED)
file(GLOB ORVO_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(orvo_unit_tests ${ORVO_UNIT_TESTS})
target_link_libraries(orvo_unit_tests PRIVATE orvo_sim GTest::gtest GTest::gtest_main)
target_compile_options(orvo_unit_tests PRIVATE ${ORVO_WARNINGS})
include(GoogleTest)
gtest_discover_tests(orvo_unit_tests DISCOVERY_TIMEOUT 120 PROPERTIES LABELS unit)
# The folders of src/ stand in layers: no include may point up.
add_test(NAME include_layers COMMAND sh ${CMAKE_SOURCE_DIR}/tests/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
set_tests_properties(include_layers PROPERTIES LABELS unit)
# The check's own cases, on small trees of their own.
add_test(NAME include_layers_cases COMMAND sh ${CMAKE_SOURCE_DIR}/tests/check_layers_test.sh)
set_tests_properties(include_layers_cases PROPERTIES LABELS unit)

include(ExternalProject)

if(ORVO_FUZZ)
  find_program(ORVO_CLANGXX NAMES clang++ clang++-14)
  if(ORVO_CLANGXX)
    ExternalProject_Add(orvo_fuzz
      SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
      BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
      CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ORVO_CLANGXX} -DORVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DCMAKE_BUILD_TYPE=RelWithDebInfo
      BUILD_ALWAYS 1
      INSTALL_COMMAND "")
    file(GLOB ORVO_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
    foreach(src ${ORVO_FUZZ_TARGETS})
      get_filename_component(name ${src} NAME_WE)
      # A short smoke run of each target; long runs are done by hand.
      add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_BINARY_DIR}/fuzz/${name}
               ${CMAKE_BINARY_DIR}/fuzz/work/${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
      set_tests_properties(${name} PROPERTIES LABELS fuzz)
    endforeach()
  else()
    message(WARNING "clang++ not found: fuzz targets are not built")
  endif()
endif()

if(ORVO_PRODUCT)
  # Two product builds of the same sources: the 32-bit deliverable (build/win32) and
  # the x86-64 build (build/win64). The end-to-end tests and the benchmarks run on
  # the one this machine runs natively; on a machine whose kernel runs no 32-bit
  # code a smoke set still runs the 32-bit deliverable, emulated.
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/pe_machine.sh native
                  OUTPUT_VARIABLE ORVO_DETECTED_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ORVO_E2E_ARCH ${ORVO_DETECTED_ARCH} CACHE STRING
      "Product build the end-to-end tests run on: win32 or win64")
  set_property(CACHE ORVO_E2E_ARCH PROPERTY STRINGS win32 win64)
  message(STATUS "End-to-end tests and benchmarks run on the ${ORVO_E2E_ARCH} build")

  set(ORVO_PRODUCT_ARGS -DCMAKE_BUILD_TYPE=Release)
  if(ORVO_CCACHE)
    list(APPEND ORVO_PRODUCT_ARGS -DCMAKE_CXX_COMPILER_LAUNCHER=${ORVO_CCACHE}
                                  -DCMAKE_C_COMPILER_LAUNCHER=${ORVO_CCACHE})
  endif()
  foreach(arch win32 win64)
    if(arch STREQUAL "win32")
      set(target orvo_product)
      set(toolchain toolchain-mingw32.cmake)
    else()
      set(target orvo_product64)
      set(toolchain toolchain-mingw64.cmake)
    endif()
    # The test programs and benchmarks only in the build they run on; the other
    # build gives the product (the smoke tests drive it from the native build).
    if(arch STREQUAL ORVO_E2E_ARCH)
      set(tests ON)
    else()
      set(tests OFF)
    endif()
    ExternalProject_Add(${target}
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/${arch}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${toolchain}
                 ${ORVO_PRODUCT_ARGS} -DORVO_BENCH=${tests}
                 -DORVO_E2E_PROGRAMS=${tests}
      BUILD_ALWAYS 1
      INSTALL_COMMAND "")
  endforeach()
  set(ORVO_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
  set(ORVO_WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
  set(ORVO_E2E_BUILD_DIR ${CMAKE_BINARY_DIR}/${ORVO_E2E_ARCH})
  include(${CMAKE_SOURCE_DIR}/tests/e2e/e2e_tests.cmake OPTIONAL)
endif()

# Native benchmarks: they print figures and assert nothing. Meaningful only in a
# Release build without sanitizers (bench/native/run.sh makes one).
file(GLOB ORVO_NATIVE_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*_bench.cpp)
foreach(src ${ORVO_NATIVE_BENCH})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} EXCLUDE_FROM_ALL ${src})
  target_link_libraries(${name} PRIVATE orvo_core)
endforeach()
# The grid editing benchmark drives the editor over the simulated desktop.
if(TARGET grid_editing_bench AND TARGET orvo_sim)
  target_link_libraries(grid_editing_bench PRIVATE orvo_sim)
endif()
# So does the row player's benchmark.
if(TARGET row_play_bench AND TARGET orvo_sim)
  target_link_libraries(row_play_bench PRIVATE orvo_sim)
endif()
