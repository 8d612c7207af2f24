// The pure parts of the device layer: share-mode rules, report descriptors and the
// conversion of device strings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/devices/report_descriptor.h"
#include "platform/devices/share_table.h"
#include "platform/devices/wide_string.h"
#include "platform/kernel/files.h"

namespace {

using platform::devices::ClaimShare;
using platform::devices::ParseReportDescriptor;
using platform::devices::ReportLayout;
using platform::devices::ShareClaim;

constexpr DWORD RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

TEST(ShareTable, SecondOpenFollowsTheAccessAndShareRules) {
  struct Case {
    DWORD first_access, first_share, second_access, second_share;
    bool allowed;
  } cases[] = {
      {RW, 0, RW, 0, false},                                     // the exclusive HID open, twice
      {RW, 0, RW, SRW, false},                                   // a shared open after an exclusive one
      {RW, SRW, RW, 0, false},                                   // an exclusive open after a shared one
      {RW, SRW, RW, SRW, true},                                  // the enumeration's shared test opens
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, SRW, false},
      {RW, 0, 0, 0, true},                                       // attribute queries are never refused
      {0, 0, RW, 0, true},                                       // nor do they refuse others
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string key = "test-device-" + std::to_string(index++);
    std::unique_ptr<ShareClaim> first, second;
    ASSERT_EQ(ClaimShare(key, c.first_access, c.first_share, &first), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD result = ClaimShare(key, c.second_access, c.second_share, &second);
    EXPECT_EQ(result, c.allowed ? static_cast<DWORD>(ERROR_SUCCESS) : static_cast<DWORD>(ERROR_SHARING_VIOLATION))
        << "case " << index - 1;
    // Once the first open ends, the second is always possible.
    first.reset();
    second.reset();
    EXPECT_EQ(ClaimShare(key, c.second_access, c.second_share, &second), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

TEST(ReportDescriptor, FindsReportIdsAndLongestReports) {
  // Vendor page, 64-byte input and output reports, no report id (the machine's).
  const std::string machine("\x06\x00\xFF\x09\x01\xA1\x01\x15\x00\x26\xFF\x00\x75\x08\x95\x40\x09\x01\x81\x02"
                            "\x95\x40\x09\x01\x91\x02\xC0",
                            27);
  // Two numbered input reports of 4 and 8 bytes, one 2-byte output report.
  const std::string numbered("\x85\x01\x75\x08\x95\x04\x81\x02\x85\x02\x95\x08\x81\x02\x95\x02\x91\x02", 18);
  // Push/Pop restore the report size.
  const std::string pushed("\x75\x08\x95\x03\xA4\x75\x10\xB4\x81\x02", 10);
  struct Case {
    std::string bytes;
    bool ok, numbered;
    size_t input, output;
  } cases[] = {
      {machine, true, false, 64, 64},
      {numbered, true, true, 8, 2},
      {pushed, true, false, 3, 0},
      {std::string("\x75\x08\x96\x00", 4), false, false, 0, 0},    // ends inside an item
      {std::string("\xB4", 1), false, false, 0, 0},                // Pop without Push
      {std::string("\x77\xFF\xFF\xFF\xFF\x97\xFF\xFF\xFF\xFF\x81\x02", 12), false, false, 0, 0},  // absurd length
      {std::string(), true, false, 0, 0},
  };
  for (const Case& c : cases) {
    ReportLayout layout;
    ASSERT_EQ(ParseReportDescriptor(c.bytes, &layout), c.ok) << testing::PrintToString(c.bytes);
    if (!c.ok) continue;
    EXPECT_EQ(layout.numbered, c.numbered);
    EXPECT_EQ(layout.input_bytes, c.input);
    EXPECT_EQ(layout.output_bytes, c.output);
  }
}

TEST(WideStrings, Utf8BecomesUtf16WithReplacementForBadBytes) {
  using platform::devices::Utf8ToUtf16;
  EXPECT_EQ(Utf8ToUtf16("Dealer 4000"), u"Dealer 4000");
  EXPECT_EQ(Utf8ToUtf16("Caf\xC3\xA9 \xE2\x82\xAC"), u"Caf\u00E9 \u20AC");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x82\xA1"), u"\U0001F0A1");      // a playing card, as a surrogate pair
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");                     // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF!"), u"\uFFFD\uFFFD!");           // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");   // an encoded surrogate
}

TEST(WideStrings, ConversionToTheCodePage) {
  char out[16];
  BOOL defaulted = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Caf\u00E9\u20AC", -1, out, sizeof out, nullptr, &defaulted), 6);
  EXPECT_STREQ(out, "Caf\xE9\x80");
  EXPECT_FALSE(defaulted);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"x\u4E2D\U0001F0A1", -1, out, sizeof out, nullptr, &defaulted), 4);
  EXPECT_STREQ(out, "x??");
  EXPECT_TRUE(defaulted);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"sized", -1, nullptr, 0, nullptr, nullptr), 6);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab", 2, out, sizeof out, nullptr, nullptr), 2);

  // Too small: the call fails, and the buffer still ends in a NUL within its size.
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Tavelon", -1, small, sizeof small, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_STREQ(small, "Tav");
  EXPECT_EQ(WideCharToMultiByte(65001, 0, u"x", -1, out, sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
