// Reading and validating deal files: format choice by name, sizes, every kind of bad
// record, and files too large to read.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "dealfile_fixture.h"

namespace {

// One deal written in order: North 1..13, East 14..26, South 27..39, so West is 40..52.
makedeals::Deal InOrderDeal() {
  makedeals::Deal deal;
  for (int i = 0; i < kCardsPerDeal; ++i) deal[i] = i + 1;
  return deal;
}

std::vector<int> InOrderCards() { return DealFileTest::Cards(InOrderDeal()); }

// Two in-order records of the given size with the two characters of one card replaced.
std::string TwoRecordsWith(std::size_t recordSize, int record, int position, const std::string& characters) {
  std::string bytes = makedeals::EncodeRecords({InOrderDeal(), InOrderDeal()}, recordSize);
  bytes.replace(record * recordSize + 2 * position, 2, characters);
  return bytes;
}

struct RecordCase {
  const char* what;
  int record;
  int position;
  std::string characters;
  const char* failure;  // the warning, or null when the file is accepted
};

TEST_F(DealFileTest, EveryRecordIsValidatedInBothFormats) {
  const RecordCase cases[] = {
      {"first card 00", 0, 0, "00", "W Card out of range in deal 1\n"},
      {"first card 53", 0, 0, "53", "W Card out of range in deal 1\n"},
      {"a card left blank", 0, 20, "  ", "W Card out of range in deal 1\n"},
      {"a character below the digits", 1, 38, "/0", "W Card out of range in deal 2\n"},
      {"a card named twice, second record", 1, 13, "01", "W Duplcate card in deal 2\n"},
      {"South repeating North's last card", 0, 38, "13", "W Duplcate card in deal 1\n"},
      // Any bytes are fine when the arithmetic lands on the card: ':' is '9' + 1 ...
      {"ten written 0:", 0, 9, "0:", nullptr},
      // ... and the characters count as signed bytes: ('A' - '0') * 10 + (-120 - '0') = 2.
      {"two written with a high byte", 1, 1, std::string("A\x88"), nullptr},
  };
  for (std::size_t recordSize : {kBriRecordSize, kDupRecordSize}) {
    const char* name = recordSize == kBriRecordSize ? "deals.bri" : "deals.dup";
    for (const RecordCase& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      s_entries.clear();
      const std::string path = Write(name, TwoRecordsWith(recordSize, c.record, c.position, c.characters));
      std::vector<t_deal> deals = MarkedList();
      const BOOL ok = ReadDealFile(path.c_str(), &deals);
      if (c.failure) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Logged(c.failure)) << Entries();
        EXPECT_TRUE(deals.empty()) << "a bad record drops the deals read before it too";
      } else {
        ASSERT_TRUE(ok) << Entries();
        ASSERT_EQ(deals.size(), 2u);
        EXPECT_EQ(Cards(deals[0]), InOrderCards());
        EXPECT_EQ(Cards(deals[1]), InOrderCards());
      }
    }
  }
}

TEST_F(DealFileTest, WestHoldsTheCardsTheOthersDoNotInAscendingOrder) {
  // North and East take alternate cards of the first 26 codes, South the next 13 in reverse.
  makedeals::Deal deal{};
  for (int i = 0; i < 13; ++i) {
    deal[i] = 2 * i + 1;
    deal[13 + i] = 2 * i + 2;
    deal[26 + i] = 39 - i;
  }
  std::string record = makedeals::EncodeRecords({deal}, kBriRecordSize);
  record.replace(78, 50, std::string(50, '\xFF'));  // the unread tail may hold anything
  std::vector<t_deal> deals;
  ASSERT_TRUE(ReadDealFile(Write("w.bri", record).c_str(), &deals)) << Entries();
  ASSERT_EQ(deals.size(), 1u);
  const std::vector<int> cards = Cards(deals[0]);
  EXPECT_EQ(std::vector<int>(cards.begin(), cards.begin() + 39), std::vector<int>(deal.begin(), deal.begin() + 39));
  EXPECT_EQ(std::vector<int>(cards.begin() + 39, cards.end()),
            (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52}));
}

struct NameCase {
  const char* path;  // under the scratch directory; a folder in it is created
  std::size_t size;  // bytes of in-order records, cut or padded with blanks
  bool ok;
  std::size_t deals;
  const char* entry;  // an entry the read must write
};

std::string InOrderBytes(std::size_t size, std::size_t recordSize) {
  std::string bytes;
  while (bytes.size() < size) bytes += makedeals::EncodeRecords({InOrderDeal()}, recordSize);
  bytes.resize(size, ' ');
  return bytes;
}

TEST_F(DealFileTest, TheNameChoosesTheFormatAndTheSizeMustFit) {
  const NameCase cases[] = {
      {"empty.bri", 0, true, 0, "I This matches a bri file name\n"},
      {"short.bri", 127, false, 1, "W File has wrong size 127\n"},
      {"long.bri", 129, false, 1, "W File has wrong size 129\n"},
      {"two.BRI", 256, true, 2, "I This matches a bri file name\n"},
      {"one.Bri", 128, true, 1, "D Bri File contains 1 deals OK\n"},
      {"one.DUP", 156, true, 1, "I This matches a dup file name\n"},
      {"short.dup", 155, false, 1, "W File has wrong size 155\n"},
      {"bri-sized.dup", 128, false, 1, "W File has wrong size 128\n"},
      {"deals.txt", 128, false, 1, "W File name unmatched\n"},
      {"dealsbri", 128, false, 1, "W File name unmatched\n"},
      // The whole path is searched and ".bri" comes first.
      {"old.bri/new.dup", 156, false, 1, "W File has wrong size 156\n"},
      {"old.bri/new.dup", 256, true, 2, "I This matches a bri file name\n"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.path);
    s_entries.clear();
    const std::string path = dir / c.path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string lower = c.path;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::size_t recordSize = lower.find(".bri") != std::string::npos ? kBriRecordSize : kDupRecordSize;
    test_support::ScratchDir::Write(path, InOrderBytes(c.size, recordSize));
    std::vector<t_deal> deals = MarkedList();
    EXPECT_EQ(ReadDealFile(path.c_str(), &deals), c.ok ? TRUE : FALSE);
    EXPECT_EQ(deals.size(), c.deals) << "a file refused before its records keeps the list";
    EXPECT_TRUE(Logged(c.entry)) << Entries();
    if (!c.ok) {
      EXPECT_EQ(deals[0].cards[0], 99);
    }
  }
}

// Only a name with nothing under it is a missing file. Anything else that is not a regular
// file is refused by its own warning (see the file kinds test), never as a missing file or
// as a file of no deals: a device is not even opened.
TEST_F(DealFileTest, MissingFilesAndOtherKindsOfFileAreRefused) {
  std::filesystem::create_directory(dir / "folder.bri");
  std::filesystem::create_symlink("/dev/zero", dir / "zero.bri");
  struct Case {
    std::string path;
    bool missing;
  };
  const Case cases[] = {
      {dir / "none.bri", true}, {"", true}, {dir / "folder.bri", false}, {dir / "zero.bri", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    s_entries.clear();
    std::vector<t_deal> deals = MarkedList();
    EXPECT_FALSE(ReadDealFile(c.path.c_str(), &deals));
    EXPECT_EQ(Logged("W File does not exist\n"), c.missing) << Entries();
    EXPECT_FALSE(Logged("D Bri File contains 0 deals OK\n")) << Entries();
    EXPECT_EQ(deals.size(), 1u);
  }
  EXPECT_FALSE(ReadDealFile(Write("a.bri", "").c_str(), nullptr));
}

// Each format's reader checks again on its own; only the ".dup" one leaves the size out.
TEST_F(DealFileTest, EachReaderChecksTheSizeItself) {
  const std::string path = Write("odd.bin", std::string(100, '0'));
  std::vector<t_deal> deals;
  EXPECT_FALSE(ReadBriFile(path.c_str(), &deals));
  EXPECT_TRUE(Logged("W File has wrong size 100\n")) << Entries();
  s_entries.clear();
  EXPECT_FALSE(ReadDupFile(path.c_str(), &deals));
  EXPECT_TRUE(Logged("W File has wrong size\n")) << Entries();

  s_entries.clear();
  const std::string dup = Write("named.bri", makedeals::EncodeRecords({InOrderDeal()}, kDupRecordSize));
  ASSERT_TRUE(ReadDupFile(dup.c_str(), &deals)) << Entries();
  EXPECT_TRUE(Logged("D 156\n"));
  EXPECT_TRUE(Logged("D File OK\n"));
  EXPECT_EQ(deals.size(), 1u);
}

// A size that would overflow 32 bits or exhaust memory is a refused file: the program goes
// on, the list is kept, and nothing is allocated from the size. The files are sparse.
TEST_F(DealFileTest, HugeFilesAreRefusedWithoutEndingTheProgram) {
  const unsigned long long sizes[] = {kMaxDealFileSize + kBriRecordSize, (1ull << 32) + kBriRecordSize};
  for (unsigned long long size : sizes) {
    SCOPED_TRACE(size);
    s_entries.clear();
    const std::string path = Write("huge.bri", "");
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    if (error) GTEST_SKIP() << "no sparse file of " << size << " bytes here: " << error.message();
    std::vector<t_deal> deals = MarkedList();
    EXPECT_FALSE(ReadDealFile(path.c_str(), &deals));
    EXPECT_TRUE(Logged("W File too large " + std::to_string(size) + "\n")) << Entries();
    EXPECT_EQ(deals.size(), 1u);
    EXPECT_FALSE(AnyCritical());
  }
}

}  // namespace
