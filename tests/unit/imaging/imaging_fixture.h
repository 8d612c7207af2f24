// Small images written as text, a runner that drives a processor the way the bitmap class
// does (output size, background fill, transform), and the log entries of the test thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "mfcctrls/imaging/image_processors.h"
#include "platform/kernel/thread.h"
#include "tests/support/log/log_test_support.h"

// An image whose pixels are letters: "ABC/DEF" is 3 x 2, each pixel's red byte its letter,
// green and blue derived from it, reserved 0x11 (so that a test sees where it was copied).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;

  static Pixel32 Letter(char c) {
    Pixel32 p(static_cast<BYTE>(c), static_cast<BYTE>(c + 1), static_cast<BYTE>(c + 2));
    p.reserved = 0x11;
    return p;
  }
  static Image FromLetters(const std::string& rows) {
    Image image;
    for (char c : rows) {
      if (c == '/') {
        ++image.height;
        continue;
      }
      image.pixels.push_back(Letter(c));
    }
    image.height += rows.empty() ? 0 : 1;
    image.width = image.height ? static_cast<int>(image.pixels.size()) / image.height : 0;
    return image;
  }
  static Image Filled(int width, int height, Pixel32 colour) {
    return Image{width, height, std::vector<Pixel32>(static_cast<std::size_t>(width) * height, colour)};
  }
  // Red bytes as letters, '.' for a pixel that is not a letter (the background).
  std::string Letters() const {
    std::string text;
    for (int y = 0; y < height; ++y) {
      if (y) text += '/';
      for (int x = 0; x < width; ++x) {
        BYTE red = At(x, y).red;
        text += red >= 'A' && red <= 'Z' ? static_cast<char>(red) : '.';
      }
    }
    return text;
  }
  const Pixel32& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel32& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  CSize Size() const { return CSize(width, height); }
};

class ImagingTest : public ::testing::Test {
 public:
  // A background no processor makes by chance; its reserved byte shows untouched bytes.
  static Pixel32 Background() {
    Pixel32 p(1, 2, 3);
    p.reserved = 0xAB;
    return p;
  }

  void SetUp() override {
    LogResetForTest();
    LogSetFlags(0x100, 0x102);  // no echo; trace entries arrive as information entries
    s_entries.clear();
    LogSetThreadHook([](char*, t_logentry* entry) { s_entries.push_back(std::string(1, entry->type) + entry->msg); },
                     GetCurrentThreadId());
    LogSetCriticalCallback([](char*) { s_entries.push_back("critical path run"); });
  }
  void TearDown() override { LogResetForTest(); }

  // Runs the processor as the bitmap class does; result holds what TransformPixels said.
  static Image Run(C32BitImageProcessor& processor, const Image& source, BOOL* result = nullptr) {
    CSize size = processor.OutputSize(source.Size());
    Image out = Image::Filled(size.cx, size.cy, Background());
    BOOL ok = processor.TransformPixels(source.pixels.data(), source.Size(), out.pixels.data(), out.Size());
    if (result) *result = ok;
    return out;
  }
  static bool HasCritical() {
    for (const std::string& e : s_entries) {
      if (e[0] == 'C' || e == "critical path run") return true;
    }
    return false;
  }

  static inline std::vector<std::string> s_entries;
};
