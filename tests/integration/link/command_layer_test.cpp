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
  };
  const Case cases[] = {
      {Reply::Coded("00 text"), 280, 0, "text"},
      {Reply::Coded("40 YES"), 280, 40, "YES"},
      {Reply::Coded("08 a"), 280, 8, "a"},
      {Reply::Coded("07 \t "), 280, 7, ""},
      {Reply::Coded("1 x"), 280, 90, "1 x"},
      // A bare success status: 90 with no text, which the split page counts as accepted.
      {Reply::Bare(0), 280, 90, ""},
      // A failed exchange: 90 with the preset text.
      {Reply::Bare(5, "refused"), 280, 90, "Test return"},
      {Reply::Silent(), 280, 90, "Test return"},
      {Reply::Coded(std::string(241, '1')), 280, 90, "Test return"},  // more than the buffer takes
      {Reply::Coded("00 " + std::string(237, 'f')), 240, 90, "00 " + std::string(236, 'f')},  // no room for the NUL
  };
  for (const Case& c : cases) {
    m_machines.front()->ScriptReplies("Q", {c.reply});
    std::vector<char> buffer(c.size, 'z');
    EXPECT_EQ(SendTerminalCommand("Q", buffer.data(), c.size), c.code) << c.text;
    EXPECT_EQ(std::string(buffer.data(), strnlen(buffer.data(), c.size)), c.text);
  }
  EXPECT_TRUE(m_log.Has('W', "Buffer too small"));
  EXPECT_TRUE(m_log.Has('W', "Unparsable reply"));
  g_pTerminal = nullptr;
  char buffer[280];
  EXPECT_EQ(SendTerminalCommand("STAT", buffer, sizeof buffer), ReplyNoDevice);
  EXPECT_STREQ(buffer, "Test return");
}

}  // namespace
