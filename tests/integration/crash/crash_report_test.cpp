// End to end: a small program faults in a known function in each way; the report
// "CrashReport.txt" beside it names the exception, the registers, the faulting function and
// line first, the waiting second thread, and the computer; the program ends with exit code 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/opt_mount.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace {

using test_support::ScratchDir;

struct ProgramRun {
  int status = -1;
  std::string error_output;
};

// Runs the program copied into dir (or into dir/sub) with one argument, standard error to
// a file, and no display (the message then goes to standard error); in the folder start
// when one is given. With on_opt, dir is mounted on /opt and the copy run from there, as
// a program installed under /opt.
ProgramRun RunCopy(const ScratchDir& dir, const std::string& mode, const std::string& start = {},
                   const std::string& sub = {}, bool on_opt = false) {
  const std::string relative = sub.empty() ? "crash_program" : sub + "/crash_program";
  std::vector<std::string> command = {dir / relative, mode};
  if (on_opt) command = test_support::WithFolderOnOpt(dir.Path(), {"/opt/" + relative, mode});
  std::string error_path = dir / "stderr.txt";
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                          "ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=0:handle_abort=0"};
  std::vector<char*> env;
  for (std::string& entry : environment) env.push_back(entry.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!start.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  pid_t child = 0;
  ProgramRun run;
  if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), env.data()) == 0) waitpid(child, &run.status, 0);
  posix_spawn_file_actions_destroy(&actions);
  run.error_output = ScratchDir::Read(error_path);
  return run;
}

void CopyProgram(const ScratchDir& dir, const std::string& sub = {}) {
  if (!sub.empty()) std::filesystem::create_directories(dir / sub);
  std::filesystem::copy_file(CRASH_PROGRAM, dir / (sub.empty() ? "crash_program" : sub + "/crash_program"));
}

// The line of the program's source marked "fault: <mode>".
int FaultLine(const std::string& mode) {
  std::ifstream source(CRASH_PROGRAM_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number)
    if (line.find("// fault: " + mode) != std::string::npos) return number;
  return 0;
}

// The report's sections: its text split at each " -> " heading.
std::vector<std::string> Sections(const std::string& report) {
  std::vector<std::string> sections;
  std::size_t start = 0;
  for (std::size_t at = report.find("\r\n -> "); at != std::string::npos; at = report.find("\r\n -> ", at + 2)) {
    sections.push_back(report.substr(start, at + 2 - start));
    start = at + 2;
  }
  sections.push_back(report.substr(start));
  return sections;
}

// Where the faulting line must appear: on the first stack line (a fault's own frame), in
// the first stack section (an uncaught exception, below the runtime's frames), or nowhere
// (a stack overflow faults wherever the stack runs out).
enum class LineCheck { kFirstLine, kInSection, kNone };

struct Fault {
  const char* mode;
  const char* code;
  const char* function;
  LineCheck line;
};

class CrashReportTest : public ::testing::TestWithParam<Fault> {};

TEST_P(CrashReportTest, ReportNamesTheFaultAndEveryThread) {
  const Fault& fault = GetParam();
  ScratchDir dir;
  CopyProgram(dir);
  ScratchDir::Write(dir / "CrashReport.txt", "an older report that must go\r\n");
  ProgramRun run = RunCopy(dir, fault.mode);
  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.error_output;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_NE(run.error_output.find("Unexpected problem detected in the program \"crash_program\".\r\n\r\nSee the report file \"" +
                                  dir.Path() + "/CrashReport.txt\" for more info."),
            std::string::npos)
      << run.error_output;

  std::string report = ScratchDir::Read(dir / "CrashReport.txt");
  std::vector<std::string> sections = Sections(report);
  ASSERT_GE(sections.size(), 6u) << report;
  EXPECT_TRUE(std::regex_search(sections[0], std::regex(std::string("^Unhandled exception ") + fault.code +
                                                        R"( caught at address 0x[0-9A-F]{8,} in the thread \d+\.\r\n$)")))
      << sections[0];
  EXPECT_EQ(sections[1].rfind(" -> Registers:\r\n        RAX = 0x", 0), 0u) << sections[1];
  EXPECT_NE(sections[1].find("ES = 0x0, FS = 0x"), std::string::npos) << "ES as wide as it needs: " << sections[1];
  EXPECT_EQ(sections[2].rfind(" -> Last error: 0x", 0), 0u);
  const std::string& faulting = sections[3];
  EXPECT_EQ(faulting.rfind(" -> Call stack (thread ", 0), 0u);
  EXPECT_NE(faulting.find(fault.function), std::string::npos) << faulting;
  std::string place = "crash_program.cpp(" + std::to_string(FaultLine(fault.mode)) + ") : ";
  std::string first_line = faulting.substr(faulting.find("\r\n") + 2);
  first_line = first_line.substr(0, first_line.find("\r\n"));
  if (fault.line == LineCheck::kFirstLine) {
    EXPECT_NE(first_line.find(place), std::string::npos) << "the fault comes first: " << faulting;
  }
  if (fault.line == LineCheck::kInSection) {
    EXPECT_NE(faulting.find(place), std::string::npos) << faulting;
  }
  bool second_thread = false;
  for (std::size_t i = 4; i < sections.size(); ++i)
    second_thread |= sections[i].rfind(" -> Call stack (thread ", 0) == 0 &&
                     sections[i].find("SecondThreadWaits(int=60)") != std::string::npos;
  EXPECT_TRUE(second_thread) << report;
  EXPECT_NE(report.find(" -> Computer configuration:\r\n        OS type: Linux\r\n"), std::string::npos);
  EXPECT_EQ(report.find("an older report"), std::string::npos) << "the report file is emptied";
  EXPECT_EQ(report.find(" -> Additional information:"), std::string::npos);
  EXPECT_EQ(report.find(" -> Buffered traces:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashReportTest,
    ::testing::Values(Fault{"null-write", R"(0xC0000005 \(ACCESS_VIOLATION\))", "WriteThroughNull(int=42,const char*=0x", LineCheck::kFirstLine},
                      Fault{"divide", R"(0xC0000094 \(INT_DIVIDE_BY_ZERO\))", "DivideByZero(int=7)", LineCheck::kFirstLine},
                      Fault{"trap", R"(0x80000003 \(BREAKPOINT\))", "HitTrap()", LineCheck::kFirstLine},
                      Fault{"overflow", R"(0xC00000FD \(STACK_OVERFLOW\))", "Recurse(int=", LineCheck::kNone},
                      Fault{"exception", R"(0xE06D7363 \(UNKNOWN TYPE\))", "ThrowUncaught(int=3)", LineCheck::kInSection},
                      Fault{"thread-overflow", R"(0xC00000FD \(STACK_OVERFLOW\))", "Recurse(int=", LineCheck::kNone}),
    [](const ::testing::TestParamInfo<Fault>& info) {
      std::string name = info.param.mode;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// A program's folder that cannot take the report: it then goes to the folder the program
// started in, beside its log, and the message names it there.
TEST(CrashReportFileTest, ReportTheProgramsFolderCannotTakeGoesToTheStartFolder) {
  ScratchDir dir;
  ScratchDir start;
  CopyProgram(dir);
  std::filesystem::create_directory(dir / "CrashReport.txt");  // cannot be opened as a file, not even by root
  ProgramRun run = RunCopy(dir, "null-write", start.Path());
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_NE(run.error_output.find("See the report file \"" + start.Path() + "/CrashReport.txt\""), std::string::npos)
      << run.error_output;
  EXPECT_NE(ScratchDir::Read(start / "CrashReport.txt").find("WriteThroughNull(int=42"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "CrashReport.txt"));
}

// An installed program's folder (under /usr or /opt) is the system's: even where it
// could be written (root), the report goes to the start folder, beside the log.
TEST(CrashReportFileTest, ProgramInstalledUnderOptWritesItsReportInTheStartFolder) {
  if (!test_support::CanMountOnOpt()) GTEST_SKIP() << "this system makes no private mount namespace";
  ScratchDir dir;
  ScratchDir start;
  CopyProgram(dir, "tavelon/bin");
  ProgramRun run = RunCopy(dir, "null-write", start.Path(), "tavelon/bin", true);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.error_output;
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.error_output;
  EXPECT_NE(run.error_output.find("See the report file \"" + start.Path() + "/CrashReport.txt\""), std::string::npos)
      << run.error_output;
  EXPECT_NE(ScratchDir::Read(start / "CrashReport.txt").find("WriteThroughNull(int=42"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "tavelon/bin/CrashReport.txt"));
}

// A build folder that merely lies below a "usr" folder (~/work/usr/build) is no install:
// the report goes beside the program, as in any build folder.
TEST(CrashReportFileTest, ProgramInAFolderBelowAnotherUsrWritesItsReportBesideItself) {
  ScratchDir dir;
  ScratchDir start;
  CopyProgram(dir, "work/usr/build");
  ProgramRun run = RunCopy(dir, "null-write", start.Path(), "work/usr/build");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_NE(run.error_output.find("See the report file \"" + dir.Path() + "/work/usr/build/CrashReport.txt\""),
            std::string::npos)
      << run.error_output;
  EXPECT_NE(ScratchDir::Read(dir / "work/usr/build/CrashReport.txt").find("WriteThroughNull(int=42"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(start / "CrashReport.txt"));
}

// No folder can take the report: it goes to standard error, and the message names no file.
TEST(CrashReportFileTest, UnwritableReportGoesToStandardErrorAndTheMessageSaysSo) {
  ScratchDir dir;
  ScratchDir start;
  CopyProgram(dir);
  std::filesystem::create_directory(dir / "CrashReport.txt");
  std::filesystem::create_directory(start / "CrashReport.txt");
  ProgramRun run = RunCopy(dir, "null-write", start.Path());
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_NE(run.error_output.find("Unexpected problem detected in the program \"crash_program\".\r\n\r\nNo report file "
                                  "could be written: the report went to standard error."),
            std::string::npos)
      << run.error_output;
  EXPECT_EQ(run.error_output.find("See the report file"), std::string::npos) << run.error_output;
  std::size_t report = run.error_output.find("Unhandled exception 0xC0000005 (ACCESS_VIOLATION)");
  EXPECT_NE(report, std::string::npos) << run.error_output;
  EXPECT_NE(run.error_output.find("WriteThroughNull(int=42", report), std::string::npos) << run.error_output;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "CrashReport.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(start / "CrashReport.txt"));
}

TEST(CrashReportFileTest, ProgramWithoutFaultWritesNoReport) {
  ScratchDir dir;
  CopyProgram(dir);
  ProgramRun run = RunCopy(dir, "none");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "CrashReport.txt"));
}

}  // namespace
