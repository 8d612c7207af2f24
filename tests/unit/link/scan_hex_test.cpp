// Reading machine ids as the C runtime's "%X" and "%08X" do.
#include <gtest/gtest.h>

#include "common/usb/link_internal.h"

namespace {

TEST(ScanHexTest, ReadsAsTheRuntimeDoes) {
  struct Case {
    const char* text;
    unsigned width;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"0000A1B2", 8, true, 0xA1B2},
      {"12345678", 0, true, 0x12345678},
      {"A1B2", 8, true, 0xA1B2},               // fewer digits are enough
      {"123456789", 8, true, 0x12345678},      // the width stops the reading
      {"123456789", 0, true, 0x23456789},      // the low 32 bits of a longer number
      {"  ff", 0, true, 0xFF},                 // leading blanks
      {"0x1F", 0, true, 0x1F},                 // the prefix
      {"-1", 0, true, 0xFFFFFFFF},             // a sign
      {"12.34", 0, true, 0x12},                // stops at the first non-digit
      {"XYZ00000", 8, false, 0},
      {".123", 0, false, 0},
      {"", 0, false, 0},
      {"0x", 0, true, 0},                      // "0" read, the x left over
  };
  for (const Case& c : cases) {
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(link_internal::ScanHex(c.text, c.width, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
