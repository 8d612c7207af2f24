/*
 * Checks that lists of column integers are encoded as four little-endian bytes each and decoded
 * only when the byte count is exactly four times the expected count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mfcctrls/xlistctrl/xlistctrl_layout.h"

namespace {

TEST(XListLayout, IntsRoundTripAsLittleEndian) {
  std::vector<int> values{0, 1, 258, -1};
  std::vector<BYTE> bytes = xlist::EncodeColumnInts(values);
  // 258 is 0x0102, so its bytes are 2, 1, 0, 0; -1 is four 0xFF bytes.
  const std::vector<BYTE> expected{0, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
  std::vector<int> back;
  ASSERT_TRUE(xlist::DecodeColumnInts(bytes.data(), static_cast<UINT>(bytes.size()), 4, back));
  EXPECT_EQ(back, values);
}

TEST(XListLayout, DecodeRefusesAnyOtherLength) {
  std::vector<BYTE> bytes = xlist::EncodeColumnInts({1, 2, 3});
  std::vector<int> out{7};
  EXPECT_FALSE(xlist::DecodeColumnInts(bytes.data(), 12, 4, out));
  EXPECT_FALSE(xlist::DecodeColumnInts(bytes.data(), 11, 3, out));
  EXPECT_FALSE(xlist::DecodeColumnInts(nullptr, 12, 3, out));
  EXPECT_FALSE(xlist::DecodeColumnInts(bytes.data(), 12, -3, out));
  // Each refused decode leaves the output vector as it was, while a null pointer with zero bytes
  // and a count of 0 succeeds and empties it.
  EXPECT_EQ(out, std::vector<int>{7});
  EXPECT_TRUE(xlist::DecodeColumnInts(nullptr, 0, 0, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
