// CRC-32 throughput on 1 MiB buffers against zlib's crc32, in one run. The target is a
// throughput ratio (ours / zlib) of at least 1.0; the table path alone and the byte-wise
// step are shown for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "common/fileutil/checksum.h"
#include "common/fileutil/crc32_internal.h"

namespace {

const std::vector<BYTE>& Buffer() {
  static const std::vector<BYTE> buffer = [] {
    std::vector<BYTE> b(1 << 20);
    std::mt19937 random(1);
    for (BYTE& x : b) x = static_cast<BYTE>(random());
    return b;
  }();
  return buffer;
}

void BM_Crc32(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(Crc32(b.data(), static_cast<DWORD>(b.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, b.data(), static_cast<uInt>(b.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}

// The table path alone (processors without carry-less multiplication).
void BM_Crc32Table(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc32_internal::RunTable(~0u, b.data(), b.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}

// The byte-wise table step, for comparison with the sliced form.
void BM_Crc32ByteSteps(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    DWORD running = 0xFFFFFFFFu;
    for (BYTE x : b) Crc32Update(x, &running);
    benchmark::DoNotOptimize(running);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}

BENCHMARK(BM_Crc32);
BENCHMARK(BM_ZlibCrc32);
BENCHMARK(BM_Crc32Table);
BENCHMARK(BM_Crc32ByteSteps);

}  // namespace

BENCHMARK_MAIN();
