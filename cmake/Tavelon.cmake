# Build helpers shared by every folder. Each module is one folder holding one job; its
# sources are picked up by glob so that adding a file needs no edit elsewhere.

# Adds every direct subfolder that has a CMakeLists.txt.
function(tavelon_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tavelon_library(NAME [DEPS targets...])
# A static library of every .cpp in the current folder. Headers are included from the
# project root ("platform/kernel/handles.h") and from include/ ("containers.h").
function(tavelon_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tavelon_test(NAME LABEL label [TIMEOUT seconds] [NOT_SERIAL] [DEPS targets...] [PROPERTIES ...])
# One GoogleTest executable of every .cpp in the current folder, registered with CTest
# under the given label (unit, integration, gui, e2e). NOT_SERIAL lets an end-to-end test
# that drives no window run beside the others; PROPERTIES go to every test of it.
function(tavelon_test name)
  cmake_parse_arguments(ARG "NOT_SERIAL" "LABEL;TIMEOUT" "DEPS;PROPERTIES" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Real programs driven on an X server time their clicks and keys in real time: they run
  # alone, so a busy machine does not make them miss.
  set(serial FALSE)
  if(ARG_LABEL STREQUAL "e2e" AND NOT ARG_NOT_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${serial} ${ARG_PROPERTIES})
endfunction()

# tavelon_bench(NAME SOURCES... [DEPS targets...]): a Google Benchmark program, never run by the tests.
function(tavelon_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# Fuzzing builds (clang, TAVELON_FUZZ=ON) instrument every library for coverage and the
# sanitizers, so that the fuzzers are guided by the code they drive.
if(TAVELON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVELON_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tavelon_fuzz(NAME SOURCES... [DEPS targets...]): a libFuzzer program named <area>_fuzz,
# built only with TAVELON_FUZZ=ON; scripts/fuzz runs every one of them.
function(tavelon_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY TAVELON_FUZZERS ${name})
endfunction()
