// The solver alone: printRing only counts, so what is timed is the recursion.
#include <benchmark/benchmark.h>

#include "solver.h"

namespace {
long movesMade;
}

void printRing(int ringNo, int direction)
{
    // Forces both arguments to be computed, which the optimiser could otherwise skip.
    benchmark::DoNotOptimize(ringNo + direction);
    ++movesMade;
}

static void takeAllOff(benchmark::State &state)
{
    const int rings = static_cast<int>(state.range(0));
    // The library may call this function repeatedly with growing iteration counts, so each call
    // counts from zero.
    movesMade = 0;
    for (auto _ : state) {
        allRingDown(rings);
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(movesMade), benchmark::Counter::kIsRate);
    // kInvert flips the rate: 4 moves in 2 measured seconds give 2 moves/s, then 0.5 s/move.
    state.counters["s/move"] =
        benchmark::Counter(static_cast<double>(movesMade), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(takeAllOff)->DenseRange(1, 12);

BENCHMARK_MAIN();
