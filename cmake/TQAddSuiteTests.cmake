# Run after a test executable is built (cmake -P): asks the executable for its
# tests and writes its CTest entries into CTEST_FILE. An entry runs the
# executable once with a filter for its suites, so a suite costs no process
# start of its own; a GUI executable has one entry per suite, the others share
# an entry among a few neighbouring suites (see kBundleGroups below). Entries
# are named PREFIX<target>.<suite>[,<suite>...], so `ctest -R <suite>` or
# `ctest -R <target>` picks them.
#
# Input variables: EXECUTABLE, TARGET, WORKING_DIR, CTEST_FILE, PREFIX, FILTER,
# LABELS (,-separated), RESOURCE_LOCK (may be empty), ENVIRONMENT
# (|-separated var=value, may be empty), UNLOCKED (,-separated fixtures whose
# suites go without the RESOURCE_LOCK: "Fixture" matches the suite Fixture and
# any Prefix/Fixture, "Prefix/Fixture" that one), FULL_STACKS (,-separated
# fixtures, matched alike, whose suites run with fast_unwind_on_malloc=0 added
# to LSAN_OPTIONS), GL_DRIVERS (,-separated fixtures, matched alike, "*" every
# suite, whose suites load the OpenGL drivers), TIMEOUT (seconds for listing),
# LAUNCHER (may be empty: a program that runs each entry's command, given as
# its arguments, and answers 77 when the entry is skipped).
#
# Typed and parameterised instances of one suite (Suite/0, Suite/1...) share an
# entry. With FILTER only the tests it selects are run: a suite that FILTER
# selects whole runs as Suite.*, one it selects in part runs its tests by name.

cmake_minimum_required(VERSION 3.25)

function(_tq_list_tests out_var filter)
  set(_args --gtest_list_tests)
  if(NOT filter STREQUAL "")
    list(APPEND _args "--gtest_filter=${filter}")
  endif()
  execute_process(COMMAND "${EXECUTABLE}" ${_args}
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${_result}):\n${_output}\n${_errors}")
  endif()
  # Keep "Suite.Test" for every listed test; type and value comments are dropped.
  string(REPLACE ";" "\\;" _output "${_output}")
  string(REPLACE "\n" ";" _lines "${_output}")
  set(_suite "")
  set(_tests "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^  ([^ ]+)" AND NOT _suite STREQUAL "")
      list(APPEND _tests "${_suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_var} "${_tests}" PARENT_SCOPE)
endfunction()

# The entry a listed suite belongs to: the suite without its instance number.
function(_tq_group_of out_var suite)
  string(REGEX REPLACE "/[0-9]+$" "" _group "${suite}")
  set(${out_var} "${_group}" PARENT_SCOPE)
endfunction()

_tq_list_tests(all_tests "")
if(FILTER STREQUAL "")
  set(selected "${all_tests}")
else()
  _tq_list_tests(selected "${FILTER}")
endif()

# Suites in listing order, each with its selected tests, and whether any of its
# tests was left out.
set(groups "")
foreach(test IN LISTS selected)
  string(REGEX REPLACE "\\.[^.]*$" "" suite "${test}")
  if(suite MATCHES "^DISABLED_" OR test MATCHES "\\.DISABLED_")
    continue()
  endif()
  _tq_group_of(group "${suite}")
  string(MAKE_C_IDENTIFIER "${group}" key)
  if(NOT group IN_LIST groups)
    list(APPEND groups "${group}")
    set(suites_${key} "")
    set(tests_${key} "")
  endif()
  if(NOT suite IN_LIST suites_${key})
    list(APPEND suites_${key} "${suite}")
  endif()
  list(APPEND tests_${key} "${test}")
endforeach()
foreach(test IN LISTS all_tests)
  if(NOT test IN_LIST selected AND NOT test MATCHES "\\.DISABLED_")
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${test}")
    _tq_group_of(group "${suite}")
    string(MAKE_C_IDENTIFIER "${group}" key)
    set(partial_${key} TRUE)
  endif()
endforeach()

# The CTest properties of a group's entry, as one text: groups whose texts are
# equal may share an entry.
function(_tq_properties_of out_var group)
  set(properties "")
  string(REGEX REPLACE "^.*/" "" fixture "${group}")
  string(REPLACE "," ";" unlocked "${UNLOCKED}")
  if(NOT RESOURCE_LOCK STREQUAL "" AND NOT group IN_LIST unlocked AND NOT fixture IN_LIST unlocked)
    string(APPEND properties " RESOURCE_LOCK [==[${RESOURCE_LOCK}]==]")
  endif()
  string(REPLACE "|" ";" environment "${ENVIRONMENT}")
  string(REPLACE "," ";" full_stacks "${FULL_STACKS}")
  # AddressSanitizer's options of the test run, put before those the run
  # brings (which win). Outside the GUI suites a use after free is still
  # found while 64 MB more have been freed after it: the default quarantine,
  # 256 MB, makes a test process touch fresh pages for every allocation and
  # costs a third of its time. The GUI suites keep the default: they take
  # screenshots (one of a 3200 x 2400 screen is 30 MB) and start the program,
  # whose frames are as large. An allocation's stack in a report keeps its
  # 10 innermost frames (30 by default) where the fast unwinder records them;
  # the suites with whole stacks keep 30, which their suppressions match in.
  # The suites that load the OpenGL drivers do not have calls to
  # __tls_get_addr followed: this compiler's LeakSanitizer misreads the
  # dynamic TLS of libraries loaded during the run (Mesa's drivers) under
  # Debian 12's glibc and, depending on where things lie in memory, its
  # tracer faults at the exit check ("Tracer caught signal 11", "DTLS at
  # 0xbfc"). The leak check itself stays on.
  string(REPLACE "," ";" labels "${LABELS}")
  string(REPLACE "," ";" gl_drivers "${GL_DRIVERS}")
  set(asan_options "")
  if(NOT "gui" IN_LIST labels)
    list(APPEND asan_options "quarantine_size_mb=64")
  endif()
  if("*" IN_LIST gl_drivers OR group IN_LIST gl_drivers OR fixture IN_LIST gl_drivers)
    list(APPEND asan_options "intercept_tls_get_addr=0")
  endif()
  if(group IN_LIST full_stacks OR fixture IN_LIST full_stacks)
    set(lsan "${environment}")
    list(FILTER lsan INCLUDE REGEX "^LSAN_OPTIONS=")
    list(FILTER environment EXCLUDE REGEX "^LSAN_OPTIONS=")
    if(lsan)
      list(APPEND environment "${lsan}:fast_unwind_on_malloc=0")
    else()
      list(APPEND environment "LSAN_OPTIONS=fast_unwind_on_malloc=0")
    endif()
  else()
    list(APPEND asan_options "malloc_context_size=10")
  endif()
  if(environment)
    string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
  endif()
  if(asan_options)
    list(JOIN asan_options ":" asan_options)
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_prepend:${asan_options}:]==]")
  endif()
  set(${out_var} "${properties}" PARENT_SCOPE)
endfunction()

# Entries: outside the GUI suites (which are long, and where a suite may hold
# a display of its own), neighbouring groups with the same properties share
# one entry, up to kBundleGroups of them and while the entry's name stays
# short: a sanitized test executable costs more than half a CPU-second to
# start and end, more than most suites cost to run. The name lists the groups
# (PREFIX<TARGET>.<A>,<B>,<C>), so `ctest -R <suite>` still picks the entry
# that runs the suite.
set(kBundleGroups 6)
set(kBundleNameLength 110)
string(REPLACE "," ";" labels "${LABELS}")
set(bundle TRUE)
if("gui" IN_LIST labels)
  set(bundle FALSE)
endif()
set(entry_count 0)
foreach(group IN LISTS groups)
  string(MAKE_C_IDENTIFIER "${group}" key)
  if(partial_${key})
    set(filter_${key} "${tests_${key}}")
  else()
    list(TRANSFORM suites_${key} APPEND ".*" OUTPUT_VARIABLE filter_${key})
  endif()
  _tq_properties_of(properties "${group}")
  set(joined FALSE)
  if(bundle AND entry_count GREATER 0)
    math(EXPR last "${entry_count} - 1")
    list(LENGTH entry_groups_${last} held)
    set(name "${entry_name_${last}},${group}")
    string(LENGTH "${name}" length)
    if(properties STREQUAL entry_properties_${last} AND held LESS kBundleGroups
       AND length LESS_EQUAL kBundleNameLength)
      set(entry_name_${last} "${name}")
      list(APPEND entry_groups_${last} "${group}")
      list(APPEND entry_filter_${last} ${filter_${key}})
      set(joined TRUE)
    endif()
  endif()
  if(NOT joined)
    set(entry_name_${entry_count} "${PREFIX}${TARGET}.${group}")
    set(entry_groups_${entry_count} "${group}")
    set(entry_filter_${entry_count} ${filter_${key}})
    set(entry_properties_${entry_count} "${properties}")
    math(EXPR entry_count "${entry_count} + 1")
  endif()
endforeach()

set(content "# Written by TQAddSuiteTests.cmake from ${TARGET}; do not edit.\n")
if(entry_count GREATER 0)
  math(EXPR last "${entry_count} - 1")
  foreach(index RANGE ${last})
    set(name "${entry_name_${index}}")
    string(JOIN ":" gtest_filter ${entry_filter_${index}})
    set(launcher "")
    if(NOT LAUNCHER STREQUAL "")
      set(launcher "[==[${LAUNCHER}]==] ")
    endif()
    string(APPEND content
      "add_test([==[${name}]==] ${launcher}[==[${EXECUTABLE}]==] [==[--gtest_filter=${gtest_filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]")
    if(NOT LAUNCHER STREQUAL "")
      string(APPEND content " SKIP_RETURN_CODE 77")
    endif()
    if(NOT LABELS STREQUAL "")
      string(APPEND content " LABELS [==[${labels}]==]")
    endif()
    string(APPEND content "${entry_properties_${index}})\n")
  endforeach()
endif()
file(WRITE "${CTEST_FILE}" "${content}")
