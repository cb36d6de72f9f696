// Runs the running test in a process of its own: the test executable started
// again with a filter for that test alone, for a test that must be the first
// to run the program in its process (the program takes some settings once per
// process, such as its skin workspace). The test's own process waits for it;
// what the new process prints joins this one's output, and a failure there
// fails the test here. A test that is the first of its process to start (as
// the only test of a CTest entry is) is already where a new process would
// put it, and runs there. Test thread.
#pragma once

namespace TQTest {

// In a test body, first: unless this process is one of the test's own (see
// IsProcessOfItsOwn), runs the test in a new process, waits for it (up to
// timeoutMs, then ends it) and answers true: the body has nothing more to do
// here. Where the body is to run, answers false.
bool RanInAProcessOfItsOwn(int timeoutMs = 600000);

// Whether this process is as fresh as one started for the running test: it
// was started for it by RanInAProcessOfItsOwn, or no test of this process
// started before it. In SetUpTestSuite, before the suite's first test:
// whether that test will run in this process.
bool IsProcessOfItsOwn();

} // namespace TQTest
