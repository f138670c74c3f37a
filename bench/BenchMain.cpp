#include "bench/EngineBenchmarks.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <xmmintrin.h>

int main (int argc, char** argv)
{
    // The processor runs the engine with denormals flushed to zero; so does every case here.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    registerEngineBenchmarks();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Colours only on a terminal, so the figures can be pasted from a file.
    RatioReporter reporter (isatty (STDOUT_FILENO) ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
