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
    bool unparsable;  // "Unparsable reply" logged
  };
  const Case cases[] = {
      {Reply::Coded("00 text"), 280, 0, "text", ReplyFormCoded, false},
      {Reply::Coded("40 YES"), 280, 40, "YES", ReplyFormCoded, false},
      {Reply::Coded("08 a"), 280, 8, "a", ReplyFormCoded, false},
      {Reply::Coded("07 \t "), 280, 7, "", ReplyFormCoded, false},
      {Reply::Coded("90 own code"), 280, 90, "own code", ReplyFormCoded, false},
      {Reply::Coded("1 x"), 280, 90, "1 x", ReplyFormUncoded, true},
      // A bare success status: 90 with no text, which the split page counts as accepted.
      {Reply::Bare(0), 280, 90, "", ReplyFormBareStatus, false},
      // Data replies that read as no text at all are still no bare status.
      {Reply::Coded(""), 280, 90, "", ReplyFormUncoded, true},
      {Reply::Coded(std::string("\0" "00 OK", 6)), 280, 90, "", ReplyFormUncoded, true},
      // A failed exchange: 90 with the preset text.
      {Reply::Bare(5, "refused"), 280, 90, "Test return", ReplyFormNone, false},
      {Reply::Silent(), 280, 90, "Test return", ReplyFormNone, false},
      {Reply::Coded(std::string(241, '1')), 280, 90, "Test return", ReplyFormNone, false},  // more than the buffer takes
      {Reply::Coded("00 " + std::string(237, 'f')), 240, 90, "00 " + std::string(236, 'f'), ReplyFormUncoded,
       false},  // no room for the NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m_log.Clear();
    m_machines.front()->ScriptReplies("Q", {c.reply});
    std::vector<char> buffer(c.size, 'z');
    ReplyForm form = static_cast<ReplyForm>(77);
    EXPECT_EQ(SendTerminalCommand("Q", buffer.data(), c.size, &form), c.code);
    EXPECT_EQ(std::string(buffer.data(), strnlen(buffer.data(), c.size)), c.text);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(m_log.Has('W', "Unparsable reply"), c.unparsable);
  }
  EXPECT_TRUE(m_log.Has('W', "Buffer too small"));
  g_pTerminal = nullptr;
  char buffer[280];
  ReplyForm form = ReplyFormCoded;
  EXPECT_EQ(SendTerminalCommand("STAT", buffer, sizeof buffer, &form), ReplyNoDevice);
  EXPECT_STREQ(buffer, "Test return");
  EXPECT_EQ(form, ReplyFormNone);
}

}  // namespace
