// The bitmap's one-bit save and its round trip through an outside editor, with shell
// scripts standing in for the editor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mfcctrls/enbitmap/enbitmap.h"
#include "platform/afx/afx_app.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/winuser.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "support/env_guard.h"

namespace {

using test_support::ScratchDir;
namespace headless = platform::display::headless;

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int kWidth = 4, kHeight = 2;
// Left half black, right half white; the editor's version is mirrored.
const std::vector<std::uint32_t> kImage = {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite};
const std::vector<std::uint32_t> kMirrored = {kWhite, kWhite, kBlack, kBlack, kWhite, kWhite, kBlack, kBlack};

BITMAPINFO Info32() {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
  return info;
}

// A 32-bit screen-compatible bitmap of the pixels (0x00RRGGBB, top-down).
void SetPixels(CEnBitmap& bitmap, const std::vector<std::uint32_t>& pixels) {
  HDC screen = GetDC(nullptr);
  HBITMAP handle = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
  BITMAPINFO info = Info32();
  ASSERT_EQ(::SetDIBits(screen, handle, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS), kHeight);
  ReleaseDC(nullptr, screen);
  bitmap.DeleteObject();
  ASSERT_TRUE(bitmap.Attach(handle));
}

std::vector<std::uint32_t> Pixels(CEnBitmap& bitmap) {
  std::vector<std::uint32_t> pixels(kWidth * kHeight);
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = Info32();
  ::GetDIBits(screen, static_cast<HBITMAP>(bitmap.m_hObject), 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Runs each test in a scratch directory of its own, with ./tmp present, the editor
// setting pointing at a script there and no desktop association.
class EditInPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::display::UseHeadless();
    headless::ResetScript();
    platform::clock::SetRate(20.0);
    m_old_dir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
    std::filesystem::create_directory("tmp");
    // An empty desktop: nothing is associated unless a test says so.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
      m_env.Set(name, m_dir / "desktop");
    m_env.Set("TAVELON_PAINT_PROGRAM", std::nullopt);
    m_env.Set("TAVELON_SYSTEM_DIRECTORY", std::nullopt);
    SetPixels(m_bitmap, kImage);
  }
  void TearDown() override {
    std::filesystem::current_path(m_old_dir);
    headless::ResetScript();
    platform::clock::ResetTestMode();
  }

  // An executable script at path; it notes that it ran in "ran" and then runs body.
  std::string Script(const std::string& path, const std::string& body) {
    ScratchDir::Write(path, "#!/bin/sh\necho \"$0 $*\" > " + (m_dir / "ran") + "\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  void UseEditor(const std::string& body) { m_env.Set("TAVELON_PAINT_PROGRAM", Script(m_dir / "editor", body)); }
  bool EditorRan() const { return std::filesystem::exists(m_dir / "ran"); }
  // The mirrored image as a one-bit file, for an editor to put in place of the saved one.
  std::string MirroredFile() {
    CEnBitmap mirrored;
    SetPixels(mirrored, kMirrored);
    std::string path = m_dir / "mirrored.bmp";
    EXPECT_TRUE(mirrored.SaveMonochrome(path.c_str()));
    return path;
  }

  ScratchDir m_dir;
  std::filesystem::path m_old_dir;
  test_support::EnvGuard m_env;
  CEnBitmap m_bitmap;
  test_support::LogCapture m_log;
};

TEST_F(EditInPaintTest, SaveMonochromeWritesAOneBitBlackAndWhiteFile) {
  ASSERT_TRUE(m_bitmap.SaveMonochrome("tmp\\mono.bmp"));
  std::string file = ScratchDir::Read(m_dir / "tmp/mono.bmp");
  ASSERT_GE(file.size(), 62u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<std::uint8_t>(file[28]), 1);  // bits per pixel
  EXPECT_EQ(Le32(file, 54), 0x000000u);              // the table: black, then white
  EXPECT_EQ(Le32(file, 58) & 0xFFFFFF, 0xFFFFFFu);
  // Loaded back it is the same picture.
  CEnBitmap loaded;
  ASSERT_TRUE(loaded.LoadFileImage("tmp/mono.bmp"));
  EXPECT_EQ(loaded.GetBitsPerPixel(), 1);
  EXPECT_EQ(Pixels(loaded), kImage);
  EXPECT_FALSE(m_log.HasType('W'));
}

TEST_F(EditInPaintTest, SaveMonochromeReportsFailures) {
  EXPECT_FALSE(m_bitmap.SaveMonochrome("no-such-dir/x.bmp"));  // the save's own result
  CEnBitmap empty;
  EXPECT_FALSE(empty.SaveMonochrome("tmp/x.bmp"));
  EXPECT_TRUE(m_log.Has('W', "Could not create bmp\n"));
  EXPECT_EQ(m_log.Criticals(), 0);
  EXPECT_FALSE(std::filesystem::exists("tmp/x.bmp"));
}

TEST_F(EditInPaintTest, TakesBackTheEditedOneBitImage) {
  UseEditor("cp " + MirroredFile() + " \"$1\"");
  EXPECT_TRUE(m_bitmap.EditInPaint());
  EXPECT_EQ(ScratchDir::Read(m_dir / "ran"), m_dir / "editor ./tmp/tmp.bmp\n");
  EXPECT_EQ(m_bitmap.GetBitsPerPixel(), 1);
  EXPECT_EQ(Pixels(m_bitmap), kMirrored);
  EXPECT_TRUE(headless::ShownMessageBoxes().empty());
  EXPECT_FALSE(m_log.HasType('W'));
}

TEST_F(EditInPaintTest, AFailedEditorIsLoggedAndTheFileStillTakenBack) {
  UseEditor("cp " + MirroredFile() + " \"$1\"; exit 3");
  EXPECT_TRUE(m_bitmap.EditInPaint());
  EXPECT_EQ(m_log.Messages('W'), std::vector<std::string>{"Process failed 3\n"});
  EXPECT_EQ(Pixels(m_bitmap), kMirrored);
}

TEST_F(EditInPaintTest, KeepsTheImageWhenTheEditedFileIsGoneOrSpoilt) {
  for (const char* body : {"rm \"$1\"", "echo garbage > \"$1\""}) {
    UseEditor(body);
    EXPECT_TRUE(m_bitmap.EditInPaint());
    EXPECT_TRUE(EditorRan()) << body;
    EXPECT_EQ(m_bitmap.GetBitsPerPixel(), 32) << body;
    EXPECT_EQ(Pixels(m_bitmap), kImage) << body;
    std::filesystem::remove(m_dir / "ran");
  }
}

TEST_F(EditInPaintTest, ALinkUnderTheEditFilesNameIsRefused) {
  ScratchDir::Write(m_dir / "elsewhere.bmp", "precious");
  ASSERT_EQ(::symlink((m_dir / "elsewhere.bmp").c_str(), "tmp/tmp.bmp"), 0);
  UseEditor("exit 0");
  EXPECT_TRUE(m_bitmap.EditInPaint());
  EXPECT_EQ(ScratchDir::Read(m_dir / "elsewhere.bmp"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink("tmp/tmp.bmp")) << "the link is left as it is";
  EXPECT_TRUE(m_log.Has('W', ".\\tmp\\tmp.bmp is a symbolic link, not opened\n")) << m_log.Dump();
  EXPECT_FALSE(EditorRan());
  EXPECT_EQ(Pixels(m_bitmap), kImage);
}

TEST_F(EditInPaintTest, WithoutATmpFolderNothingIsStartedAndTheImageKept) {
  std::filesystem::remove("tmp");
  UseEditor("exit 0");
  EXPECT_TRUE(m_bitmap.EditInPaint());
  EXPECT_FALSE(EditorRan());
  EXPECT_EQ(m_bitmap.GetBitsPerPixel(), 32);
  EXPECT_EQ(Pixels(m_bitmap), kImage);
  EXPECT_TRUE(headless::ShownMessageBoxes().empty());
}

TEST_F(EditInPaintTest, AProgramThatCannotStartIsReportedInABox) {
  // No association at all, then a setting that names no program.
  for (const char* setting : {"", "/nonexistent/editor"}) {
    m_env.Set("TAVELON_PAINT_PROGRAM", setting);
    headless::ClearMessageBoxes();
    headless::AnswerMessageBox(IDOK);
    EXPECT_TRUE(m_bitmap.EditInPaint());
    auto boxes = headless::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << setting;
    EXPECT_EQ(boxes[0].text, "Fejl under start af convertering\nKunne ikke starte Zaruvuvezozed.exe");
    EXPECT_TRUE(boxes[0].scripted);
    // The saved copy is taken back all the same.
    EXPECT_EQ(m_bitmap.GetBitsPerPixel(), 1);
    EXPECT_EQ(Pixels(m_bitmap), kImage);
  }
}

TEST_F(EditInPaintTest, TheSystemPaintProgramIsStartedFromTheSystemDirectory) {
  std::filesystem::create_directory(m_dir / "system");
  Script(m_dir / "system/MSPAINT.EXE", "exit 0");
  m_env.Set("TAVELON_SYSTEM_DIRECTORY", m_dir / "system");
  m_env.Set("TAVELON_PAINT_PROGRAM", "MSPAINT.EXE");
  EXPECT_TRUE(m_bitmap.EditInPaint());
  EXPECT_EQ(ScratchDir::Read(m_dir / "ran"), m_dir / "system/MSPAINT.EXE ./tmp/tmp.bmp\n");
}

}  // namespace
