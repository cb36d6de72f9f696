# Compiler flags shared by every target of the project.
add_library(tq_flags INTERFACE)
# The warnings every compiler is asked for (the GCC checks of TQGccCheck.cmake too).
set(TQ_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
target_compile_options(tq_flags INTERFACE ${TQ_WARNING_FLAGS})
if(TQ_WARNINGS_AS_ERRORS)
  target_compile_options(tq_flags INTERFACE -Werror)
endif()
target_include_directories(tq_flags INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tq_flags INTERFACE Threads::Threads)

# lld links the large sanitized test executables several times faster than
# the default linker (Debian package lld); without it the default is used.
option(TQ_USE_LLD "Link with lld when it is installed" ON)
if(TQ_USE_LLD)
  find_program(TQ_LLD_PROGRAM ld.lld)
  if(TQ_LLD_PROGRAM)
    target_link_options(tq_flags INTERFACE -fuse-ld=lld)
  endif()
endif()

# Test executables are linked position-dependent: a sanitized test executable
# as PIE carries millions of relative relocations, which the loader applies at
# every start, and CTest starts each one once per suite. (ThreadSanitizer
# builds stay PIE, as its runtime expects.)
if(NOT TQ_TSAN)
  target_link_options(tq_flags INTERFACE
    $<$<AND:$<BOOL:$<TARGET_PROPERTY:TQ_TEST_CODE>>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-no-pie>)
endif()

if(TQ_SANITIZE AND TQ_TSAN)
  message(FATAL_ERROR "TQ_SANITIZE and TQ_TSAN cannot be combined")
endif()
if(TQ_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(tq_flags INTERFACE ${_san})
  target_link_options(tq_flags INTERFACE ${_san})
  # Both compilers instrument every function with stack objects for the
  # stack-use-after-return check by default, and the runtime leaves that
  # check off unless ASAN_OPTIONS asks for it (detect_stack_use_after_return),
  # which no run here does: the dead prologues cost a twentieth of the code
  # and its compile time. Every check that runs stays.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(tq_flags INTERFACE -fsanitize-address-use-after-return=never)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tq_flags INTERFACE --param=asan-use-after-return=0)
  endif()
  # The tests' own code keeps every check too: an inline or template function
  # exists once in an executable, and the linker keeps the first copy it
  # meets, the test's, so checks left out of the test code would be left out
  # of every such function of the code under test that a test also uses.
  # The tests' code may ask whether its checks are on.
  target_compile_definitions(tq_flags INTERFACE $<$<BOOL:$<TARGET_PROPERTY:TQ_TEST_CODE>>:TQ_UNDEFINED_SANITIZER=1>)
endif()
if(TQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TQ_FUZZ needs Clang (libFuzzer)")
  endif()
  # Every library is instrumented for the fuzzer's coverage; the fuzz
  # executables link libFuzzer itself (cmake/TQFuzz.cmake).
  set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(tq_flags INTERFACE ${_fuzz})
  target_link_options(tq_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TQ_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(tq_flags INTERFACE ${_san})
  target_link_options(tq_flags INTERFACE ${_san})
endif()
set(TQ_DEBUG_INFO "-g" CACHE STRING
  "Debug information of Debug builds: -g in full, -g1 line tables and function names only (enough for the sanitizers' reports, and cheaper to compile and link)")
set(TQ_TEST_DEBUG_INFO "-g0" CACHE STRING
  "Debug information of the test code in Debug builds: none by default (a report names a test's functions from the symbols; the code under test has TQ_DEBUG_INFO's lines)")
set(TQ_DEBUG_OPTIMIZE "-Og" CACHE STRING
  "Optimisation of the code under test (not of the test code) in Debug builds")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  # Test code (targets with TQ_TEST_CODE set, see tq_tests) is not optimised:
  # it is compiled far faster at -O0 and runs for a moment. The code under test
  # is compiled at -Og: with GCC about a third cheaper to compile than -O1 and
  # nearly as fast under the sanitizers, and unlike -O0 it keeps the warnings
  # that need the optimiser's data flow (-Wmaybe-uninitialized, -Warray-bounds,
  # -Wstringop-overflow...). Clang, which tools/test uses, takes -Og as -O1.
  # The test code has no debug information by default: it costs about a
  # tenth of its compile time and much of its objects' size, and a
  # sanitizer's report names the test's own functions from the symbols (the
  # code under test keeps its lines). The debug information option comes
  # last, so it overrides the -g of CMAKE_CXX_FLAGS_DEBUG.
  target_compile_options(tq_flags INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:TQ_TEST_CODE>>,-O0;${TQ_TEST_DEBUG_INFO},${TQ_DEBUG_OPTIMIZE};${TQ_DEBUG_INFO}>)
  target_compile_definitions(tq_flags INTERFACE TQ_DEBUG=1)
endif()

# Version information for the program and its settings files.
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
