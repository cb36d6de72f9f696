// The unit that builds the benchmarks' shared precompiled header in a tree
// with the tests; main comes from testing/bench.
