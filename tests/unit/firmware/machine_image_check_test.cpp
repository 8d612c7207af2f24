// The simulated machine's checks of upload images, against the images this program
// writes: what the program converts passes byte for byte, and a damaged image is refused.
#include <gtest/gtest.h>

#include <string>

#include "common/firmware/image_conversion.h"
#include "support/scratch_dir.h"
#include "tools/termsim/lib/firmware_images.h"
#include "support/log_capture.h"

namespace {

using test_support::ScratchDir;

class MachineImageCheck : public ::testing::Test {
 protected:
  // Writes the source into the scratch directory, converts it there and returns the output file's
  // bytes. Kind 2 goes to the Nios2 converter, whose result counts as success when nonzero; any
  // other kind is passed to the core converter as its type. A failed conversion is only recorded,
  // so the output is still read and the check that follows reports what it finds.
  std::string Convert(const std::string& source, int kind) {
    std::string in = dir / "in.bin";
    std::string out = dir / "out.bin";
    ScratchDir::Write(in, source);
    bool ok = kind == 2 ? ConvertNios2Image(in.c_str(), out.c_str()) != 0 : ConvertCoreImage(in.c_str(), out.c_str(), kind);
    EXPECT_TRUE(ok);
    return ScratchDir::Read(out);
  }

  ScratchDir dir;
  test_support::LogCapture log{test_support::LogCapture::kTraceAsInfo};
};

// One corruption to try: a label for failure messages, the byte offset to change, and the error
// text the check must give. A null text means any refusal will do.
struct Damage {
  const char* name;
  std::size_t at;
  const char* error;
};

TEST_F(MachineImageCheck, UserCodeImageOfTheProgramPassesAndDamageIsFound) {
  // The version the check must report is the text after the VERSION: marker, ending at the NUL
  // byte that follows it.
  std::string image = Convert("code VERSION:1.43 09.01.02.03:04.05" + std::string(1, '\0') + "more", 2);
  termsim::ImageCheck check = termsim::CheckUserCodeImage(image);
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.version, "1.43 09.01.02.03:04.05");

  const Damage damages[] = {
      {"magic", 0, "user code image without its magic"},
      {"block count", 8, "user code image with a wrong block count"},
      {"unset header byte", 20, "user code image with stray header bytes"},
      {"byte sum", 56, "user code image with a wrong byte sum"},
      {"image byte", 90, "user code image with a wrong byte sum"},
  };
  for (const Damage& d : damages) {
    // Each case damages its own copy, so every offset is tested against an otherwise intact image.
    std::string broken = image;
    broken[d.at] = static_cast<char>(broken[d.at] ^ 0x10);
    EXPECT_EQ(termsim::CheckUserCodeImage(broken).error, d.error) << d.name;
  }
}

TEST_F(MachineImageCheck, FlashImageOfTheProgramPassesAndDamageIsFound) {
  std::string raw(33, '\x07');
  // Bytes k = 0 and k = 9 become 0x04, since those are the set bits of 0x201; the check below must
  // report version 201 for this image.
  for (int k = 0; k < 32; ++k) raw += (0x201 >> k & 1) ? '\x04' : '\x00';
  raw += std::string(3000, '\0') + "tail";
  std::string image = Convert(std::string(44, 'h') + raw, 0);
  termsim::ImageCheck check = termsim::CheckFlashImage(image, 0);
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.version, "201");
  EXPECT_EQ(termsim::CheckFlashImage(image, 1).error, "flash image of the other type");

  const Damage damages[] = {
      {"raw sum", 20, "flash image with a wrong byte sum"},
      {"padding", 100, "flash image with stray header bytes"},
      {"packed code", 256, nullptr},
      {"fill", 500, "flash image with a bad fill"},
  };
  for (const Damage& d : damages) {
    std::string broken = image;
    broken[d.at] = static_cast<char>(broken[d.at] ^ 0x01);
    termsim::ImageCheck result = termsim::CheckFlashImage(broken, 0);
    EXPECT_FALSE(result.ok) << d.name;
    if (d.error) {
      EXPECT_EQ(result.error, d.error) << d.name;
    }
  }
  // The converted image is 512 bytes, so a copy cut to its first 400 must be refused.
  ASSERT_EQ(image.size(), 512u);
  EXPECT_FALSE(termsim::CheckFlashImage(image.substr(0, 400), 0).ok);
}

TEST(MachineVersionText, TakesPrintableTextAfterTheMarker) {
  // The text stops at the control byte, and the blank before it is not part of the result.
  EXPECT_EQ(termsim::FindVersionText("xxVERSION:1.42 \x01zz"), "1.42");
  EXPECT_EQ(termsim::FindVersionText("none"), std::nullopt);
  EXPECT_FALSE(termsim::CheckAvrCode("no marker").ok);
  EXPECT_EQ(termsim::CheckAvrCode("VERSION:1.41").version, "1.41");
}

}  // namespace
