// The application's per-user profile values, over a scratch registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/afx/afx_app.h"
#include "support/scratch_dir.h"

namespace {

class AppProfileTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the scratch directory exists when the registry
  // directory variable is pointed at its registry folder; the destructor clears the variable
  // again.
  AppProfileTest() : app("ProfileTest") { ::setenv("TAVELON_REGISTRY_DIR", (scratch / "registry").c_str(), 1); }
  ~AppProfileTest() override { ::unsetenv("TAVELON_REGISTRY_DIR"); }

  // data and bytes start as null and 99, so a failed read can be seen to leave data null and set
  // bytes to 0; any returned buffer is owned by the unique_ptr and freed with delete[].
  std::vector<BYTE> ReadBinary(const char* entry, BOOL* ok) {
    LPBYTE data = nullptr;
    UINT bytes = 99;
    *ok = app.GetProfileBinary("Section", entry, &data, &bytes);
    std::unique_ptr<BYTE[]> owned(data);
    if (!*ok) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(bytes, 0u);
      return {};
    }
    return std::vector<BYTE>(data, data + bytes);
  }

  test_support::ScratchDir scratch;
  CWinApp app;
};

TEST_F(AppProfileTest, IntAndBinaryValuesRoundTrip) {
  app.SetRegistryKey("Test Key");
  // With no value stored yet the default 7 comes back; GetProfileInt returns an unsigned value, so
  // -5 is read back through a cast to int.
  EXPECT_EQ(app.GetProfileInt("Section", "Count", 7), 7u);
  ASSERT_TRUE(app.WriteProfileInt("Section", "Count", -5));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Section", "Count", 7)), -5);

  BYTE bytes[] = {1, 2, 0, 255};
  ASSERT_TRUE(app.WriteProfileBinary("Section", "Blob", bytes, sizeof(bytes)));
  BOOL ok = FALSE;
  EXPECT_EQ(ReadBinary("Blob", &ok), (std::vector<BYTE>{1, 2, 0, 255}));
  EXPECT_TRUE(ok);
  // A zero-length binary value is written and reads back as present but empty.
  ASSERT_TRUE(app.WriteProfileBinary("Section", "Empty", bytes, 0));
  EXPECT_TRUE(ReadBinary("Empty", &ok).empty());
  EXPECT_TRUE(ok);
}

// A value of the other type reads as absent: a binary read of an integer fails, and an integer
// read of a binary value returns the default.
TEST_F(AppProfileTest, MissingOrMistypedValuesReadAsAbsent) {
  app.SetRegistryKey("Test Key");
  BOOL ok = TRUE;
  ReadBinary("Nothing", &ok);
  EXPECT_FALSE(ok);
  ASSERT_TRUE(app.WriteProfileInt("Section", "Number", 3));
  ReadBinary("Number", &ok);
  EXPECT_FALSE(ok) << "an integer is not a binary value";
  BYTE bytes[] = {1, 2, 3, 4};
  ASSERT_TRUE(app.WriteProfileBinary("Section", "Blob", bytes, sizeof(bytes)));
  EXPECT_EQ(app.GetProfileInt("Section", "Blob", 42), 42u) << "a binary value is not an integer";
}

// Before SetRegistryKey every write fails and every read gives the default or fails.
TEST_F(AppProfileTest, WithoutRegistryKeyThereIsNoProfile) {
  EXPECT_FALSE(app.WriteProfileInt("Section", "Count", 1));
  BYTE byte = 1;
  EXPECT_FALSE(app.WriteProfileBinary("Section", "Blob", &byte, 1));
  EXPECT_EQ(app.GetProfileInt("Section", "Count", 9), 9u);
  BOOL ok = TRUE;
  ReadBinary("Blob", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
