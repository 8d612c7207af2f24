/*
 * Checks two pages through the page test host: the start page's hint control and the about page's
 * version fields. The about tests build their page lazily through the fixture, so they can read
 * the fields both before and after the first Show. A simulated machine, started partway through,
 * shows that the firmware field is asked for again at each Show. A coded "00" reply fills the
 * field, and any other reply puts the dashes back with exactly one "Command FIRMWARE failed"
 * warning per refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/pages/about/page_about.h"
#include "app/pages/start/page_start.h"
#include "app/resources/resource.h"
#include "common/version/program_version.h"
#include "platform/kits/html_text.h"
#include "platform/kits/xhtml_static.h"
#include "support/page_test_host.h"

namespace page_test {
namespace {

using termsim::Reply;

TEST_F(PageTest, StartHintIsTwoBulletedParagraphsWithAnEmptyLineBetween) {
  auto& page = CreatePage<Page_Start>("StartPage");
  Show(page);
  // The hint is found by control ID and its permanent wrapper is cast. A null result means the
  // control is not an XHTML static, and the ASSERT stops before GetRuns is called on it.
  auto* hint = dynamic_cast<CXHTMLStatic*>(CWnd::FromHandlePermanent(page.GetDlgItem(IDC_START_HINT)->GetSafeHwnd()));
  ASSERT_NE(hint, nullptr);
  // PlainText flattens the styled runs. The expected text is two paragraphs, each starting with
  // the same three-byte prefix and joined by "\n\n", which makes the empty line.
  EXPECT_EQ(platform::kits::PlainText(hint->GetRuns()),
            "\xE2\x80\xA2"
            "Do you want to use same parameters as last session ? - just click \"Card Distribution\"\n\n"
            "\xE2\x80\xA2"
            "Do you want to use same parameters and card distribution as last session - click \"Deal menu\"");
}

class AboutPageTest : public PageTest {
 protected:
  Page_About& Page() {
    // Created on first use only, so Firmware() and Program() can be read before any Show; later
    // calls return the same page.
    if (!m_page) m_page = &CreatePage<Page_About>("About");
    return *m_page;
  }
  CString Firmware() { return Text(Page(), IDC_ABOUT_FIRMWARE_VERSION); }
  CString Program() { return Text(Page(), IDC_ABOUT_PROGRAM_VERSION); }

  Page_About* m_page = nullptr;
};

TEST_F(AboutPageTest, WithoutAMachineShowsDashesAndTheProgramVersion) {
  EXPECT_STREQ(Firmware(), "--");
  EXPECT_STREQ(Program(), GetProgramVersionRaw());
  Show(Page());
  EXPECT_STREQ(Firmware(), "--");
  EXPECT_STREQ(Program(), GetProgramVersionRaw());
  // Without this check, the STREQ above would also pass if both the field and the program version
  // were empty.
  EXPECT_NE(std::string(Program()), "");
}

TEST_F(AboutPageTest, FirmwareIsAskedAtEveryShow) {
  Show(Page());
  EXPECT_STREQ(Firmware(), "--");
  Hide(Page());

  // A machine connected since: the next show fills the field in.
  termsim::Machine& machine = StartMachine();
  Show(Page());
  EXPECT_STREQ(Firmware(), "1.30 08.09.01.10:00.00");
  // Exactly one command reached the machine: the earlier Show ran before the machine existed, so
  // only this Show asked.
  EXPECT_EQ(machine.Commands(), (std::vector<std::string>{"FIRMWARE"}));
  Hide(Page());

  // Anything but code 0 puts the dashes back, and the log says what came instead.
  const std::pair<Reply, const char*> refusals[] = {
      {Reply::Coded("20 illigal communication with machine"),
       "Command FIRMWARE failed: the machine answered \"20 illigal communication with machine\"\n"},
      {Reply::Bare(0), "Command FIRMWARE failed: the machine answered with a bare status and no reply\n"},
      {Reply::Bare(20, "no"), "Command FIRMWARE failed: the machine answered with status 20 \"no\"\n"},
  };
  // Each refusal is scripted as the next FIRMWARE reply, and the log is reset so that only this
  // Show's warnings are counted.
  for (const auto& [reply, entry] : refusals) {
    machine.ScriptReplies("FIRMWARE", {reply});
    m_log.Reset();
    Show(Page());
    EXPECT_STREQ(Firmware(), "--");
    // The page's own entry; a failed exchange has the link's entries beside it.
    std::vector<std::string> failures;
    // The link logs its own warnings for a failed exchange, so only entries starting with the
    // page's prefix are compared.
    for (const std::string& w : m_log.Messages('W'))
      if (w.starts_with("Command FIRMWARE failed")) failures.push_back(w);
    EXPECT_EQ(failures, std::vector<std::string>{entry}) << m_log.Dump();
    Hide(Page());
  }
  // After the code "00" and its space, the rest of the reply is shown as it came, markup included:
  // "00 2.01 <b>beta</b>" shows "2.01 <b>beta</b>".
  machine.ScriptReplies("FIRMWARE", {Reply::Coded("00 2.01 <b>beta</b>")});
  Show(Page());
  EXPECT_STREQ(Firmware(), "2.01 <b>beta</b>");
  EXPECT_STREQ(Program(), GetProgramVersionRaw());
}

}  // namespace
}  // namespace page_test
