/*
 * Tests ParseTerminalInfo, which reads a machine's TERMINFO XML reply into a TerminalInfo record.
 * Each test builds a reply from name/text pairs and loads it into an xml tree positioned at the
 * root. It then parses the tree into the fixture's record and checks one text listing every field,
 * plus the warnings and info lines in the captured log. The user code version in the reply decides
 * which elements are required and which keep their defaults. A failed parse must leave the record
 * as it was.
 */
#include "mfcctrls/terminfo/terminal_info.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/xml/xml.h"
#include "support/log_capture.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The reply of a current machine, element by element.
Elements CurrentReply() {
  return {{"Alias", "Table 7"},          {"Id", "1A2B3C4D"},
          {"ChargeLevel", "70000"},      {"Userversion", "1.42 08.10.06.12:58.15"},
          {"Avrversion", "1.41"},        {"Coreversion", "200"},
          {"SafeCoreversion", "200"},    {"BatCurrent", "-120"},
          {"BatVoltage", "7400"},        {"Charge_Voltage", "8400"},
          {"Board_Temp", "31.5"},        {"Template", "3"},
          {"ChargeError", "NONE"},       {"ChargeState", "CHARGING"},
          {"Time", "2008.10.06 12.58:15"}, {"BootTime", "2008.10.06 08.00:00"},
          {"SystemStatus", "NORMAL"},    {"SystemStatusText", "Ready"}};
}

// Replaces the text of every element with that name; a name that is not present leaves the list
// unchanged.
Elements With(Elements e, const std::string& name, const std::string& text) {
  for (auto& [n, t] : e)
    if (n == name) t = text;
  return e;
}

// Removes every element with that name, so the reply lacks it entirely.
Elements Without(Elements e, const std::string& name) {
  std::erase_if(e, [&](const auto& element) { return element.first == name; });
  return e;
}

std::string Reply(const Elements& elements) {
  // Elements are written in list order, one per line, inside a TERMINFO root.
  std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<TERMINFO>\r\n";
  for (const auto& [name, value] : elements) text += "<" + name + ">" + value + "</" + name + ">\r\n";
  return text + "</TERMINFO>\r\n";
}

// Every field as text, so that two records compare whole.
std::string Describe(const TerminalInfo& info) {
  char user[Version::kTextSize];
  char avr[Version::kTextSize];
  char text[1200];
  // Both version fields print their text and their valid flag, so records that differ anywhere
  // yield different strings.
  std::snprintf(text, sizeof text, "%u %d %d %.2f %d [%s] [%s] [%s] [%s] [%s] %X %s/%d %s/%d [%s] [%s] [%s] %u %d",
                info.ChargeLevel, info.BatCurrent, info.BatVoltage, info.Board_Temp, info.Charge_Voltage,
                info.BootTime, info.Time, info.Alias, info.ChargeError, info.ChargeState, info.Id,
                info.Userversion.Format(user), info.Userversion.valid, info.Avrversion.Format(avr),
                info.Avrversion.valid, info.Coreversion, info.SystemStatus, info.SystemStatusText, info.Template,
                info.extended);
  return text;
}

class ParseTerminalInfoTest : public ::testing::Test {
 protected:
  // The tree is cleared before each load, but info is kept between calls; tests that need a fresh
  // record reset it themselves.
  BOOL Parse(const Elements& elements) {
    tree.Clear();
    std::string text = Reply(elements);
    EXPECT_TRUE(tree.LoadFromBuffer(text.c_str(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                    xml::kNoLevelLimit, 0));
    tree.GoRoot();
    return ParseTerminalInfo(tree, &info);
  }

  test_support::LogCapture log{test_support::LogCapture::kTraceAsInfo};
  xml tree;
  TerminalInfo info;
};

TEST_F(ParseTerminalInfoTest, FreshRecordHoldsTheNotReportedValues) {
  // These defaults mark fields a machine did not report: -100 for the temperature, -1 for the
  // charge voltage, 255 for the template, and a NORMAL status with NOT SUPPORTED as its text.
  EXPECT_EQ(Describe(info), "0 0 0 -100.00 -1 [] [] [] [] [] 0 /0 /0 [] [NORMAL] [NOT SUPPORTED] 255 0");
}

TEST_F(ParseTerminalInfoTest, CurrentMachineFillsEveryField) {
  ASSERT_TRUE(Parse(CurrentReply())) << log.Dump();
  // ChargeLevel is stored as 4464 although the reply sends 70000; the raw text appears in the info
  // line checked below. For 1.42 the extended flag is set.
  EXPECT_EQ(Describe(info),
            "4464 -120 7400 31.50 8400 [2008.10.06 08.00:00] [2008.10.06 12.58:15] [Table 7] [NONE] [CHARGING] "
            "1A2B3C4D 1.42/1 1.41/1 [200] [NORMAL] [Ready] 3 1");
  EXPECT_TRUE(log.Has('I', "Charge is 70000\n"));
}

TEST_F(ParseTerminalInfoTest, OldUserCodeGetsDefaultsWhateverItSends) {
  // At version 1.27 the extended fields keep their defaults even though the reply sends values for
  // them, including a FAULT status.
  ASSERT_TRUE(Parse(With(With(CurrentReply(), "Userversion", "1.27"), "SystemStatus", "FAULT")));
  EXPECT_EQ(info.Charge_Voltage, -1);
  EXPECT_EQ(info.Board_Temp, -100.0);
  EXPECT_EQ(info.Template, 255u);
  EXPECT_STREQ(info.SystemStatus, "NORMAL");
  EXPECT_STREQ(info.SystemStatusText, "NOT SUPPORTED");
  EXPECT_FALSE(info.extended);
}

struct Gate {
  const char* name;
  Elements reply;
  BOOL result;
  const char* warning;  // null: none
};

TEST_F(ParseTerminalInfoTest, VersionGatesDecideWhatIsRequired) {
  Elements v128 = With(CurrentReply(), "Userversion", "1.28");
  Elements v141 = With(CurrentReply(), "Userversion", "1.41");
  // Read together, these cases say that from 1.28 on, Charge_Voltage and Board_Temp are required,
  // while a missing Template only warns. SystemStatus and SystemStatusText become required only at
  // 1.42. "1.27.1" compares above "1.27", so it already needs Board_Temp.
  const Gate gates[] = {
      {"1.28 needs Charge_Voltage", Without(v128, "Charge_Voltage"), FALSE, "Charge_Voltage parse error\n"},
      {"1.28 needs Board_Temp", With(v128, "Board_Temp", "warm"), FALSE, "Board_temp parse error\n"},
      {"1.28 may miss Template", Without(v128, "Template"), TRUE, "Template parse error\n"},
      {"1.28 needs no status", Without(Without(v128, "SystemStatus"), "SystemStatusText"), TRUE, nullptr},
      {"1.27 needs no Charge_Voltage", Without(With(v128, "Userversion", "1.27"), "Charge_Voltage"), TRUE, nullptr},
      {"1.41 needs no status", Without(v141, "SystemStatus"), TRUE, nullptr},
      {"1.42 needs SystemStatus", Without(CurrentReply(), "SystemStatus"), FALSE, "Systemstatus parse error\n"},
      {"1.42 needs SystemStatusText", Without(CurrentReply(), "SystemStatusText"), FALSE,
       "SystemstatusText parse error\n"},
      {"a longer 1.27 counts as newer", Without(With(v128, "Userversion", "1.27.1"), "Board_Temp"), FALSE,
       "Board_temp parse error\n"},
  };
  for (const Gate& g : gates) {
    log.Reset();
    // The record and log are reset per case, so each verdict and warning comes from that reply
    // alone.
    info = TerminalInfo();
    EXPECT_EQ(Parse(g.reply), g.result) << g.name << "\n" << log.Dump();
    if (g.warning) EXPECT_TRUE(log.Has('W', g.warning)) << g.name << "\n" << log.Dump();
    else EXPECT_FALSE(log.HasType('W')) << g.name << "\n" << log.Dump();
  }
  // The last case fails, so the record reset before it still holds the default template.
  EXPECT_EQ(info.Template, 255u);
}

struct Missing {
  std::string element;
  std::string text;  // empty: the element is left out
  const char* warning;
};

TEST_F(ParseTerminalInfoTest, FailedParseLeavesTheRecordAsItWas) {
  // The "Before" alias makes the starting record recognisable, so any partial write by a failing
  // parse would show in Describe.
  ASSERT_TRUE(Parse(With(CurrentReply(), "Alias", "Before")));
  const std::string before = Describe(info);
  const Missing cases[] = {
      {"Alias", "", "Alias parse error\n"},
      {"Id", "XYZ", "Id parse error\n"},
      {"ChargeLevel", "", "ChargeLevel parse error\n"},
      {"Userversion", "", "UserVersion parse error 1\n"},
      {"Userversion", "abc", "UserVersion parse error 2\n"},
      {"Avrversion", "", "AVRVersion parse error 1\n"},
      {"Avrversion", "x1", "AvrVersion parse error 2 x1\n"},
      {"Coreversion", "", "CoreVersion parse error\n"},
      {"BatCurrent", "", "BatCurrent parse error\n"},
      {"BatVoltage", "volts", "BatVoltage parse error\n"},
      {"ChargeError", "", "ChargeError parse error\n"},
      {"ChargeState", "", nullptr},
      {"Time", "", "Time parse error\n"},
      {"BootTime", "", "BootTime parse error\n"},
  };
  for (const Missing& c : cases) {
    log.Reset();
    // An empty text in the table means the element is removed, not sent empty.
    Elements reply = c.text.empty() ? Without(CurrentReply(), c.element) : With(CurrentReply(), c.element, c.text);
    EXPECT_FALSE(Parse(reply)) << c.element;
    if (c.warning) EXPECT_TRUE(log.Has('W', c.warning)) << c.element << "\n" << log.Dump();
    else EXPECT_FALSE(log.HasType('W')) << c.element << "\n" << log.Dump();
    EXPECT_EQ(Describe(info), before) << c.element;
  }
  // Only the last case's warning remains, because the log is reset at the start of each case.
  EXPECT_TRUE(log.Has('W', "BootTime parse error\n"));
  log.Reset();
  Parse(With(CurrentReply(), "Userversion", "abc"));
  // An unreadable user version is also echoed, tab-indented, at info level.
  EXPECT_TRUE(log.Has('I', "\tabc\n"));
}

TEST_F(ParseTerminalInfoTest, LongTextsAreCutToTheirFields) {
  Elements reply = With(With(CurrentReply(), "Alias", std::string(300, 'a')), "Coreversion", std::string(100, '2'));
  reply = With(reply, "SystemStatusText", std::string(200, 's'));
  ASSERT_TRUE(Parse(reply));
  // Overlong texts are cut rather than refused: 159, 83 and 79 characters are kept of Alias,
  // Coreversion and SystemStatusText.
  EXPECT_EQ(std::string(info.Alias), std::string(159, 'a'));
  EXPECT_EQ(std::string(info.Coreversion), std::string(83, '2'));
  EXPECT_EQ(std::string(info.SystemStatusText), std::string(79, 's'));
}

TEST_F(ParseTerminalInfoTest, BlanksAroundTextsAreDropped) {
  // Leading newlines, tabs and spaces are stripped from both a text field and a number.
  ASSERT_TRUE(Parse(With(With(CurrentReply(), "Alias", "\n\t  Table 9"), "ChargeLevel", "\n 42")));
  EXPECT_STREQ(info.Alias, "Table 9");
  EXPECT_EQ(info.ChargeLevel, 42);
}

}  // namespace
