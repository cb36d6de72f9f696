// Runs the running test in a process of its own: the test executable started
// again with a filter for that test alone, for a test that must be the first
// to run the program in its process (the program takes some settings once per
// process, such as its skin workspace). The test's own process waits for it;
// what the new process prints joins this one's output, and a failure there
// fails the test here. Test thread.
#pragma once

namespace TQTest {

// In a test body, first: in the test's own process, runs the test in a new
// process, waits for it (up to timeoutMs, then ends it) and answers true:
// the body has nothing more to do here. In that new process it answers
// false: the body runs. The default bound is well below the 300 s CTest
// gives a whole suite, so that a test that hangs is ended here, by name,
// and the suite's other tests still run.
bool RanInAProcessOfItsOwn(int timeoutMs = 120000);

// Whether this process runs one test alone for RanInAProcessOfItsOwn (so
// from the start, before any test: in SetUpTestSuite too).
bool IsProcessOfItsOwn();

} // namespace TQTest
