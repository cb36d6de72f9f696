// Frees what the drawing and font libraries keep for the whole process
// (fontconfig's caches) when a test program ends, so LeakSanitizer sees only
// the program's own memory. Every test file that reaches fonts or drawing
// installs it from a namespace-scope initializer; installing twice adds it once.
#pragma once

namespace TQTest {

// Adds the environment to GoogleTest (once per program); answers true.
bool InstallGraphicsEnvironment();

} // namespace TQTest
