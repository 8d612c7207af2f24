// CDibData driven by a .bmp file image and a few choices taken from the end of the input.
// The bytes after the file header are attached as a packed DIB, which must be taken
// exactly when the file holding them loads (a block is taken with a 40-byte header only; a
// file with any other is loaded converted to one), and the whole is loaded as a file and dumped;
// whatever is taken has its pixels, colour table, conversions and optimal colours
// exercised, and is saved and loaded again, plain or compressed, which must give back the
// same image: the same pixel values when plain, the same colours either way. A loaded
// file's pixels read in the colours its section is drawn in. A failed assertion counts as
// a fault: no file may reach one.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/dib_tracks.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/debug_output.h"

namespace {

std::string g_input;  // the file as given
std::string g_block;  // the attached block as a file
std::string g_saved;  // what SaveDIB writes

// Conversions, optimal colours, the exchange with GDI bitmaps and a saved copy cost every
// pixel by design; an image larger than this (a run-length file may declare one with a few
// bytes) is loaded, decoded and its pixels read and written, but not run through them, so
// that one input stays quick.
constexpr std::uint64_t kPixelWork = std::uint64_t{1} << 20;

struct Choices {
  int x = 0;
  int y = 0;
  DWORD value = 0;
  COLORREF colour = 0;
  UINT first = 0;
  UINT count = 0;
  WORD bits = 0;
  bool optimize = false;
  bool compress = false;
  UINT maxColors = 1;
  UINT colorBits = 1;
};

Choices Choose(FuzzedDataProvider& in) {
  Choices c;
  c.x = in.ConsumeIntegralInRange<int>(-2, 40);
  c.y = in.ConsumeIntegralInRange<int>(-2, 40);
  c.value = in.ConsumeIntegral<DWORD>();
  c.colour = in.ConsumeIntegral<DWORD>() & 0xFFFFFF;
  c.first = in.ConsumeIntegralInRange<UINT>(0, 300);
  c.count = in.ConsumeIntegralInRange<UINT>(0, 300);
  c.bits = in.ConsumeIntegralInRange<WORD>(0, 33);
  c.optimize = in.ConsumeBool();
  c.compress = in.ConsumeBool();
  c.maxColors = in.ConsumeIntegralInRange<UINT>(1, 256);
  c.colorBits = in.ConsumeIntegralInRange<UINT>(1, 8);
  return c;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::uint64_t Pixels(const CDibData& dib) {
  return static_cast<std::uint64_t>(dib.GetWidth() > 0 ? dib.GetWidth() : 0) * DibRowCount(dib.GetHeight());
}

void AccessPixels(CDibData& dib, const Choices& c) {
  const int width = dib.GetWidth();
  const int height = static_cast<int>(DibRowCount(dib.GetHeight()));
  const int places[][2] = {{c.x, c.y}, {0, 0}, {width - 1, height - 1}, {width, 0}, {0, height}, {-1, -1}};
  for (const auto& p : places) {
    // A pixel that reads writes back, and reads the same value and a colour again, all ones
    // too; writing fails only where there is no pixel, which reads 0xFFFFFFFF and no colour.
    const DWORD raw = dib.GetPixelValue(p[0], p[1]);
    if (dib.SetPixelValue(p[0], p[1], raw)) {
      if (dib.GetPixelValue(p[0], p[1]) != raw || dib.GetPixel(p[0], p[1]) == CLR_INVALID) std::abort();
    } else if (raw != 0xFFFFFFFF || dib.GetPixel(p[0], p[1]) != CLR_INVALID) {
      std::abort();
    }
    dib.SetPixel(p[0], p[1], dib.GetPixel(p[0], p[1]));
    dib.SetPixel(p[0], p[1], c.colour);
  }
  dib.SetPixelValue(c.x, c.y, c.value);
  RGBQUAD table[300];
  if (dib.GetColorTable(c.first, c.count, table)) dib.SetColorTable(c.first, c.count, table);
  const int nearest = dib.FindNearestColor(c.colour);
  if (nearest >= 0 && static_cast<DWORD>(nearest) >= dib.GetColorCount()) std::abort();
}

void Conversions(CDibData& dib, const Choices& c) {
  RGBQUAD optimal[256];
  if (dib.GetOptimalColors(optimal, c.maxColors, c.colorBits) > c.maxColors) std::abort();
  std::unique_ptr<CDibData> converted = dib.GetConvertedDIB(c.bits, c.optimize);
  if (converted && (converted->GetWidth() != dib.GetWidth() || converted->GetHeight() != dib.GetHeight())) std::abort();
  std::unique_ptr<CDibData> empty = dib.CreateEmptyDIB(c.bits);
  CDibData copy(dib);
  if (copy.GetPixelValue(0, 0) != dib.GetPixelValue(0, 0)) std::abort();
}

// The same size, and the same colours (and, unless a compressed copy was made, the same
// depth and pixel values) where the first has readable pixels (a run-length DIB attached
// as a block has none; its file loads decoded).
bool SameImage(const CDibData& a, const CDibData& b, bool compressed) {
  if (a.GetWidth() != b.GetWidth() || DibRowCount(a.GetHeight()) != DibRowCount(b.GetHeight())) return false;
  if (!compressed && (a.GetHeight() != b.GetHeight() || a.GetBitCount() != b.GetBitCount())) return false;
  if (a.GetCompression() == BI_RLE8 || a.GetCompression() == BI_RLE4) return true;
  const int height = static_cast<int>(DibRowCount(a.GetHeight()));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
      if (!compressed && a.GetPixelValue(x, y) != b.GetPixelValue(x, y)) return false;
    }
  }
  return true;
}

// Whatever was taken, from a file or as a block, saves and loads again as the same image.
void RoundTrip(CDibData& dib, const Choices& c) {
  if (!dib.SaveDIB(g_saved.c_str(), nullptr, c.compress)) std::abort();
  CDibData again;
  HBITMAP section = again.LoadDIB(g_saved.c_str());
  if (!section) std::abort();
  ::DeleteObject(section);
  if (!SameImage(dib, again, c.compress)) std::abort();
}

void ThroughGdi(CDibData& dib) {
  if (HBITMAP section = dib.CreateDIBitmap()) {
    CDibData rebuilt;
    rebuilt.CreateDIB(section);
    ::DeleteObject(section);
  }
}

void Exercise(CDibData& dib, const Choices& c) {
  AccessPixels(dib, c);
  if (Pixels(dib) > kPixelWork) return;
  Conversions(dib, c);
  ThroughGdi(dib);
  RoundTrip(dib, c);
}

// Whether the file holding the block (its pixels right after the colour table) loads.
bool LoadsAsFile(const std::uint8_t* block, std::size_t size) {
  BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof header + size), 0, 0, 0};
  std::vector<std::uint8_t> file(sizeof header + size);
  std::memcpy(file.data(), &header, sizeof header);
  std::memcpy(file.data() + sizeof header, block, size);
  WriteFile(g_block, file.data(), file.size());
  CDibData dib;
  HBITMAP section = dib.LoadDIB(g_block.c_str());
  if (section) ::DeleteObject(section);
  return section != nullptr;
}

void Attached(const std::vector<std::uint8_t>& file, const Choices& c) {
  if (file.size() <= sizeof(BITMAPFILEHEADER)) return;
  const std::size_t size = file.size() - sizeof(BITMAPFILEHEADER);
  HGLOBAL block = DibGlobalAlloc(static_cast<UINT>(size));
  if (!block) return;
  std::memcpy(DibGlobalLock(block), file.data() + sizeof(BITMAPFILEHEADER), size);
  DibGlobalUnlock(block);
  CDibData dib;
  const bool taken = dib.Attach(block);
  DWORD header_size = 0;
  std::memcpy(&header_size, file.data() + sizeof(BITMAPFILEHEADER), std::min(size, sizeof header_size));
  const bool loads = LoadsAsFile(file.data() + sizeof(BITMAPFILEHEADER), size);
  if (taken ? !loads : loads && header_size == sizeof(BITMAPINFOHEADER)) std::abort();
  if (!taken) {
    DibGlobalFree(block);
    return;
  }
  Exercise(dib, c);
}

// The loaded DIB reads each pixel in the colour its section is drawn in.
void DrawnAsRead(const CDibData& dib, HBITMAP section, const Choices& c) {
  const int width = dib.GetWidth();
  const int height = static_cast<int>(DibRowCount(dib.GetHeight()));
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, section);
  const int places[][2] = {{c.x, c.y}, {0, 0}, {width - 1, height - 1}};
  for (const auto& p : places) {
    if (p[0] < 0 || p[1] < 0 || p[0] >= width || p[1] >= height) continue;
    if (::GetPixel(dc, p[0], p[1]) != dib.GetPixel(p[0], p[1])) std::abort();
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

void Loaded(const std::vector<std::uint8_t>& file, const Choices& c) {
  WriteFile(g_input, file.data(), file.size());
  CDibData::DumpDibFile(g_input.c_str(), TRUE);
  CDibData dib;
  HBITMAP section = dib.LoadDIB(g_input.c_str());
  if (!section) return;
  DrawnAsRead(dib, section, c);
  ::DeleteObject(section);
  Exercise(dib, c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::kernel::SetDebugOutputSink([](const std::string&) {});
  platform::afx::SetAssertShower([](const char* file, int line, const char* expression) {
    std::fprintf(stderr, "assertion failed: %s(%d): %s\n", file, line, expression);
    std::abort();
  });
  // A memory file system where there is one: the files are written for every input.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/dib-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  static const std::string dir = pattern;
  g_input = dir + "/input.bmp";
  g_block = dir + "/block.bmp";
  g_saved = dir + "/saved.bmp";
  std::atexit([] {
    std::remove(g_input.c_str());
    std::remove(g_block.c_str());
    std::remove(g_saved.c_str());
    std::remove(dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Choices choices = Choose(in);
  const std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();
  Attached(file, choices);
  Loaded(file, choices);
  return 0;
}
