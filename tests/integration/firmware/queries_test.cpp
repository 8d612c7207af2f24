// The terminal-information, directory and version queries against the simulated machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/xml/xml.h"
#include "firmware_fixture.h"

namespace {

using termsim::Reply;

// Text formats a Version through its Format into a stack buffer of Version::kTextSize chars and
// returns a std::string, so versions compare directly against literals.
std::string Text(const Version& v) {
  char text[Version::kTextSize];
  return v.Format(text);
}

std::string Value(xml& tree, const char* tag) {
  char text[200];
  return tree.GetValue(tag, text) ? text : "<none>";
}

TEST_F(FirmwareTest, TerminfoReplacesWhateverTheTreeHeld) {
  StartConnected();
  xml tree;
  // The old tree has its own root, a Userversion that the reply must overwrite, and an Extra
  // element the reply lacks; sizeof old - 1 leaves the terminating NUL out of the length.
  const char old[] = "<OLD><Userversion>9.9</Userversion><Extra>x</Extra></OLD>";
  ASSERT_TRUE(tree.LoadFromBuffer(old, sizeof old - 1, xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  ASSERT_TRUE(m_link->Terminfo(tree, 0)) << m_log.Dump();
  EXPECT_STREQ(tree.GetCurrentName(), "TERMINFO");
  EXPECT_EQ(Value(tree, "Userversion"), "1.42 08.10.06.12:58.15");
  EXPECT_EQ(Value(tree, "Id"), "0000A1B2");
  // Extra is gone, so Terminfo replaces the tree wholesale rather than merging the reply into it.
  EXPECT_EQ(Value(tree, "Extra"), "<none>");

  // A failed query leaves an empty tree, never the earlier reply.
  m_machine->ScriptReplies("TERMINFO", {Reply::Bare(5, "busy")});
  // The scripted refusal (status 5, "busy") applies to the next TERMINFO only, and a null root
  // proves the tree loaded just before was discarded.
  EXPECT_FALSE(m_link->Terminfo(tree, 0));
  EXPECT_TRUE(m_log.Has('W', "Send TERMINFO failed\n")) << m_log.Dump();
  EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST_F(FirmwareTest, TermdirListsTheMachinesFiles) {
  StartConnected();
  // Backslashes and a size and time are checked on the first file; the '&' in the second file's
  // contents has to survive the XML the machine builds.
  m_machine->PutFile("\\tmp\\flash.bin", std::string(1234, 'x'), 900000000);
  m_machine->PutFile("log.tmp", "a & b");
  xml tree;
  ASSERT_TRUE(m_link->Termdir(tree, 0)) << m_log.Dump();
  tree.GoRoot();
  EXPECT_STREQ(tree.GetCurrentName(), "DIR");
  // Cd enters the first FILE child, expected to be the file put first.
  ASSERT_TRUE(tree.Cd("FILE"));
  EXPECT_EQ(Value(tree, "NAME"), "\\tmp\\flash.bin");
  EXPECT_EQ(Value(tree, "SIZE"), "1234");
  EXPECT_EQ(Value(tree, "TIME"), "900000000");
  EXPECT_TRUE(m_log.Has('I', "Termdir done OK\n"));
}

struct BadReply {
  const char* name;
  std::string verb;
  Reply reply;
  const char* warning;
};

TEST_F(FirmwareTest, BadRepliesFailTheQueries) {
  StartConnected();
  // The tags add 7 bytes, so tooLong totals 102361 bytes, one more than the 102360-byte reply that
  // LargestReplyThatFitsLoads still loads.
  std::string tooLong = "<R>" + std::string(102361 - 7, 'x') + "</R>";
  const BadReply cases[] = {
      {"lone status", "TERMINFO", Reply::Bare(0), "Buffer read error 0\n"},
      {"lone status to DIR", "DIR", Reply::Bare(0), "Buffer read error\n "},
      {"two top elements", "TERMINFO", Reply::Coded("<A>1</A><B>2</B>"), "Buffer load failed\n"},
      {"not XML", "DIR", Reply::Coded("00 OK"), "Buffer load failed\n"},
      {"one byte too long", "TERMINFO", Reply::Coded(tooLong), "Send TERMINFO failed\n"},
      {"refused", "DIR", Reply::Bare(3, "no"), "Send DIR failed\n"},
  };
  for (const BadReply& c : cases) {
    m_log.Reset();
    m_machine->ScriptReplies(c.verb, {c.reply});
    xml tree;
    // Cases are dispatched by verb: "DIR" goes to Termdir and every other verb goes to Terminfo.
    BOOL ok = c.verb == "DIR" ? m_link->Termdir(tree, 0) : m_link->Terminfo(tree, 0);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_TRUE(m_log.Has('W', c.warning)) << c.name << "\n" << m_log.Dump();
  }
}

TEST_F(FirmwareTest, LargestReplyThatFitsLoads) {
  // Over bulk pipes: 1706 data packets come faster than the link's limit for them.
  StartConnected({}, termsim::TransportKind::Bulk);
  // 102360 - 7 x's plus the 7 tag bytes give exactly 102360 bytes, the largest reply these tests
  // show loading.
  m_machine->ScriptReplies("TERMINFO", {Reply::Coded("<R>" + std::string(102360 - 7, 'x') + "</R>")});
  xml tree;
  EXPECT_TRUE(m_link->Terminfo(tree, 0)) << m_log.Dump();
  EXPECT_STREQ(tree.GetCurrentName(), "R");
}

TEST_F(FirmwareTest, VersionQueryFillsTheFourVersions) {
  termsim::FirmwareState state;
  state.versions = {"1.43 09.01.02.03:04.05", "1.42", "201", "202"};
  StartConnected(state);
  ASSERT_TRUE(m_link->GetVersionInfo()) << m_log.Dump();
  EXPECT_EQ(Text(m_link->Userversion), "1.43");
  // Only the number shows in Text, but the date-time after it in the user version string must
  // yield a nonzero build time.
  EXPECT_NE(m_link->Userversion.GetBuildTime(), 0);
  EXPECT_EQ(Text(m_link->Avrversion), "1.42");
  EXPECT_EQ(Text(m_link->Coreversion), "201");
  EXPECT_EQ(Text(m_link->SafeCoreversion), "202");
}

struct Gate {
  const char* name;
  std::string user, avr;
  std::vector<std::string> omitted;
  BOOL result;
  const char* warning;
  std::string safeCore;  // expected afterwards
};

TEST_F(FirmwareTest, SafeCoreVersionIsReadOnlyFromMachinesThatHaveIt) {
  StartConnected();
  // Per these rows, the safe core version is read only with user 1.30 and AVR 1.41; 1.29 or 1.40
  // give a warning, success and SafeCoreversion "0", while a qualifying machine that omits it
  // fails.
  const Gate gates[] = {
      {"user code 1.29", "1.29", "1.41", {}, TRUE, "Terminal does not support safecoreversion query\n", "0"},
      {"AVR 1.40", "1.30", "1.40", {}, TRUE, "Terminal does not support safecoreversion query\n", "0"},
      {"required from 1.30 and 1.41", "1.30", "1.41", {"SafeCoreversion"}, FALSE, "SafeCoreVersion parse error 1\n",
       "0"},
      {"read from 1.30 and 1.41", "1.30", "1.41", {}, TRUE, nullptr, "200"},
  };
  for (const Gate& g : gates) {
    m_log.Reset();
    // Edit changes the simulated firmware between rows on the same connection, so each row reuses
    // one link.
    m_firmware.Edit([&](termsim::FirmwareState& s) {
      s.versions.user = g.user;
      s.versions.avr = g.avr;
      s.omitted = g.omitted;
    });
    EXPECT_EQ(m_link->GetVersionInfo(), g.result) << g.name;
    if (g.warning) {
      EXPECT_TRUE(m_log.Has('W', g.warning)) << g.name << "\n" << m_log.Dump();
    }
    EXPECT_EQ(Text(m_link->SafeCoreversion), g.safeCore) << g.name;
  }
}

TEST_F(FirmwareTest, VersionsParsedBeforeAFailureKeepTheirNewValues) {
  StartConnected();
  ASSERT_TRUE(m_link->GetVersionInfo());
  m_firmware.Edit([](termsim::FirmwareState& s) {
    s.versions.user = "1.50";
    s.versions.avr = "bad";
    s.versions.core = "300";
  });
  // Parsing stops at the bad AVR version: user already reads 1.50, AVR keeps 1.41 from the first
  // call, and core is never reached, so it stays 200 although the firmware now says 300.
  EXPECT_FALSE(m_link->GetVersionInfo());
  EXPECT_TRUE(m_log.Has('W', "AvrVersion parse error 2 bad\n")) << m_log.Dump();
  EXPECT_EQ(Text(m_link->Userversion), "1.50");
  EXPECT_EQ(Text(m_link->Avrversion), "1.41");
  EXPECT_EQ(Text(m_link->Coreversion), "200");
}

TEST_F(FirmwareTest, SafeCoreMachineGetsItsFixedVersions) {
  StartConnected();
  ConnectToSafeCore();
  ASSERT_NE(m_link, nullptr);
  ASSERT_TRUE(m_link->IsSafeMode());

  xml tree;
  std::size_t before = m_machine->Commands().size();
  EXPECT_TRUE(m_link->GetVersionInfo(tree));
  // With a tree, a safe-mode link answers from fixed values and sends no command, shown by the
  // unchanged command count.
  EXPECT_EQ(m_machine->Commands().size(), before);
  EXPECT_TRUE(m_link->Userversion == Version("0.00"));
  EXPECT_TRUE(m_link->Avrversion == Version("1.40"));
  EXPECT_TRUE(m_link->Coreversion == Version("200"));

  // Asked without a tree it still sends "TERMINFO", which the safe core does not answer.
  EXPECT_FALSE(m_link->GetVersionInfo());
  EXPECT_TRUE(m_log.Has('W', "Terminfo failed\n"));
}

}  // namespace
