// A call-site trace with the call stack, as the log's critical entries and the start-up
// make it: the prefixed "Call stack info:" line and one line per frame. The first trace of
// a process loads the symbols; the figure that matters is the median after it.
#include <benchmark/benchmark.h>

#include "debug.h"

namespace {

__attribute__((noinline)) void TraceHere() { g_dbgUtil(__FILE__, __LINE__, 3).Trace(); }

__attribute__((noinline)) void Nested(int depth) {
  if (depth == 0) TraceHere();
  else Nested(depth - 1);
  benchmark::ClobberMemory();
}

void BM_CallSiteTraceWithStack(benchmark::State& state) {
  Nested(4);  // the first trace, which loads the symbols, is not measured
  for (auto _ : state) Nested(4);
}
BENCHMARK(BM_CallSiteTraceWithStack)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
