/*
 * Tests the CRC-32 and byte-sum helpers against fixed values and against zlib's crc32. It covers
 * the table-only path, continuing from an earlier CRC, byte-by-byte updating and the CRC of a
 * whole file.
 */
#include "common/fileutil/checksum.h"
#include "common/fileutil/crc32_internal.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

// Views a string's characters as bytes; the string must outlive the pointer, which a temporary
// does until the end of the full expression.
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

TEST(Checksum, KnownValues) {
  // 0xCBF43926 is the standard CRC-32 check value for "123456789". A zero length gives 0 whatever
  // the pointer.
  EXPECT_EQ(Crc32(Bytes("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  EXPECT_EQ(Crc32(Bytes("a"), 0), 0u);
  const BYTE sum_bytes[] = {0xFF, 0x02};
  // Bytes are summed without wrapping to a byte: 0xFF + 0x02 = 0x101.
  EXPECT_EQ(ByteSum(sum_bytes, 2), 0x101u);
  EXPECT_EQ(ByteSum(sum_bytes, 0), 0u);
}

// Lengths and alignments around every step of the method (bytes, eight-byte words, the
// split of long inputs and the folding of 64-byte groups), against zlib's CRC-32.
TEST(Checksum, MatchesZlibAtEveryLengthAndAlignment) {
  // The extra 64 bytes let the largest length, 1 << 20, start at any offset up to 7.
  std::vector<BYTE> data((1 << 20) + 64);
  // The fixed seed keeps the data the same on every run.
  std::mt19937 random(7);
  for (BYTE& b : data) b = static_cast<BYTE>(random());
  std::vector<DWORD> lengths;
  for (DWORD n = 0; n <= 80; ++n) lengths.push_back(n);
  for (DWORD n : {255u, 256u, 257u, 319u, 320u, 321u, 4095u, 4096u, 4097u, 4096u + 13, 65536u + 7, 1u << 20}) lengths.push_back(n);
  for (DWORD offset = 0; offset < 8; ++offset) {
    for (DWORD length : lengths) {
      DWORD expected = static_cast<DWORD>(crc32(0L, data.data() + offset, length));
      ASSERT_EQ(Crc32(data.data() + offset, length), expected) << "offset " << offset << " length " << length;
      // The table path alone, as on a processor without carry-less multiplication.
      ASSERT_EQ(~crc32_internal::RunTable(~0u, data.data() + offset, length), expected) << "table, length " << length;
      DWORD half = length / 2;
      // The CRC of the first half is passed on, and Crc32Continue over the rest must give the CRC
      // of the whole.
      ASSERT_EQ(Crc32Continue(data.data() + offset + half, length - half, Crc32(data.data() + offset, half)), expected)
          << "continued at " << half;
    }
  }
}

TEST(Checksum, ContinueAndUpdateAgreeWithTheWholeCrc) {
  std::string a = "The quick brown fox ", b = "jumps over the lazy dog";
  std::string whole = a + b;
  DWORD expected = Crc32(Bytes(whole), static_cast<DWORD>(whole.size()));
  EXPECT_EQ(Crc32Continue(Bytes(b), static_cast<DWORD>(b.size()), Crc32(Bytes(a), static_cast<DWORD>(a.size()))), expected);
  // Crc32Update also keeps the raw register: it starts at all ones, and the caller inverts the
  // final value.
  DWORD running = 0xFFFFFFFFu;
  for (char c : whole) Crc32Update(static_cast<BYTE>(c), &running);
  EXPECT_EQ(~running, expected);
}

TEST(Checksum, FileCrc) {
  test_support::ScratchDir dir;
  test_support::ScratchDir::Write(dir / "f", "123456789");
  EXPECT_EQ(FileCrc32((dir / "f").c_str()), 0xCBF43926u);
  // A missing file gives 0, the same value as the CRC of no data.
  EXPECT_EQ(FileCrc32((dir / "missing").c_str()), 0u);
}

}  // namespace
