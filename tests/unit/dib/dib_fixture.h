// Hand-built packed DIBs for the bitmap-class tests, with the debug trace captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/dib_tracks.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/handles.h"

namespace dib_test {

struct DibLayout {
  LONG width = 4;
  LONG height = 2;
  WORD bits = 8;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  std::vector<DWORD> masks = {};     // written after the header for BI_BITFIELDS
  std::vector<RGBQUAD> colours = {}; // the start of the colour table
  DWORD sizeImage = 0;
  DWORD headerSize = sizeof(BITMAPINFOHEADER);
  long extraBytes = 0;  // added to (or, negative, taken from) the laid-out size
};

// A zero-filled tracked block holding the DIB the layout describes.
inline HGLOBAL MakeDib(const DibLayout& s) {
  BITMAPINFOHEADER h{};
  h.biSize = s.headerSize;
  h.biWidth = s.width;
  h.biHeight = s.height;
  h.biPlanes = 1;
  h.biBitCount = s.bits;
  h.biCompression = s.compression;
  h.biClrUsed = s.clrUsed;
  h.biSizeImage = s.sizeImage;
  const DibInfo info(h);
  EXPECT_LE(s.colours.size(), info.colorCount) << "the colour table holds fewer entries";
  // A header no reader takes has no layout: its block holds the header alone.
  const long laid_out = info.valid ? static_cast<long>(info.endOffset) : static_cast<long>(sizeof h);
  const long size = laid_out + s.extraBytes;
  HGLOBAL block = DibGlobalAlloc(static_cast<UINT>(size));
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(bytes, &h, sizeof h < static_cast<std::size_t>(size) ? sizeof h : static_cast<std::size_t>(size));
  if (!s.masks.empty()) std::memcpy(bytes + sizeof h, s.masks.data(), s.masks.size() * sizeof(DWORD));
  if (!s.colours.empty()) {
    std::memcpy(bytes + sizeof h + info.maskSize, s.colours.data(), s.colours.size() * sizeof(RGBQUAD));
  }
  GlobalUnlock(block);
  return block;
}

class DibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kernel::SetDebugOutputSink([this](const std::string& text) { trace += text; });
    ::SetLastError(0);
  }
  void TearDown() override {
    platform::kernel::SetDebugOutputSink({});
    MyTrace(-100, "reset\n");
  }

  std::string trace;
};

}  // namespace dib_test
