// The main of every benchmark executable (tq_benchmark): Google Benchmark's
// own, then the drawing and font libraries let go of what they keep for the
// whole process, as the tests' environments do at exit, so that the leak
// check of the sanitized test tree, which runs each benchmark once, sees
// the program's own memory only.
#include "Platform/Graphics/GraphicsShutdown.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::ShutdownGraphics();
    return 0;
}
