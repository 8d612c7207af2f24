/*
 * Checks the program's own version. The raw text is fixed across builds and shows as a release,
 * the display form marks test builds, and the build time is read back and formatted. The test also
 * checks that a "VERSION:" marker with the raw text is in the running executable. The fixture sets
 * the time zone to UTC before each test and resets it afterwards, so the formatted build time does
 * not depend on the host's zone.
 */
#include "common/version/program_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/time.h"

namespace {

struct ProgramVersionTest : ::testing::Test {
  // The build time is read as local time, so UTC0 makes the expected text fixed.
  void SetUp() override { platform::kernel::SetTimeZone("UTC0"); }
  void TearDown() override { platform::kernel::SetTimeZone(nullptr); }
};

TEST_F(ProgramVersionTest, ReleaseVersionWithItsFixedBuildTime) {
  // The same text in every build of the program, whenever it was built.
  EXPECT_STREQ(GetProgramVersionRaw(), "1.13 08.10.06.12:58.15");
  EXPECT_STREQ(GetProgramVersionString(), "1.13 rel");
  EXPECT_TRUE(IsProgramRelease());

  Version version;
  EXPECT_EQ(GetProgramVersion(&version), 1);
  EXPECT_TRUE(version.valid);
  EXPECT_EQ(version, Version("1.13"));

  // The build time reads back in the text form of the machine's time.
  char text[kDateTimeTextSize];
  EXPECT_STREQ(FormatTermTime(GetProgramBuildTime(), text), "2008.10.06 12.58:15");
}

TEST_F(ProgramVersionTest, MarkerIsInTheExecutable) {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The test's own binary is read whole through /proc/self/exe and searched for "VERSION:"
  // followed by the raw text.
  EXPECT_NE(image.find(std::string("VERSION:") + GetProgramVersionRaw()), std::string::npos);
}

TEST_F(ProgramVersionTest, DisplayFormOfTestAndReleaseBuilds) {
  char out[80];
  EXPECT_STREQ(FormatVersionDisplay(Version("1.13 08.10.06.12:58.15"), out), "1.13 rel");
  EXPECT_STREQ(FormatVersionDisplay(Version("1.13* 08.10.06.12:58.15"), out), "1.13* tst 2008.10.06 12.58:15");
  // "2*" has no build time, so only the prefix is compared.
  EXPECT_EQ(std::string(FormatVersionDisplay(Version("2*"), out)).substr(0, 7), "2* tst ");
}

}  // namespace
