// One instance at a time, and deal files from the command line: a file given at start is
// loaded as if chosen with "Load file"; a second start (the real program, as a process of
// its own) hands its file to the running instance and ends; a socket folder that cannot
// be used is a warning entry, and the program goes on without the channel.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/afx/afx_app.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyName = "team-close deals.bri";  // a blank, and "-close" in a word
constexpr int kSampleDeals = 3;

void CopySample(const std::string& folder) {
  fs::create_directories(folder);
  fs::copy_file(SamplePath("sample.bri"), folder + "/" + kCopyName, fs::copy_options::overwrite_existing);
}

bool MainWindowIconic(Program& p) {
  bool iconic = false;
  p.OnProgramThread([&] { iconic = IsIconic(AfxGetMainWnd()->GetSafeHwnd()); });
  return iconic;
}

void MinimiseMainWindow(Program& p) {
  p.OnProgramThread([] { ShowWindow(AfxGetMainWnd()->GetSafeHwnd(), SW_MINIMIZE); });
  ASSERT_TRUE(MainWindowIconic(p));
}

std::string FileInfo(Program& p) { return p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_INFO); }

TEST(ProgramDealFileArgument, FileGivenAtStartIsLoadedAsIfChosenWithLoadFile) {
  ProgramOptions options;
  // The remembered file is gone and its range does not matter to a new choice.
  options.settings = {{"CardDistribution", "Filename", std::string("/nowhere/gone.bri")},
                      {"CardDistribution", "StartDeal", 2},
                      {"CardDistribution", "NumberOfDeal", 2}};
  options.prepare = [](const std::string& scratch) { CopySample(scratch + "/cwd/deals"); };
  options.arguments = {"-console", std::string("deals/") + kCopyName};
  RunScenario(options, [](Program& p) {
    const std::string path = p.Scratch() + "/cwd/deals/" + kCopyName;
    // A machine is found, which alone would leave the start page shown.
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
    EXPECT_TRUE(p.Checked(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION));
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), path);
    EXPECT_EQ(FileInfo(p), "File contains 3 deals");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_START_DEAL), "1");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS), std::to_string(kSampleDeals));
    EXPECT_TRUE(WaitForMachine(p));
    EXPECT_TRUE(p.Running()) << "the file's name is no \"-close\"";
    EXPECT_EQ(p.LogText().find("No console mode"), std::string::npos) << "\"-console\" still counts";
    // The deal menu finds it as it finds a file chosen on the page.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    EXPECT_EQ(p.SettingString("CardDistribution", "Filename"), path);
    EXPECT_EQ(p.SettingNumber("CardDistribution", "NumberOfDeal"), static_cast<DWORD>(kSampleDeals));
  });
}

TEST(ProgramSingleInstance, SecondStartHandsItsDealFileToTheRunningInstanceAndEnds) {
  ProgramOptions options;
  options.prepare = [](const std::string& scratch) { CopySample(scratch + "/other"); };
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    ASSERT_TRUE(p.PageShown(IDD_PAGE_START));

    // A file that cannot be read gets what a bad choice with "Load file" gets.
    MinimiseMainWindow(p);
    ASSERT_EQ(SecondStart(p, {"missing.bri"}), 0);
    ASSERT_TRUE(p.WaitUntil([&] { return FileInfo(p) == "Format error in file"; }, "the bad file tried"));
    EXPECT_TRUE(p.PageShown(IDD_PAGE_CARD_DISTRIBUTION));
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), p.Scratch() + "/other/missing.bri");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS));
    EXPECT_FALSE(MainWindowIconic(p)) << "the running instance comes to the front";

    // A good one, by a name relative to the second start's folder.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    MinimiseMainWindow(p);
    ASSERT_EQ(SecondStart(p, {kCopyName}), 0);
    ASSERT_TRUE(p.WaitUntil([&] { return FileInfo(p) == "File contains 3 deals"; }, "the file loaded"));
    EXPECT_TRUE(p.PageShown(IDD_PAGE_CARD_DISTRIBUTION));
    EXPECT_FALSE(p.PageShown(IDD_PAGE_ABOUT));
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), p.Scratch() + "/other/" + kCopyName);
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS), std::to_string(kSampleDeals));
    EXPECT_FALSE(MainWindowIconic(p));

    // Without a file the running instance only comes to the front.
    MinimiseMainWindow(p);
    ASSERT_EQ(SecondStart(p, {}), 0);
    EXPECT_TRUE(p.WaitUntil([&] { return !MainWindowIconic(p); }, "brought to the front"));
    EXPECT_EQ(FileInfo(p), "File contains 3 deals");
    EXPECT_TRUE(p.Running());
  });
}

TEST(ProgramSingleInstance, RefusedSocketFolderIsAWarningAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const std::string& pipes)> spoil;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"open to others", [](const std::string& pipes) { ::chmod(pipes.c_str(), 0755); },
       "open to other users, mode 0755"},
      {"a symbolic link",
       [](const std::string& pipes) {
         fs::rename(pipes, pipes + "-real");
         fs::create_directory_symlink(pipes + "-real", pipes);
       },
       "a symbolic link"},
  };
  if (::geteuid() == 0) {
    cases.push_back({"another user's",
                     [](const std::string& pipes) { ASSERT_EQ(::chown(pipes.c_str(), 4242, 4242), 0); },
                     "owned by user 4242"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramOptions options;
    options.prepare = [&](const std::string& scratch) { c.spoil(scratch + "/pipes"); };
    RunScenario(options, [&](Program& p) {
      ASSERT_TRUE(WaitForMachine(p));
      const std::string warning =
          "Socket folder " + p.Scratch() + "/pipes refused (" + c.reason + "): no single-instance check";
      const std::string log = p.LogText();
      EXPECT_NE(log.find(warning), std::string::npos) << "no \"" << warning << "\" in the log";
      EXPECT_TRUE(p.Running());
    });
  }
}

}  // namespace
}  // namespace program_test
