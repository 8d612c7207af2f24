// Traces end to end: the message or "Call stack info:" line, its line end, the outputs
// (debugger output, level files, the memory buffer) and the enabled levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "debug.h"
#include "debug_capture.h"
#include "platform/debug/process_info.h"
#include "support/scratch_dir.h"

namespace {

using namespace __dbg_util;
using debug_test::DebugCapture;
using test_support::ScratchDir;

// Restores level 0's options and removes any buffer or level file a test set up.
class TraceTest : public ::testing::Test {
 protected:
  // The fixture's destructor runs even when an ASSERT ends a test early, so settings one test
  // changes do not carry into the next.
  ~TraceTest() override {
    CDbgUtil::SetLevelOptions(0, kDefaultLevelOptions);
    CDbgUtil::SetLevelFile(0, nullptr, 0);
    CDbgUtil::SetMemoryBuffer(0, 0);
    int none = 0;
    CDbgUtil::SetEnabledLevels(&none, 0, MAX_SUPPORTED_TRACE_LEVEL);
  }
  DebugCapture m_capture;
};

TEST_F(TraceTest, CallStackInfoLineThenTheStack) {
  // Flags 3 with no message: the first piece is the prefix with "Call stack info:", and the stack
  // follows it.
  g_dbgUtil(__FILE__, __LINE__, 3).Trace();
  std::vector<std::string> pieces = m_capture.Pieces();
  ASSERT_GE(pieces.size(), 3u);
  // Hours, minutes and seconds, three digits, a point and three more, then a bracketed number of
  // at least five digits.
  EXPECT_TRUE(std::regex_match(pieces[0], std::regex(R"(\d\d:\d\d:\d\d:\d{3}\.\d{3} \[\d{5,}\] : Call stack info:\r\n)")))
      << pieces[0];
  std::vector<std::string> texts = debug_test::StackTexts(pieces, 1);
  ASSERT_FALSE(texts.empty());
  // The first text is this test's own function, because the tracer's frames were passed over; the
  // loop checks that none of its namespace is left.
  EXPECT_NE(texts[0].find("CallStackInfoLineThenTheStack"), std::string::npos) << texts[0];
  for (const std::string& text : texts) EXPECT_EQ(text.find("__dbg_util::"), std::string::npos) << text;
}

TEST_F(TraceTest, MessagesGetOneLineEnd) {
  struct Case {
    const char* message;
    DWORD flags;
    const char* ending;
  };
  // The cases show the two bits: 1 adds the prefix and 2 the line end. A "\n" becomes "\r\n", an
  // existing "\r\n" is not doubled, and without 2 the message is left as it is.
  const Case cases[] = {
      {"plain", 3, "plain\r\n"},
      {"unix\n", 3, "unix\r\n"},
      {"windows\r\n", 3, "windows\r\n"},
      {"kept as is", 1, "kept as is"},
  };
  for (const Case& c : cases) {
    m_capture.Clear();
    g_dbgUtil(__FILE__, __LINE__, c.flags).Trace("%s", c.message);
    std::string first = m_capture.Pieces().at(0);
    std::string ending = c.ending;
    ASSERT_GE(first.size(), ending.size());
    EXPECT_EQ(first.substr(first.size() - ending.size()), ending) << c.message;
    // For "plain\r\n" (7 characters) the " : " must begin 10 characters from the end, right where
    // the prefix stops.
    EXPECT_EQ(first.find(" : " + ending), first.size() - ending.size() - 3) << "prefix, then the message: " << first;
  }
}

TEST_F(TraceTest, WithoutThePrefixFlagTheMessageStandsAlone) {
  // Flag 2 alone: the line end is added, the prefix is not.
  g_dbgUtil(__FILE__, __LINE__, 2).Trace("value %d", 5);
  EXPECT_EQ(m_capture.Pieces().at(0), "value 5\r\n");
}

TEST_F(TraceTest, PercentSignsInThePrefixAreNotConversions) {
  // File and line only, so the prefix is just "name(line) : ", with no time and no thread.
  CDbgUtil::SetLevelOptions(0, TraceFileLine | TraceDbgOutput);
  // The file name reaches the output character for character, its % signs included.
  g_dbgUtil("dir%s%n%d/unit.cpp", 7, 3).Trace("value %d", 5);
  EXPECT_EQ(m_capture.Pieces().at(0), "dir%s%n%d/unit.cpp(7) : value 5\r\n");
}

TEST_F(TraceTest, LevelFileGetsTheTraceAndDebugOutputOnlyWhenAsked) {
  ScratchDir dir;
  std::string path = dir / "level0.txt";
  ScratchDir::Write(path, "older\n");
  ASSERT_TRUE(CDbgUtil::SetLevelFile(0, path.c_str(), 0));
  // Thread id only, without TraceDbgOutput: the file gets the text and nothing reaches the
  // capture.
  CDbgUtil::SetLevelOptions(0, TraceThreadId);
  g_dbgUtil(__FILE__, __LINE__, 3).Trace("to the file");
  std::string file = ScratchDir::Read(path);
  // rfind at position 0 asks whether the file starts with this: the old text stays, and the new
  // line follows it with its bracketed id.
  EXPECT_EQ(file.rfind("older\n[", 0), 0u) << "appended: " << file;
  EXPECT_NE(file.find("] : to the file\r\n"), std::string::npos);
  EXPECT_NE(file.find("LevelFileGetsTheTraceAndDebugOutputOnlyWhenAsked"), std::string::npos) << "the stack follows";
  EXPECT_TRUE(m_capture.Pieces().empty());
}

TEST_F(TraceTest, ReportLevelFileIsEmptiedWhenOpened) {
  ScratchDir dir;
  std::string path = dir / "report.txt";
  ScratchDir::Write(path, "an older report");
  // The report path is shared by every test, so it is saved here and put back before the checks.
  std::string saved = CDbgUtil::GetCrashReportPath();
  CDbgUtil::SetCrashReportPath(path.c_str());
  // Opening the crash-report file empties it once; the second write appends to it, giving "new
  // text" with nothing left of the older report.
  CDbgUtil::WriteToLevelFile(CRASH_REPORT_LEVEL, "new", 3);
  CDbgUtil::WriteToLevelFile(CRASH_REPORT_LEVEL, " text", 5);
  CDbgUtil::SetCrashReportPath(saved.c_str());
  EXPECT_EQ(ScratchDir::Read(path), "new text");
}

TEST_F(TraceTest, AReportFileThatIsALinkIsNotWrittenThrough) {
  ScratchDir dir;
  std::string target = dir / "elsewhere.txt";
  ScratchDir::Write(target, "precious");
  std::string path = dir / "CrashReport.txt";
  // The report path is a link to another file, and the writer must leave that file as it was.
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  std::string saved = CDbgUtil::GetCrashReportPath();
  CDbgUtil::SetCrashReportPath(path.c_str());
  CDbgUtil::WriteToLevelFile(CRASH_REPORT_LEVEL, "new", 3);
  CDbgUtil::SetCrashReportPath(saved.c_str());
  EXPECT_EQ(ScratchDir::Read(target), "precious") << "neither emptied nor written";
}

TEST_F(TraceTest, DisabledLevelWritesNothing) {
  int none = 0;
  // Level 0 is in neither of the first two lists, so both traces write nothing; only the list {2,
  // 0} lets "shown" through.
  CDbgUtil::SetEnabledLevels(&none, 0, -1);
  g_dbgUtil(__FILE__, __LINE__, 3).Trace("hidden");
  int only_two = 2;
  CDbgUtil::SetEnabledLevels(&only_two, 1, MAX_SUPPORTED_TRACE_LEVEL);
  g_dbgUtil(__FILE__, __LINE__, 3).Trace("hidden too");
  EXPECT_TRUE(m_capture.Pieces().empty());
  int zero_and_two[] = {2, 0};
  CDbgUtil::SetEnabledLevels(zero_and_two, 2, -1);
  g_dbgUtil(__FILE__, __LINE__, 3).Trace("shown");
  EXPECT_FALSE(m_capture.Pieces().empty());
}

TEST_F(TraceTest, MemoryBufferKeepsTextsUntilDumpedOldestFirst) {
  // 32 is the threshold, and the buffer leaves exactly MAX_TRACE_MSG_LEN above it, so a text that
  // starts at the threshold still fits.
  ASSERT_TRUE(CDbgUtil::SetMemoryBuffer(32 + MAX_TRACE_MSG_LEN, 32));
  CDbgUtil::SetLevelOptions(0, TraceDbgOutput | TraceMemBuffer);
  const std::string a(15, 'A'), b(15, 'B'), c(15, 'C'), d(7, 'D');
  // Each 15-character text takes 16 bytes, as the offsets show, so b ends where c begins at 32.
  CDbgUtil::Output(0, a.c_str());  // at 0
  CDbgUtil::Output(0, b.c_str());  // at 16
  CDbgUtil::Output(0, c.c_str());  // exactly at the threshold: written there, the next writer starts at 0
  CDbgUtil::Output(0, d.c_str());  // at 0, over the start of the first text
  EXPECT_TRUE(m_capture.Pieces().empty()) << "buffered, not written";
  // The dump writes the texts oldest first, b and c before d, which was written last.
  CDbgUtil::DumpMemoryBuffer(0);
  EXPECT_EQ(m_capture.Pieces(), (std::vector<std::string>{b, c, d})) << "the partly overwritten text is left out";
  m_capture.Clear();
  CDbgUtil::DumpMemoryBuffer(0);
  EXPECT_TRUE(m_capture.Pieces().empty()) << "the dump empties the buffer";
  CDbgUtil::DumpMemoryBuffer(7 + MAX_SUPPORTED_TRACE_LEVEL);  // not a level: reported, nothing else
  EXPECT_FALSE(CDbgUtil::SetMemoryBuffer(64, 32)) << "the buffer must exceed the threshold by a whole message";
}

TEST_F(TraceTest, PriorityBoostRestoresThePriority) {
  int before = GetThreadPriority(GetCurrentThread());
  {
    // The boost raises the thread's priority at once, and End puts the earlier priority back while
    // the object is still alive.
    CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    boost.End();
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before);
  }
  // Built with false, it leaves the priority unchanged.
  CThreadPriorityBoost idle(false, THREAD_PRIORITY_TIME_CRITICAL);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before);
}

}  // namespace
