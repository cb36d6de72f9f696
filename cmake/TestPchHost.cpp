// The unit that builds the tests' shared precompiled header; main comes from
// GoogleTest.
