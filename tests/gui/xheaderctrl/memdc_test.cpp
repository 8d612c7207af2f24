// The off-screen DC: drawing reaches the target only on destruction, at the same place,
// within the area and the target's clipping.
#include <gtest/gtest.h>

#include "mfcctrls/xlistctrl/memdc.h"
#include "platform/display/display.h"

namespace {

// The target is a 100 by 100 memory DC filled white, so any pixel CMemDC did not copy reads as
// white.
class MemDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::display::UseHeadless();
    CClientDC screen(nullptr);
    ASSERT_TRUE(m_target.CreateCompatibleDC(&screen));
    ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&screen, 100, 100));
    m_old = m_target.SelectObject(&m_bitmap);
    m_target.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  }
  void TearDown() override {
    m_target.SelectObject(m_old);
    // Releases the temporary CBitmap wrapper MFC handed back for the old bitmap by SelectObject.
    platform::afx::FreeTemporaryWrappers();
  }

  CDC m_target;
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
};

TEST_F(MemDCTest, CopiesTheAreaBackToTheSamePlace) {
  const CRect area(10, 20, 50, 60);
  {
    // The area is 10,20 to 50,60. The whole bitmap is filled, but only that area is copied, with
    // the right and bottom edges exclusive.
    CMemDC dc(&m_target, &area);
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 0, 0));
    // Nothing reaches the target before the end.
    EXPECT_EQ(m_target.GetPixel(30, 30), RGB(255, 255, 255));
  }
  EXPECT_EQ(m_target.GetPixel(10, 20), RGB(255, 0, 0));
  EXPECT_EQ(m_target.GetPixel(49, 59), RGB(255, 0, 0));
  EXPECT_EQ(m_target.GetPixel(9, 20), RGB(255, 255, 255));
  EXPECT_EQ(m_target.GetPixel(50, 59), RGB(255, 255, 255));
  EXPECT_EQ(m_target.GetPixel(10, 60), RGB(255, 255, 255));
}

TEST_F(MemDCTest, StartsFilledWithTheTargetsBackgroundColour) {
  // The background colour is set before construction, since the off-screen DC is filled with it
  // from the start.
  m_target.SetBkColor(RGB(0, 0, 255));
  const CRect area(0, 0, 20, 20);
  { CMemDC dc(&m_target, &area); }
  EXPECT_EQ(m_target.GetPixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(m_target.GetPixel(25, 25), RGB(255, 255, 255));
}

TEST_F(MemDCTest, WithoutAnAreaCoversTheClipBoxAndKeepsExcludedParts) {
  m_target.IntersectClipRect(0, 0, 80, 80);
  // The clip box becomes 0..80 with a hole at 20..30. Pixel 25,25 in the hole and 90,90 outside
  // the clip stay white.
  m_target.ExcludeClipRect(20, 20, 30, 30);
  {
    CMemDC dc(&m_target);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 128, 0));
  }
  m_target.SelectClipRgn(nullptr);
  EXPECT_EQ(m_target.GetPixel(5, 5), RGB(0, 128, 0));
  EXPECT_EQ(m_target.GetPixel(79, 79), RGB(0, 128, 0));
  EXPECT_EQ(m_target.GetPixel(25, 25), RGB(255, 255, 255));
  EXPECT_EQ(m_target.GetPixel(90, 90), RGB(255, 255, 255));
}

}  // namespace
