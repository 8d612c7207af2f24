// What the machine says reaches the log whole and on the lines it belongs to: a long SORT
// leaves the reason of its refusal the room it needs, a STAT reply that holds a line end
// starts no line of its own, and a STAT refused by a status packet names its code and text.
#include <sstream>

#include "scenario_steps.h"

namespace program_test {
namespace {

using termsim::Reply;

constexpr char kSortRefusal[] = "20 Illegal sort string: pocket 3 holds 14 cards";

TEST(ProgramReplyLog, TheMachinesWordsKeepTheirRoomAndTheirLine) {
  ProgramOptions options;
  options.dealer = [](termsim::DealerState& dealer) { dealer.sort_busy_polls = 2; };
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));

    // Mid-sort, a busy answer with a line of its own in it.
    p.Machine().ScriptReplies("STAT", {Reply::Coded("01 Busy\nFORGED")});
    EXPECT_EQ(DealNext(p), "Done sorting this deal");
    const std::string log = p.LogText();
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("FORGED", 0), 0u) << log;
    EXPECT_NE(log.find(" Busy\\x0AFORGED\n"), std::string::npos) << log;

    // A refused SORT: its 52 digits are shortened, the machine's reason is kept whole.
    p.Machine().ScriptReplies("SORT", {Reply::Coded(kSortRefusal)});
    p.ExpectBox({"Tavelon", "Error sending sort command"});
    const std::size_t sorts = p.Commands("SORT ").size();
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "sort refused"));
    ASSERT_EQ(p.Commands("SORT ").size(), sorts + 1);
    const std::string sort = p.Commands("SORT ").back();
    EXPECT_TRUE(LogHasWarning(p, "Command " + sort.substr(0, 13) + "\u2026 failed: the machine answered \"" +
                                     kSortRefusal + "\""))
        << p.LogText();

    // A STAT refused by a status packet.
    p.Machine().ScriptReplies("STAT", {Reply::Bare(25, "Jam")});
    p.ExpectBox({"Tavelon", "Sort failed"});
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 2; }, "sort failed"));
    EXPECT_TRUE(LogHasWarning(p, "Command STAT failed: the machine answered with status 25 \"Jam\"")) << p.LogText();
  });
}

}  // namespace
}  // namespace program_test
