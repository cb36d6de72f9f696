set(TQ_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${TQ_CMAKE_DIR}/TQGccCheck.cmake)

# Unity build (tools/test turns it on): every target made after this point
# compiles its sources in batches of TQ_UNITY_BATCH_SIZE, one compiler run per
# batch, so the headers they share (and the tests' precompiled header) are
# read once per batch instead of once per file. The files of a batch are one
# translation unit: two sources of one target must not both define a name in
# an anonymous namespace or as a static function or constant (unless the two
# are overloads), nor leave behind a macro or using-directive that breaks the
# next. Rename the clashing helper, or take the file out of the batches with
# tq_no_unity.
option(TQ_UNITY_BUILD "Compile the sources of each target in batches (unity build)" OFF)
# 32 sources a batch cost about a tenth less CPU than 16 for the libraries'
# code and a fifth less for the tests' (fewer headers read again, fewer
# inline and template functions compiled again in each batch).
set(TQ_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per batch of the unity build")
if(TQ_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TQ_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every source counts as a header to GCC, which then warns
    # about each test fixture of an anonymous namespace that a test derives
    # from; in a translation unit of its own that is fine.
    target_compile_options(tq_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# tq_no_unity(TARGET file...)
#   Compiles the given sources of TARGET on their own in a unity build (paths
#   relative to the calling folder). For a file that cannot share a translation
#   unit with the others of its target.
function(tq_no_unity target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tq_library(NAME [DEPS lib...] [SOURCES file...])
#   One static library for the folder that calls it. Without SOURCES it takes
#   every .cpp of the folder (not of its tests/ subfolder).
function(tq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tq_flags ${ARG_DEPS})
endfunction()

# tq_tests(NAME [DEPS lib...] [LABELS label...] [TEST_DIRS dir...]
#          [GL_DRIVERS fixture...])
#   One GoogleTest executable from every .cpp in the calling folder's tests/
#   subfolder (and in each of TEST_DIRS: the tests/ folders of subfolders
#   that join the folder's library), registered with CTest one entry per test
#   suite (see tq_test_suites). Test sources share one precompiled header
#   (GoogleTest, GoogleMock, the standard headers and the framework and test
#   harness headers the tests use most), see
#   tq_test_pch, and are test code (TQ_TEST_CODE: not optimised in Debug builds).
#   GL_DRIVERS names the fixtures (with or without their instantiation
#   prefix; * for all) whose tests make OpenGL contexts, which loads Mesa's
#   drivers: see tq_test_suites.
function(tq_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;TEST_DIRS;GL_DRIVERS" ${ARGN})
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(_dir IN LISTS ARG_TEST_DIRS)
    file(GLOB _more CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _src ${_more})
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES TQ_TEST_CODE ON)
  tq_test_pch(${name})
  tq_test_suites(${name} LABELS ${ARG_LABELS} GL_DRIVERS ${ARG_GL_DRIVERS})
endfunction()

# tq_gui_tests(NAME [DEPS lib...] [LABELS label...] [TEST_DIRS dir...]
#              [OWN_SCREEN fixture...] [FULL_STACKS fixture...] [GL_DRIVERS fixture...])
#   One GoogleTest executable from every .cpp in the calling folder's
#   tests/gui/ subfolder (and in the gui/ folder of each of TEST_DIRS, as in
#   tq_tests): tests that open windows on an X display (tools/test
#   runs them under Xvfb). Registered like tq_tests, with the label `gui`, one
#   display at a time (RESOURCE_LOCK display: windows would take the focus
#   from each other), without GTK's accessibility bridge (NO_AT_BRIDGE: it
#   keeps its D-Bus buffers until exit) and with the leak suppressions of the
#   system libraries (tools/lsan.supp). Link GuiTestSupport for the display
#   and the input.
#   OWN_SCREEN names the test fixtures (with or without their instantiation
#   prefix, Prefix/Fixture) whose tests open no window on the test's display:
#   every window they drive is on a screen of its own (ProgramUnderTest with
#   a screen size, VirtualScreen), so their suites run beside the others.
#   FULL_STACKS names the fixtures (matched the same way) whose tests run
#   system code that keeps memory until exit, such as GTK's file chooser: a
#   suppression matches a function of a system library, which is built without
#   frame pointers, so these suites record every allocation's stack with the
#   slow unwinder (fast_unwind_on_malloc=0; the programs they start inherit
#   it). That unwinder makes every allocation several times dearer, so every
#   other suite keeps the fast one. It deadlocks in libgcc when the process
#   runs JIT-compiled code (llvmpipe's OpenGL): never name such a fixture.
#   GL_DRIVERS as in tq_tests. The GUI suites keep AddressSanitizer's whole
#   quarantine (see TQAddSuiteTests.cmake).
#   WINDOW_MANAGER names the fixtures (matched as above) whose tests depend on
#   what a window manager does with focus and stacking: their suites are
#   registered a second time, as WindowManager.<NAME>.<Suite>, run by
#   RunWithWindowManager (testing/gui) on a screen of their own with openbox
#   running there, as a user's desktop has one; the first run keeps the
#   test's display, where none runs.
function(tq_gui_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;TEST_DIRS;OWN_SCREEN;FULL_STACKS;GL_DRIVERS;WINDOW_MANAGER"
                        ${ARGN})
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui/*.cpp)
  foreach(_dir IN LISTS ARG_TEST_DIRS)
    file(GLOB _more CONFIGURE_DEPENDS ${_dir}/gui/*.cpp)
    list(APPEND _src ${_more})
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GuiTestSupport GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES TQ_TEST_CODE ON)
  tq_test_pch(${name})
  set(_lsan "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")
  tq_test_suites(${name} LABELS gui ${ARG_LABELS} RESOURCE_LOCK display ENVIRONMENT "${_lsan}" NO_AT_BRIDGE=1
                 UNLOCKED ${ARG_OWN_SCREEN} FULL_STACKS ${ARG_FULL_STACKS} GL_DRIVERS ${ARG_GL_DRIVERS})
  if(ARG_WINDOW_MANAGER)
    set(_filter "")
    foreach(_fixture IN LISTS ARG_WINDOW_MANAGER)
      list(APPEND _filter "${_fixture}.*" "*/${_fixture}.*")
    endforeach()
    list(JOIN _filter ":" _filter)
    # On a screen of their own: beside every other suite.
    tq_test_suites(${name} PREFIX WindowManager. FILTER "${_filter}" LABELS gui ${ARG_LABELS}
                   ENVIRONMENT "${_lsan}" NO_AT_BRIDGE=1 FULL_STACKS ${ARG_FULL_STACKS}
                   GL_DRIVERS ${ARG_GL_DRIVERS} LAUNCHER RunWithWindowManager)
  endif()
  # Run by hand without a display (and outside CI), every test is skipped and
  # the run passes.
  add_test(NAME ${name}.WithoutDisplay
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=CI $<TARGET_FILE:${name}>)
  set(_asan "malloc_context_size=10")
  if(ARG_GL_DRIVERS)
    string(PREPEND _asan "intercept_tls_get_addr=0:")
  endif()
  set_tests_properties(${name}.WithoutDisplay PROPERTIES ENVIRONMENT "${_lsan}" TIMEOUT 300
                       ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_prepend:${_asan}:")
endfunction()

# tq_test_pch(TARGET)
#   Compiles TARGET's sources with the tests' shared precompiled header. The
#   header is built once, by tq_test_pch_host, with the same flags as every
#   test executable (an executable too, so position-independence matches).
function(tq_test_pch target)
  if(TQ_TEST_PCH)
    target_link_libraries(${target} PRIVATE tq_flags)
    target_precompile_headers(${target} REUSE_FROM tq_test_pch_host)
  endif()
endfunction()

# tq_test_suites(TARGET [PREFIX prefix] [FILTER gtest-filter] [LABELS label...]
#                [RESOURCE_LOCK name] [ENVIRONMENT var=value...] [UNLOCKED fixture...]
#                [FULL_STACKS fixture...] [GL_DRIVERS fixture...])
#   Registers the GoogleTest executable TARGET with CTest: one entry per test
#   suite, named PREFIX<TARGET>.<Suite>, each running the executable once with
#   a filter for its suite (a process per test buys nothing but start-up time).
#   FILTER registers only the tests it selects, for example a second time under
#   another label. UNLOCKED: the suites of these fixtures go without the
#   RESOURCE_LOCK. FULL_STACKS: the suites of these fixtures record every
#   allocation's whole stack (LSAN_OPTIONS fast_unwind_on_malloc=0, see
#   tq_gui_tests). GL_DRIVERS: the suites of these fixtures (* all) load
#   Mesa's drivers, whose dynamic TLS this LeakSanitizer misreads: calls to
#   __tls_get_addr are not followed there (see TQAddSuiteTests.cmake).
#   LAUNCHER: an executable target that runs each entry's command (given as
#   its arguments); its exit code 77 marks the entry skipped. The tests are
#   listed right after TARGET is built.
function(tq_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;FILTER;RESOURCE_LOCK;LAUNCHER"
                        "LABELS;UNLOCKED;FULL_STACKS;ENVIRONMENT;GL_DRIVERS" ${ARGN})
  # One set of files per registration: an executable may be registered again
  # with another prefix or filter.
  string(SHA1 _id "${ARG_PREFIX}|${ARG_FILTER}")
  string(SUBSTRING "${_id}" 0 8 _id)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_${_id}")
  set(_tests_file "${_base}_suites.cmake")
  set(_include_file "${_base}_suites_include.cmake")
  string(JOIN "," _labels ${ARG_LABELS})
  string(JOIN "," _unlocked ${ARG_UNLOCKED})
  string(JOIN "," _full_stacks ${ARG_FULL_STACKS})
  string(JOIN "," _gl_drivers ${ARG_GL_DRIVERS})
  # The values hold ':' and '=', never '|'.
  string(JOIN "|" _environment ${ARG_ENVIRONMENT})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TARGET=${target}"
      -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "CTEST_FILE=${_tests_file}"
      -D "PREFIX=${ARG_PREFIX}"
      -D "FILTER=${ARG_FILTER}"
      -D "LABELS=${_labels}"
      -D "RESOURCE_LOCK=${ARG_RESOURCE_LOCK}"
      -D "UNLOCKED=${_unlocked}"
      -D "FULL_STACKS=${_full_stacks}"
      -D "GL_DRIVERS=${_gl_drivers}"
      -D "ENVIRONMENT=${_environment}"
      -D "LAUNCHER=$<$<BOOL:${ARG_LAUNCHER}>:$<TARGET_FILE:${ARG_LAUNCHER}>>"
      -D "TIMEOUT=120"
      -P "${TQ_CMAKE_DIR}/TQAddSuiteTests.cmake"
    BYPRODUCTS "${_tests_file}"
    VERBATIM)
  # The entries are written again when the way they are written changes.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TQ_CMAKE_DIR}/TQAddSuiteTests.cmake")
  if(ARG_LAUNCHER)
    add_dependencies(${target} ${ARG_LAUNCHER})
  endif()
  # Until the executable is built, a stand-in entry fails and says so.
  set(_not_built "${ARG_PREFIX}${target}_NOT_BUILT")
  set(_not_built_labels "")
  if(ARG_LABELS)
    set(_not_built_labels "set_tests_properties([==[${_not_built}]==] PROPERTIES LABELS [==[${ARG_LABELS}]==])\n  ")
  endif()
  file(GENERATE OUTPUT "${_include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==] AND EXISTS [==[${_tests_file}]==])
  include([==[${_tests_file}]==])
else()
  add_test([==[${_not_built}]==] [==[${_not_built}]==])
  ${_not_built_labels}endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include_file}")
endfunction()

# tq_benchmark(NAME [EXECUTABLE group] SOURCES file... DEPS lib...)
#   Google Benchmark sources (absolute paths) built by the `bench` target and
#   run by tools/bench as the executable NAME, with the main of testing/bench
#   (BenchMain: the font and drawing libraries' process-wide data let go at
#   exit): one executable each, so that what one benchmark leaves in the
#   process (heap, resident memory) does not colour another's figures.
#   A tree with the tests (tools/test, CI; not with -DTQ_TEST_BENCHMARKS=OFF)
#   builds them with the tests instead, as test code with the benchmarks'
#   precompiled header, gathered into the executable EXECUTABLE (one per
#   room of the program, made by the first call that names it; as the tests'
#   executables gather several tests/ folders), so that the test run links
#   and starts a handful of benchmark executables, not one per file; their
#   sources compile in batches there, like every test's (see
#   TQ_UNITY_BUILD). Without EXECUTABLE (a benchmark that changes the whole
#   process, such as its operator new) NAME stays an executable of its own.
#   Each of those runs once as the CTest entry <executable>.Once (label
#   `bench`): one iteration of each benchmark, its checks and the sanitizers
#   on (TQ_BENCHMARK_ONCE, testing/BenchFloor.h), failing when a benchmark
#   stops with an error or reports no result (cmake/TQRunBenchmark.cmake).
#   Its figures there mean nothing; the entry proves that every benchmark
#   builds and runs to its end.
#   Sets TQ_BENCHMARK_TARGET in the caller to the target the sources went
#   to (empty without Google Benchmark), for their definitions or resources.
function(tq_benchmark name)
  cmake_parse_arguments(ARG "" "EXECUTABLE" "DEPS;SOURCES" ${ARGN})
  set(TQ_BENCHMARK_TARGET "" PARENT_SCOPE)
  if(NOT TQ_BUILD_BENCHMARKS OR NOT benchmark_FOUND)
    return()
  endif()
  if(TQ_BUILD_TESTS AND TQ_TEST_BENCHMARKS AND ARG_EXECUTABLE)
    set(name ${ARG_EXECUTABLE})
  endif()
  if(NOT TARGET ${name})
    tq_benchmark_executable(${name})
  endif()
  target_sources(${name} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set(TQ_BENCHMARK_TARGET ${name} PARENT_SCOPE)
endfunction()

# tq_benchmark_executable(NAME): the executable of tq_benchmark, with its entry.
function(tq_benchmark_executable name)
  if(TQ_BUILD_TESTS AND TQ_TEST_BENCHMARKS)
    add_executable(${name})
    set_target_properties(${name} PROPERTIES TQ_TEST_CODE ON)
    if(TQ_TEST_PCH)
      # The flags of the header's host (CMakeLists.txt): GoogleTest's
      # definitions come with the harness most benchmarks use.
      target_link_libraries(${name} PRIVATE tq_flags GTest::gtest)
      target_precompile_headers(${name} REUSE_FROM tq_bench_pch_host)
    endif()
  else()
    add_executable(${name} EXCLUDE_FROM_ALL)
  endif()
  target_link_libraries(${name} PRIVATE BenchMain)
  add_dependencies(bench ${name})
  set_property(GLOBAL APPEND PROPERTY TQ_BENCHMARKS "$<TARGET_FILE:${name}>")
  if(TQ_BUILD_TESTS AND TQ_TEST_BENCHMARKS)
    add_test(NAME ${name}.Once
      COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${name}>" -D "ARGS=--benchmark_min_time=0" -D LIST=OFF
              -D "OUT=${CMAKE_CURRENT_BINARY_DIR}/${name}.once.json" -P "${TQ_CMAKE_DIR}/TQRunBenchmark.cmake")
    # As the other suites outside the GUI (TQAddSuiteTests.cmake), the
    # system libraries' leaks suppressed and, for those that load the
    # OpenGL drivers, no __tls_get_addr followed. Each entry runs a room's
    # benchmarks, longer than any suite: started first (COST), they run
    # beside the suites instead of after them.
    set_tests_properties(${name}.Once PROPERTIES LABELS bench TIMEOUT 600 COST 1000
      ENVIRONMENT "TQ_BENCHMARK_ONCE=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
      ENVIRONMENT_MODIFICATION
        "ASAN_OPTIONS=string_prepend:quarantine_size_mb=64:malloc_context_size=10:intercept_tls_get_addr=0:")
  endif()
endfunction()

# tq_write_benchmark_list()
#   Writes the path of every benchmark executable, one a line, into
#   benchmarks.txt of the build tree, for tools/bench. Called once, last.
function(tq_write_benchmark_list)
  get_property(_benchmarks GLOBAL PROPERTY TQ_BENCHMARKS)
  list(JOIN _benchmarks "\n" _content)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/benchmarks.txt" CONTENT "${_content}\n")
endfunction()
