// The deal generator against the reader, and the sample files made with it.
#include <string>

#include "dealfile_fixture.h"

namespace {

TEST_F(DealFileTest, GeneratedFilesReadBackDealForDeal) {
  for (const char* name : {"many.bri", "many.dup"}) {
    SCOPED_TRACE(name);
    const auto expected = makedeals::ShuffledDeals(40, 77);
    const std::string path = Write(name, makedeals::EncodeRecords(expected, makedeals::RecordSizeFor(name)));
    std::vector<t_deal> deals;
    ASSERT_TRUE(ReadDealFile(path.c_str(), &deals)) << Entries();
    ASSERT_EQ(deals.size(), expected.size());
    for (std::size_t i = 0; i < deals.size(); ++i) EXPECT_EQ(Cards(deals[i]), Cards(expected[i])) << "deal " << i;
  }
}

// The committed samples are what the generator makes, so they can always be made again.
TEST_F(DealFileTest, SampleFilesAreTheGeneratorsAndRead) {
  for (const makedeals::SampleFile& sample : makedeals::kSampleFiles) {
    SCOPED_TRACE(sample.name);
    const std::string path = std::string(DEAL_SAMPLES_DIR) + "/" + sample.name;
    EXPECT_EQ(test_support::ScratchDir::Read(path), makedeals::SampleBytes(sample));
    std::vector<t_deal> deals;
    ASSERT_TRUE(ReadDealFile(path.c_str(), &deals)) << Entries();
    EXPECT_EQ(deals.size(), static_cast<std::size_t>(sample.count));
  }
}

}  // namespace
