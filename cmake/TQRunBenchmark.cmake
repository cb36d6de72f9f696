# Runs one benchmark executable and fails when any of its benchmarks did not
# run to its end: Google Benchmark exits 0 when a benchmark stops with an
# error (SkipWithError), so its JSON report is read instead.
#   cmake -D EXE=path [-D "ARGS=arg;arg..."] -D OUT=report.json
#         [-D SUMMARY=file] [-D LIST=OFF] -P TQRunBenchmark.cmake
# The benchmark prints its table as usual; each failure is one line here
# ("<executable>: <benchmark> stopped: '<message>'", "... reported no
# result", "... ended with ..."), appended to SUMMARY as well when given.
# A benchmark listed (--benchmark_list_tests, with ARGS; not with LIST=OFF,
# which saves a start of the executable) but missing from the report, or
# reported without a single iteration, reported no result; so did an
# executable whose report, without a filter, holds no benchmark.
cmake_minimum_required(VERSION 3.25)

if(NOT EXE OR NOT OUT)
  message(FATAL_ERROR "TQRunBenchmark.cmake: EXE and OUT are required")
endif()
get_filename_component(_exe_name "${EXE}" NAME)
set(_failures "")

file(REMOVE "${OUT}")
set(_json "")
set(_listed "")
set(_list_result 0)
if(NOT DEFINED LIST OR LIST)
  execute_process(COMMAND "${EXE}" ${ARGS} --benchmark_list_tests=true
                  OUTPUT_VARIABLE _listed ERROR_VARIABLE _list_error RESULT_VARIABLE _list_result)
endif()
execute_process(COMMAND "${EXE}" ${ARGS} "--benchmark_out=${OUT}" --benchmark_out_format=json
                RESULT_VARIABLE _result)

if(NOT _result EQUAL 0)
  list(APPEND _failures "${_exe_name}: ended with ${_result}")
endif()
if(NOT _list_result EQUAL 0)
  list(APPEND _failures "${_exe_name}: could not list its benchmarks (${_list_result}): ${_list_error}")
endif()

# The benchmarks the run was to run, one a line.
string(REPLACE ";" "\\;" _listed "${_listed}")
string(REPLACE "\n" ";" _listed "${_listed}")
list(FILTER _listed EXCLUDE REGEX "^$")
set(_filtered OFF)
foreach(_arg IN LISTS ARGS)
  if(_arg MATCHES "^--benchmark_filter=")
    set(_filtered ON)
  endif()
endforeach()

set(_reported "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _json)
endif()
set(_count 0)
if(NOT _json STREQUAL "")
  string(JSON _count ERROR_VARIABLE _json_error LENGTH "${_json}" benchmarks)
  if(_json_error)
    list(APPEND _failures "${_exe_name}: its report cannot be read (${_json_error})")
    set(_count 0)
  endif()
  if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _name GET "${_json}" benchmarks ${_i} name)
      string(JSON _run_name ERROR_VARIABLE _no_run_name GET "${_json}" benchmarks ${_i} run_name)
      if(_no_run_name)
        set(_run_name "${_name}")
      endif()
      string(JSON _error ERROR_VARIABLE _no_error GET "${_json}" benchmarks ${_i} error_occurred)
      string(JSON _type ERROR_VARIABLE _no_type GET "${_json}" benchmarks ${_i} run_type)
      if(_error STREQUAL "ON" OR _error STREQUAL "true")
        string(JSON _message ERROR_VARIABLE _no_message GET "${_json}" benchmarks ${_i} error_message)
        list(APPEND _failures "${_exe_name}: ${_name} stopped: '${_message}'")
      elseif(_type STREQUAL "iteration")
        string(JSON _iterations ERROR_VARIABLE _no_iterations GET "${_json}" benchmarks ${_i} iterations)
        if(_no_iterations OR _iterations LESS 1)
          list(APPEND _failures "${_exe_name}: ${_name} reported no result")
        endif()
      endif()
      list(APPEND _reported "${_run_name}")
    endforeach()
  endif()
endif()
# Nothing matched a filter: the report is left empty.
if(_count EQUAL 0 AND NOT _filtered AND _result EQUAL 0)
  list(APPEND _failures "${_exe_name}: reported no benchmark")
endif()

# Every benchmark the run was to run appears in the report.
foreach(_name IN LISTS _listed)
  if(_name IN_LIST _reported)
    continue()
  endif()
  # A failure above already stands for every benchmark it cut short.
  if(_result EQUAL 0)
    list(APPEND _failures "${_exe_name}: ${_name} reported no result")
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n" _lines)
  if(SUMMARY)
    file(APPEND "${SUMMARY}" "${_lines}\n")
  endif()
  message(FATAL_ERROR "${_lines}")
endif()
