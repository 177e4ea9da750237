// The whole frame path without the pacing: drivers, solver, board state and
// every frame's header and rows, written into a sink that only counts bytes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "driver.h"

void clearScreen() {}
void putFrame(const char *text, size_t size)
{
    fwrite(text, 1, size, stdout);
}
bool holdFrame()
{
    return false;
}

namespace {

long long bytesWritten;
long long framesShown;

ssize_t countBytes(void *, const char *, size_t size)
{
    bytesWritten += static_cast<long long>(size);
    return static_cast<ssize_t>(size);
}

// The board writes to stdout; point it at the counting sink for the run, the
// way the real console buffers a whole frame before it leaves.
FILE *openSink()
{
    cookie_io_functions_t sink = {};
    sink.write = countBytes;
    FILE *file = fopencookie(nullptr, "w", sink);
    static char buffer[16384];
    setvbuf(file, buffer, _IOFBF, sizeof buffer);
    return file;
}

}  // namespace

static void takeAllOffFrames(benchmark::State &state)
{
    const int rings = static_cast<int>(state.range(0));
    FILE *const screen = stdout;
    stdout = openSink();
    bytesWritten = 0;
    framesShown = 0;
    for (auto _ : state) {
        startAllRingDown(rings);
        framesShown += (1LL << (rings + 1)) / 3;
    }
    fclose(stdout);
    stdout = screen;
    state.SetBytesProcessed(bytesWritten);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(framesShown), benchmark::Counter::kIsRate);
    state.counters["s/move"] =
        benchmark::Counter(static_cast<double>(framesShown), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(takeAllOffFrames)->DenseRange(1, 12);

BENCHMARK_MAIN();
