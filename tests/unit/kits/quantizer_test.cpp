// The octree quantizer on small sets of colours with known palettes, fed as the DIB class
// feeds it: one sample at a time, merging back within the maximum after each.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/kits/quantizer.h"

namespace {

// The defaulted equality lets EXPECT_EQ compare whole palettes as vectors of Rgb, colour by colour
// and in order.
struct Rgb {
  BYTE r, g, b;
  bool operator==(const Rgb&) const = default;
};

// gtest finds this PrintTo by argument-dependent lookup, so a failed comparison prints each colour
// as (r,g,b) rather than as raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")"; }

// Subclasses the quantizer to reach its tree, counters and insert and merge steps directly, so the
// tests can drive it one sample at a time.
class Feeder : public CQuantizer {
 public:
  Feeder(UINT max_colors, UINT color_bits) : CQuantizer(max_colors, color_bits) {}

  // Each sample goes in at depth 0 with the configured colour bits. Merging then repeats while the
  // leaves exceed the maximum. The loop also ends when MergeDeepestNode returns false, so it
  // cannot spin once nothing is left to merge.
  void Add(Rgb c) {
    InsertColor(&m_pTree, c.r, c.g, c.b, m_nColorBits, 0, &m_nLeafCount, m_pReducibleNodes);
    while (m_nLeafCount > m_nMaxColors && MergeDeepestNode(m_nColorBits, &m_nLeafCount, m_pReducibleNodes)) {
    }
  }

  // The table has one entry more than there are leaves and is prefilled with 9s. After
  // FillColorTable, that extra entry must still read 9, which proves exactly GetLeafCount entries
  // were written. Each written entry must have its reserved byte set to 0.
  std::vector<Rgb> Palette() const {
    std::vector<RGBQUAD> table(GetLeafCount() + 1, RGBQUAD{9, 9, 9, 9});
    FillColorTable(table.data());
    EXPECT_EQ(table.back().rgbReserved, 9) << "one entry per leaf, no more";
    std::vector<Rgb> colors;
    for (UINT i = 0; i < GetLeafCount(); ++i) {
      EXPECT_EQ(table[i].rgbReserved, 0);
      colors.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
    }
    return colors;
  }

  // Samples held by the leaves: merging must never lose one.
  std::uint64_t Samples() const { return m_pTree ? Count(*m_pTree) : 0; }
  bool Leaf(const Node& n) const { return n.leaf; }

 private:
  // Only leaves contribute their pixel counts; interior nodes are walked but not counted. The
  // total matches the samples fed only if every merge carries its children's counts into the new
  // leaf.
  static std::uint64_t Count(const Node& n) {
    if (n.leaf) return n.pixels;
    std::uint64_t sum = 0;
    for (const auto& child : n.children)
      if (child) sum += Count(*child);
    return sum;
  }
};

// A fresh quantizer per call keeps the cases independent. The palette comes back in
// FillColorTable's order, so a case fixes both the colours and their sequence.
std::vector<Rgb> Quantize(UINT max_colors, UINT color_bits, const std::vector<Rgb>& samples) {
  Feeder q(max_colors, color_bits);
  for (Rgb c : samples) q.Add(c);
  EXPECT_EQ(q.Samples(), samples.size());
  return q.Palette();
}

TEST(QuantizerTest, KnownPalettes) {
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
  struct Case {
    const char* what;
    UINT max_colors, color_bits;
    std::vector<Rgb> samples, palette;
  };
  // Averages truncate. With 4 colour bits, 0x10 and 0x1F share a leaf, giving (0x10+0x1F)/2 =
  // 0x17. Black, white and blue give (0+255+0)/3 = 85 and (0+255+255)/3 = 170. In the maximum-2
  // case, red and 254 differ only in the last bit, so their parent merges to (255+254)/2 = 254.
  const Case cases[] = {
      {"one colour gives itself", 256, 8, {{12, 34, 56}, {12, 34, 56}}, {{12, 34, 56}}},
      {"children in index order: blue (001) before red (100)", 256, 8, {red, blue}, {blue, red}},
      {"black, blue, red, white in child order", 256, 8, {white, red, black, blue}, {black, blue, red, white}},
      {"4 colour bits: equal top nibbles share a leaf, averaged down", 256, 4,
       {{0x10, 0, 0}, {0x1F, 0, 0}, {0x10, 0x20, 0}}, {{0x17, 0, 0}, {0x10, 0x20, 0}}},
      {"the deepest node merges first; most recent wins on a level", 2, 8,
       {red, {254, 0, 0}, blue}, {blue, {254, 0, 0}}},
      {"no split left below the root: everything folds into it", 2, 8,
       {black, white, blue}, {{85, 85, 170}}},
      {"colour bits 0: the root is the one leaf", 16, 0, {red, blue}, {{127, 0, 127}}},
      {"colour bits above 8 count as 8", 256, 12, {red, blue}, {blue, red}},
      {"a maximum of 0 counts as 1", 0, 8, {red, blue, white}, {{170, 85, 170}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Quantize(c.max_colors, c.color_bits, c.samples), c.palette) << c.what;
}

// The loops feed 16 reds × 6 greens × 4 blues = 384 samples. ASSERT_LE stops at the first sample
// after which the leaves exceed 16.
TEST(QuantizerTest, StaysWithinTheMaximumAfterEverySample) {
  Feeder q(16, 4);
  std::uint64_t fed = 0;
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 85) {
        q.Add({BYTE(r), BYTE(g), BYTE(b)});
        ++fed;
        ASSERT_LE(q.GetLeafCount(), 16u);
      }
  EXPECT_EQ(q.Samples(), fed);
  std::vector<Rgb> palette = q.Palette();
  EXPECT_EQ(palette.size(), q.GetLeafCount());
  EXPECT_GE(palette.size(), 8u) << "merging stops once the tree fits";
}

TEST(QuantizerTest, EmptyTreeAndNullTable) {
  Feeder q(8, 8);
  EXPECT_EQ(q.GetLeafCount(), 0u);
  RGBQUAD untouched{1, 2, 3, 4};
  // On an empty tree FillColorTable writes nothing, so the sentinel 4 in the reserved byte
  // survives.
  q.FillColorTable(&untouched);
  EXPECT_EQ(untouched.rgbReserved, 4);
  q.Add({1, 2, 3});
  q.FillColorTable(nullptr);  // nothing to write to: no crash
  EXPECT_EQ(q.GetLeafCount(), 1u);
}

TEST(QuantizerTest, MergingWithNothingReducibleChangesNothing) {
  // Probe exposes MergeDeepestNode on its own, so its return value can be checked without Add's
  // loop around it.
  struct Probe : Feeder {
    using Feeder::Feeder;
    BOOL Merge() { return MergeDeepestNode(m_nColorBits, &m_nLeafCount, m_pReducibleNodes); }
  } q(1, 8);
  EXPECT_FALSE(q.Merge()) << "empty tree";
  q.Add({200, 100, 50});
  q.Add({50, 100, 200});
  EXPECT_EQ(q.GetLeafCount(), 1u);
  EXPECT_FALSE(q.Merge()) << "all folded into the root already";
  EXPECT_EQ(q.GetLeafCount(), 1u);
  // With a maximum of 1, the second Add folds both samples into the root: (200+50)/2 = 125, green
  // 100, and (50+200)/2 = 125.
  EXPECT_EQ(q.Palette(), std::vector<Rgb>({{125, 100, 125}}));
}

}  // namespace
