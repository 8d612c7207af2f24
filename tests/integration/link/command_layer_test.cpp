// The terminal command layer over a real connection: the reply codes the pages see.
#include <gmock/gmock.h>

#include "app/terminal/terminal_command.h"
#include "link_fixture.h"

using termsim::Reply;

namespace {

class CommandLayerTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_NE(StartConnected(termsim::TransportKind::Hid), nullptr);
    g_pTerminal = m_link;
  }
  void TearDown() override {
    g_pTerminal = nullptr;
    LinkTest::TearDown();
  }
};

TEST_F(CommandLayerTest, RepliesBecomeCodesAndTexts) {
  struct Case {
    Reply reply;
    unsigned size;
    int code;
    std::string text;
    ReplyForm form;
    bool unparsable;      // "Unparsable reply" logged
    std::string bytes;    // the reply as it came
    std::string said{};   // a refusal's status text, or the fault
    int status = 0;
    bool filled = false;
  };
  const std::string nul("\0" "00 OK", 6);
  const Case cases[] = {
      {Reply::Coded("00 text"), 280, 0, "text", ReplyFormCoded, false, "00 text"},
      {Reply::Coded("40 YES"), 280, 40, "YES", ReplyFormCoded, false, "40 YES"},
      {Reply::Coded("08 a"), 280, 8, "a", ReplyFormCoded, false, "08 a"},
      {Reply::Coded("07 \t "), 280, 7, "", ReplyFormCoded, false, "07 \t "},
      {Reply::Coded("90 own code"), 280, 90, "own code", ReplyFormCoded, false, "90 own code"},
      {Reply::Coded("1 x"), 280, 90, "1 x", ReplyFormUncoded, true, "1 x"},
      // A bare success status: 90 with no text, which the split page counts as accepted.
      {Reply::Bare(0), 280, 90, "", ReplyFormBareStatus, false, ""},
      // Data replies that read as no text at all are still no bare status; their bytes
      // tell them apart.
      {Reply::Coded(""), 280, 90, "", ReplyFormUncoded, true, ""},
      {Reply::Coded(nul), 280, 90, "", ReplyFormUncoded, true, nul},
      // A failed exchange: 90 with the preset text, and what the link knows of it.
      {Reply::Bare(5, "refused"), 280, 90, "Test return", ReplyFormRefused, false, "", "refused", 5},
      {Reply::Silent(), 280, 90, "Test return", ReplyFormNone, false, ""},
      {Reply::Coded(std::string(241, '1')), 280, 90, "Test return", ReplyFormFaulty, false, "",
       "241 bytes in 5 packets announced, more than the 280-byte buffer takes"},
      // No room for the NUL: the text is cut, the reply keeps its code.
      {Reply::Coded("20 " + std::string(237, 'f')), 240, 90, "20 " + std::string(236, 'f'), ReplyFormCoded, false,
       "20 " + std::string(237, 'f'), "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m_log.Clear();
    m_machines.front()->ScriptReplies("Q", {c.reply});
    std::vector<char> buffer(c.size, 'z');
    MachineAnswer answer{static_cast<ReplyForm>(77), "stale", true, 77, "stale"};
    EXPECT_EQ(SendTerminalCommand("Q", buffer.data(), c.size, &answer), c.code);
    EXPECT_EQ(std::string(buffer.data(), strnlen(buffer.data(), c.size)), c.text);
    EXPECT_EQ(answer.form, c.form);
    EXPECT_EQ(answer.bytes, c.bytes);
    EXPECT_EQ(answer.text, c.said);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.filled, c.filled);
    EXPECT_EQ(m_log.Has('W', "Unparsable reply"), c.unparsable);
  }
  EXPECT_TRUE(m_log.Has('W', "Buffer too small"));
  // A failed exchange names a long command shortened, as a refusal's warning does.
  m_log.Clear();
  const std::string sort = "SORT " + std::string(52, '1');
  m_machines.front()->ScriptReplies("SORT", {Reply::Silent()});
  char reply[280];
  EXPECT_EQ(SendTerminalCommand(sort.c_str(), reply, sizeof reply), ReplyUsbError);
  EXPECT_TRUE(m_log.Has('W', "Error sending command SORT 11111111\u2026\n"));
  EXPECT_FALSE(m_log.Has('W', sort));
  g_pTerminal = nullptr;
  char buffer[280];
  MachineAnswer answer{ReplyFormCoded};
  EXPECT_EQ(SendTerminalCommand("STAT", buffer, sizeof buffer, &answer), ReplyNoDevice);
  EXPECT_STREQ(buffer, "Test return");
  EXPECT_EQ(answer.form, ReplyFormNone);
}

}  // namespace
