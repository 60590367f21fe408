// The main of the state benchmarks; each mirror's benchmarks are in their own file beside it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
