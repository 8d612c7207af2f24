// The patterns other parts of the program rely on, on the subjects they meet.
#include <gmock/gmock.h>

#include "regexp_fixture.h"

using ::testing::ElementsAre;

namespace {

// Device paths of the bulk machines: path up to the product id, serial number, rest. The
// serial set holds '.', '*', '_' and ':' (no backslash).
constexpr const char* kDevicePath = "^(.+#vid_[0-9A-Fa-f]+&pid_[0-9A-Fa-f]+)#([0-9A-Fa-f.*_:]+)#(.+)";
// A card named in a machine reply: suit letter, rank ('10' or one character), the rest.
constexpr const char* kCard = "([SHRK])([KDB0-9]|10) (already read in .*)";
// The firmware and program version text.
constexpr const char* kVersion = "^0*([0-9.]+)[ \t]*(.*)";

struct PatternCase {
  const char* subject;
  const char* expected;  // as RegexpTest::Describe writes it
};

class RegexpSystemPatternTest : public RegexpTest {
 protected:
  void Check(const char* pattern, std::initializer_list<PatternCase> cases) {
    for (const PatternCase& c : cases) {
      SCOPED_TRACE(c.subject);
      EXPECT_EQ(Describe(pattern, c.subject), c.expected);
    }
    EXPECT_THAT(Warnings(), ElementsAre());
  }
};

TEST_F(RegexpSystemPatternTest, DevicePath) {
  Check(kDevicePath, {
      {"\\\\?\\usb#vid_04d8&pid_0053#0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
       "0:\\\\?\\usb#vid_04d8&pid_0053#0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"
       "|\\\\?\\usb#vid_04d8&pid_0053|0001|{a5dcbf10-6530-11d2-901f-00c04fb951ed}"},
      {"usb#vid_04D8&pid_00aF#5.1:*_A#x", "0:usb#vid_04D8&pid_00aF#5.1:*_A#x|usb#vid_04D8&pid_00aF|5.1:*_A|x"},
      // The greedy first group takes the last product id that is followed by a serial.
      {"a#vid_1&pid_2#3#b#vid_4&pid_5#6#c", "0:a#vid_1&pid_2#3#b#vid_4&pid_5#6#c|a#vid_1&pid_2#3#b#vid_4&pid_5|6|c"},
      {"a#vid_1&pid_2#3#b#vid_4&pid_5#g#c", "0:a#vid_1&pid_2#3#b#vid_4&pid_5#g#c|a#vid_1&pid_2|3|b#vid_4&pid_5#g#c"},
      {"usb#vid_04d8&pid_0053##x", "none"},    // no serial
      {"usb#vid_04d8&pid_0053#12g4#x", "none"},  // not a hexadecimal serial
      {"usb#VID_04d8&PID_0053#1#x", "none"},   // the prefixes are lower case
      {"#vid_1&pid_2#3#x", "none"},            // nothing before the vendor id
      {"usb#vid_1&pid_2#3#", "none"},          // nothing after the serial
      {"usb\\vid_1&pid_2\\3\\x", "none"},
      {"", "none"},
  });
}

TEST_F(RegexpSystemPatternTest, DeviceSerialAsTheDiscoveryTakesIt) {
  Regexp re(kDevicePath);
  ASSERT_TRUE(re.Match("\\\\?\\hid#vid_1234&pid_5678#00A1:2#{4d1e55b2-f16f-11cf-88cb-001111000030}"));
  char serial[128];
  re.Substitute("\\2", serial, 128);
  EXPECT_STREQ(serial, "00A1:2");
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpSystemPatternTest, Card) {
  Check(kCard, {
      {"S10 already read in", "none"},  // the text needs a blank after "in"
      {"S10 already read in ", "0:S10 already read in |S|10|already read in "},
      {"Card S10 already read in tray 2", "5:S10 already read in tray 2|S|10|already read in tray 2"},
      {"S1 already read in x", "0:S1 already read in x|S|1|already read in x"},
      {"HK already read in x", "0:HK already read in x|H|K|already read in x"},
      {"RD already read in x", "0:RD already read in x|R|D|already read in x"},
      {"KB already read in x", "0:KB already read in x|K|B|already read in x"},
      {"H9 already read in x", "0:H9 already read in x|H|9|already read in x"},
      {"KK already read in x", "0:KK already read in x|K|K|already read in x"},
      {"X10 already read in x", "none"},
      {"SQ already read in x", "none"},
      {"S11 already read in x", "none"},
      {"s10 already read in x", "none"},
  });
}

TEST_F(RegexpSystemPatternTest, Version) {
  Check(kVersion, {
      {"1.13 08.10.06.12:58.15", "0:1.13 08.10.06.12:58.15|1.13|08.10.06.12:58.15"},
      {"1.13*\t08.10.06", "0:1.13*\t08.10.06|1.13|*\t08.10.06"},
      {"007.3", "0:007.3|7.3|"},
      {"1.13", "0:1.13|1.13|"},
      {"v1.13", "none"},
      {"", "none"},
  });
}

}  // namespace
