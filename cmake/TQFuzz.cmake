# tq_fuzz_targets(TESTS test-executable DEPS lib...)
#   The fuzz targets of the calling folder: every fuzz/<Name>Fuzz.cpp, with
#   its seed corpus in fuzz/corpus/<Name>/ (see testing/FuzzTarget.h).
#   With TQ_FUZZ (tools/fuzz) each becomes a libFuzzer executable <Name>Fuzz
#   of the target `fuzz`; otherwise they join the folder's test executable,
#   which then replays every corpus file in the normal test run.
function(tq_fuzz_targets)
  cmake_parse_arguments(ARG "" "TESTS" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*Fuzz.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_corpus "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
  if(TQ_FUZZ)
    foreach(_source IN LISTS _sources)
      get_filename_component(_name ${_source} NAME_WE)
      add_executable(${_name} ${_source})
      target_link_libraries(${_name} PRIVATE ${ARG_DEPS})
      target_compile_definitions(${_name} PRIVATE TQ_FUZZING=1)
      target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
      add_dependencies(fuzz ${_name})
    endforeach()
  elseif(ARG_TESTS AND TARGET ${ARG_TESTS})
    target_sources(${ARG_TESTS} PRIVATE ${_sources})
    target_compile_definitions(${ARG_TESTS} PRIVATE TQ_FUZZ_CORPUS_DIR="${_corpus}")
  endif()
endfunction()
