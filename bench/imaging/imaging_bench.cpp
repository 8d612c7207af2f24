// Each image processor on a 256 x 256 32-bit image, the way the bitmap class runs it
// (output size, background fill, transform). Target: at most 5 ms median each; run with
// --benchmark_repetitions=9 --benchmark_report_aggregates_only=true to read the median.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "common/log/log.h"
#include "mfcctrls/imaging/image_processors.h"

namespace {

constexpr int kSide = 256;

// The pixels are built once with seed 7, so every benchmark and every run transforms the same
// image. The 0xFFFFFF mask keeps each colour to 24 bits.
const std::vector<Pixel32>& Source() {
  static const std::vector<Pixel32> pixels = [] {
    std::vector<Pixel32> p(kSide * kSide);
    std::mt19937 random(7);
    for (Pixel32& px : p) px = Pixel32(static_cast<COLORREF>(random() & 0xFFFFFF));
    return p;
  }();
  return pixels;
}

// The processor and the destination are made once, outside the timed loop. The destination is
// sized from OutputSize, which can differ from the source size (resizing, rotation). Each
// iteration refills white and then transforms, so the fill is part of the time.
void RunProcessor(benchmark::State& state, const std::function<std::unique_ptr<C32BitImageProcessor>()>& make) {
  LogSetFlags(0, 0x3);  // no echo and no trace ring: measure the pixels, not the log
  const CSize size(kSide, kSide);
  auto processor = make();
  CSize out = processor->OutputSize(size);
  // The cast to size_t happens before the multiply, so the product is computed in size_t rather
  // than int.
  std::vector<Pixel32> destination(static_cast<std::size_t>(out.cx) * out.cy);
  for (auto _ : state) {
    std::fill(destination.begin(), destination.end(), Pixel32(RGB(255, 255, 255)));
    processor->TransformPixels(Source().data(), size, destination.data(), out);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
}

// Each use defines BM_name, which wraps the expression in a unique_ptr, and registers it with
// millisecond units. The semicolon at the use site ends the BENCHMARK statement.
#define TAVELON_PROCESSOR_BENCH(name, expression)                                        \
  void BM_##name(benchmark::State& state) {                                              \
    RunProcessor(state, [] { return std::unique_ptr<C32BitImageProcessor>(expression); }); \
  }                                                                                      \
  BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

TAVELON_PROCESSOR_BENCH(Rotate90, new CImageRotator(90, FALSE));
TAVELON_PROCESSOR_BENCH(Rotate30, new CImageRotator(30, FALSE));
TAVELON_PROCESSOR_BENCH(Rotate30Weighted, new CImageRotator(30, TRUE));
TAVELON_PROCESSOR_BENCH(Shear, new CImageShearer(20, 10, FALSE));
TAVELON_PROCESSOR_BENCH(ShearWeighted, new CImageShearer(20, 10, TRUE));
TAVELON_PROCESSOR_BENCH(Gray, new CImageGrayer());
TAVELON_PROCESSOR_BENCH(Blur, new CImageBlurrer(5));
TAVELON_PROCESSOR_BENCH(Sharpen, new CImageSharpener(5));
TAVELON_PROCESSOR_BENCH(Enlarge, new CImageResizer(1.5));
TAVELON_PROCESSOR_BENCH(Shrink, new CImageResizer(0.5));
TAVELON_PROCESSOR_BENCH(Negate, new CImageNegator());
TAVELON_PROCESSOR_BENCH(Flip, new CImageFlipper(TRUE, TRUE));
TAVELON_PROCESSOR_BENCH(ReplaceColor, new CColorReplacer(RGB(10, 20, 30), RGB(0, 0, 0)));
TAVELON_PROCESSOR_BENCH(SnapNearColor, new CCloseColorReplacer(RGB(255, 0, 255), 10, RGB(255, 0, 255)));

}  // namespace

BENCHMARK_MAIN();
