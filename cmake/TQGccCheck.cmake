# tq_gcc_check(NAME SOURCE)
#   A CTest entry GccCheck.NAME that compiles SOURCE (relative to the calling
#   folder) with GCC at -O2 and the project's warnings as errors, whatever
#   compiler builds the tree. tools/run builds the program with GCC at -O2,
#   whose optimiser warns where Clang, which builds the tests, does not; the
#   whole program built so would cost CI several minutes, one source a few
#   seconds. Nothing is linked or run. Not registered where the tests are not
#   built or g++ is missing.
find_program(TQ_GXX NAMES g++)
function(tq_gcc_check name source)
  if(NOT TQ_BUILD_TESTS OR NOT TQ_GXX)
    return()
  endif()
  add_test(NAME GccCheck.${name}
    COMMAND ${TQ_GXX} -std=c++20 -O2 ${TQ_WARNING_FLAGS} -Werror
            -I${CMAKE_SOURCE_DIR} -I${CMAKE_BINARY_DIR}/generated
            -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} -o /dev/null)
  set_tests_properties(GccCheck.${name} PROPERTIES LABELS gcc)
endfunction()
