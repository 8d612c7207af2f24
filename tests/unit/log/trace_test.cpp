/*
 * Checks the trace ring behind LOG_T and the dump that LogDumpTrace makes of it. Trace statements
 * go into the ring, not the file. A dump writes the calling thread's entries to the log as tab-led
 * lines and empties the ring. It writes the records from LowLevelTrace either to a named file,
 * which it replaces, or to the log file. Some tests read the ring directly through the ForTest
 * calls, and ask the kernel through mincore how much of its storage is resident, to show that an
 * emptied ring gives its memory back.
 */
#include "common/log/trace.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/log/logentry.h"
#include "log_fixture.h"

namespace {

using test_support::ScratchDir;
using Trace = LogTest;

// The dumped trace lines of the log file (they start with a tab).
std::string DumpedLines(const std::string& text) {
  std::string dumped;
  for (const std::string& line : LogTest::Lines(text)) {
    if (!line.empty() && line[0] == '\t') dumped += line + "\n";
  }
  return dumped;
}

TEST_F(Trace, RingTakesTraceStatementsOnlyWhileOnAndNotFrozen) {
  LogSetThreadName("Main");
  ASSERT_EQ(LogInit(16), 16u);
  // Flag 0x1 turns the ring on and 0x4 freezes it; only the statement made with 0x1 set and 0x4
  // clear is kept.
  LogSetFlags(0, 0x1);
  LOG_T("ring off\n");
  LogSetFlags(0x1 | 0x4, 0x1 | 0x4);
  LOG_T("frozen\n");
  LogSetFlags(0, 0x4);
  LOG_T("kept\n");
  // With nullptr as the name, the low-level records go to the log file too.
  LogDumpTrace(0, nullptr);
  std::string dumped = DumpedLines(FileText());
  EXPECT_EQ(dumped.find("ring off"), std::string::npos);
  EXPECT_EQ(dumped.find("frozen"), std::string::npos);
  EXPECT_NE(dumped.find("kept\n"), std::string::npos);
  // A dumped line holds a tab, the thread name padded to ten, a ten-digit number, the file, the
  // line and the message.
  EXPECT_TRUE(std::regex_search(dumped, std::regex("\tMain       \\d{10} +trace_test\\. +\\d+ kept\n"))) << dumped;
  EXPECT_NE(console.find(platform::kernel::ConsoleColourSequence(12) + "\tMain"), std::string::npos) << "in bright red";
}

TEST_F(Trace, ADumpedEntryIsOneLineWhateverItsTextHolds) {
  ASSERT_EQ(LogInit(16), 16u);
  // The inner line feed must be escaped in the dump just as in the log.
  LOG_T("Reply %s\n", "01 Busy\nFORGED");
  LogDumpTrace(0, nullptr);
  const std::string text = FileText();
  EXPECT_EQ(text.find("\nFORGED"), std::string::npos) << text;
  EXPECT_NE(DumpedLines(text).find(" Reply 01 Busy\\x0AFORGED\n"), std::string::npos) << text;
}

TEST_F(Trace, DumpEmptiesTheRingAndShowsOnlyTheCallingThread) {
  ASSERT_EQ(LogInit(16), 16u);
  LOG_T("mine\n");
  // Traced by another thread, so it must not show in this thread's dump.
  std::thread([] { LOG_T("theirs\n"); }).join();
  LogDumpTrace(0, nullptr);
  std::string first = FileText();
  EXPECT_NE(DumpedLines(first).find("mine"), std::string::npos);
  EXPECT_EQ(DumpedLines(first).find("theirs"), std::string::npos);
  for (const char* statement : {"Dumping tracelog", "Dumping tracelog done", "Dumping lowlevel tracelog",
                                "Dumping lowlevel tracelog done"}) {
    EXPECT_NE(first.find(std::string(statement) + "\n"), std::string::npos) << statement;
  }
  // The first dump emptied the ring, so the second adds no tab-led lines.
  LogDumpTrace(0, nullptr);
  EXPECT_EQ(DumpedLines(FileText()), DumpedLines(first)) << "a second dump shows nothing new";
}

TEST_F(Trace, LowLevelRecordsGoToANamedFileWhichIsReplaced) {
  ASSERT_EQ(LogInit(16), 16u);
  std::string named = dir / "test.txt";
  ScratchDir::Write(named, "old contents\n");
  // Even with no low-level records, the named file is replaced and its old contents are gone.
  LogDumpTrace(0, WindowsPath(named).c_str());
  EXPECT_EQ(ScratchDir::Read(named), "") << "no records: an empty file";

  // A 40-character name is cut to 31 characters in the record.
  LowLevelTrace(std::string(40, 'L').c_str(), 42);
  LowLevelTrace("second", 7);
  // Trace statements go to the log, not to the named file, so the named file holds only the two
  // records.
  LOG_T("not in the named file\n");
  LogDumpTrace(0, named.c_str());
  std::vector<std::string> lines = Lines(ScratchDir::Read(named));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(", " + std::string(31, 'L') + ":42"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find(std::string(32, 'L')), std::string::npos);
  EXPECT_EQ(lines[0].substr(0, 2), "\t ");
  EXPECT_NE(lines[1].find(", second:7"), std::string::npos);
}

TEST_F(Trace, ALinkUnderTheDumpsNameIsNotWrittenThrough) {
  ASSERT_EQ(LogInit(16), 16u);
  const std::string target = dir / "elsewhere.txt";
  ScratchDir::Write(target, "precious");
  // The named file is a link to a file that must stay as it is.
  ASSERT_EQ(::symlink(target.c_str(), (dir / "test.txt").c_str()), 0);
  LowLevelTrace("record", 1);
  LOG_T("still dumped\n");
  // The link is refused with a warning in the log, and the trace entries are still dumped there.
  LogDumpTrace(0, (dir / "test.txt").c_str());
  EXPECT_EQ(ScratchDir::Read(target), "precious");
  std::string text = FileText();
  EXPECT_NE(text.find("test.txt is a symbolic link, not opened\n"), std::string::npos) << text;
  EXPECT_NE(DumpedLines(text).find("still dumped"), std::string::npos);
}

TEST_F(Trace, LowLevelRecordsWithoutANameAreAppendedToTheLogFile) {
  ASSERT_EQ(LogInit(16), 16u);
  // Without a name, the low-level records land in the log file as ", name:value" lines.
  LowLevelTrace("value", 3);
  LogDumpTrace(0, nullptr);
  EXPECT_NE(FileText().find(", value:3\n"), std::string::npos);
}

TEST_F(Trace, DumpWithoutALogFileCreatesNoFile) {
  LogSetFileName((dir / "never.txt").c_str());
  LowLevelTrace("value", 3);
  // The log was never started, so the dump this critical statement makes goes to the console and
  // creates no file.
  LOG_C("critical before the log was started\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "never.txt"));
  EXPECT_NE(console.find("Dumping lowlevel tracelog done"), std::string::npos);
}

TEST_F(Trace, UnopenableNamedFileLosesOnlyTheLowLevelPart) {
  ASSERT_EQ(LogInit(16), 16u);
  LOG_T("still dumped\n");
  // Only the low-level part meant for that file is lost; the trace entries still reach the log.
  LogDumpTrace(0, (dir / "no/such/test.txt").c_str());
  std::string text = FileText();
  EXPECT_NE(text.find("Could not open "), std::string::npos);
  EXPECT_NE(DumpedLines(text).find("still dumped"), std::string::npos);
}

// Slots of the ring written by the statements: the newest 65535 entries are kept.
constexpr int kRingEntries = 65535;

void FillRing(int count) {
  for (int i = 0; i < count; ++i) LOG_T("entry %d\n", i);
}

// Bytes of the ring's storage that are resident in memory.
std::size_t ResidentRingBytes() {
  // Rounds the start down to a page and counts every page that touches the storage; mincore sets
  // bit 0 of a page's byte when the page is resident. With 4096-byte pages, a start of 0x1010 and
  // a size of 8192, first is 0x1000, the length is 8208 and the vector has 3 entries.
  std::size_t size = 0;
  auto start = reinterpret_cast<std::uintptr_t>(TraceRingStorageForTest(&size));
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = start / page * page;
  std::vector<unsigned char> resident((start + size - first + page - 1) / page);
  // On failure, SIZE_MAX makes the later at-most check fail.
  if (::mincore(reinterpret_cast<void*>(first), start + size - first, resident.data()) != 0) return SIZE_MAX;
  return static_cast<std::size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; })) *
         page;
}

TEST_F(Trace, RingHoldsTheNewest65535Entries) {
  ASSERT_EQ(LogInit(16), 16u);
  // Empties the ring of LogInit's own entries.
  LogDumpTrace(0, nullptr);  // starts from an empty ring
  // Counts the lines already dumped, so the erase below leaves only the new dump's lines.
  const std::size_t earlier = Lines(DumpedLines(FileText())).size();
  // 65536 entries overwrite entry 0, leaving entry 1 to entry 65535.
  FillRing(kRingEntries + 1);
  LogDumpTrace(0, nullptr);
  std::vector<std::string> dumped = Lines(DumpedLines(FileText()));
  dumped.erase(dumped.begin(), dumped.begin() + static_cast<std::ptrdiff_t>(earlier));
  ASSERT_EQ(dumped.size(), static_cast<std::size_t>(kRingEntries));
  EXPECT_TRUE(dumped.front().ends_with(" entry 1")) << dumped.front();
  EXPECT_TRUE(dumped.back().ends_with(" entry 65535")) << dumped.back();
}

TEST_F(Trace, AnEmptiedRingGivesItsMemoryBack) {
  // The storage of 65536 entries.
  constexpr std::size_t kFullRing = 65536 * sizeof(t_logentry);
  struct Case {
    const char* name;
    void (*empty)();
  };
  // A stop followed by a start is a second way of emptying the ring.
  const Case cases[] = {
      {"dump", [] { LogDumpTrace(0, nullptr); }},
      {"reopen", [] {
         LogInit(256);
         LogInit(16);
       }},
  };
  ASSERT_EQ(LogInit(16), 16u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillRing(kRingEntries);
    // A full ring must be resident, with a slack of two pages.
    EXPECT_GE(ResidentRingBytes(), kFullRing - 2 * 4096);
    c.empty();
    // After emptying, at most four pages may stay resident.
    EXPECT_LE(ResidentRingBytes(), std::size_t{4} * 4096) << "only what was written since";
    console.clear();
  }
}

TEST_F(Trace, ReopenEmptiesTheRingAndTracingGoesOnAfterIt) {
  LogSetMaxSize(1u << 20);
  ASSERT_EQ(LogInit(16), 16u);
  LOG_I("first write reopens\n");
  LOG_T("before the next reopen\n");
  // Past five seconds, so the next statement reopens the file, and the reopen empties the ring.
  platform::clock::Advance(5001);
  LOG_I("reopen\n");
  LOG_T("after the reopen\n");
  LogDumpTrace(0, nullptr);
  std::string dumped = DumpedLines(FileText());
  EXPECT_EQ(dumped.find("before the next reopen"), std::string::npos);
  EXPECT_NE(dumped.find("after the reopen"), std::string::npos);
}

TEST_F(Trace, ATraceStatementDoesNotWaitForAWriterHoldingTheLog) {
  ASSERT_EQ(LogInit(16), 16u);
  const std::size_t before = TraceRingCountForTest();  // LogInit's own
  std::promise<void> holding;
  std::promise<void> traced;
  std::thread writer([&] {
    LogLock('I', __LINE__, __FILE__);  // holds the log until its message is written
    holding.set_value();
    traced.get_future().wait();
    LogPrintf("writer done\n");
  });
  holding.get_future().wait();
  // Traced while the writer holds the log's lock; it must be recorded without waiting for it.
  LOG_T("traced meanwhile\n");
  traced.set_value();
  writer.join();
  ASSERT_EQ(TraceRingCountForTest(), before + 1) << "the trace statement was dropped";
  EXPECT_STREQ(TraceRingEntriesForTest(before, 1)[0].msg, "traced meanwhile\n");
  EXPECT_NE(FileText().find("writer done"), std::string::npos);
}

TEST_F(Trace, StatementsOfManyThreadsEachKeepTheirEntryWhole) {
  ASSERT_EQ(LogInit(16), 16u);
  constexpr int kThreads = 4;
  constexpr int kEach = 3000;
  const std::size_t before = TraceRingCountForTest();  // LogInit's own
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) LOG_T("thread %d entry %d of a longer message\n", t, i);
    });
  }
  for (int i = 0; i < 200; ++i) LOG_I("log line %d\n", i);  // the log's own lock meanwhile
  for (std::thread& thread : threads) thread.join();
  // 12000 entries, well under the ring's 65535, so none is overwritten.
  ASSERT_EQ(TraceRingCountForTest(), before + kThreads * kEach);
  std::vector<int> next(kThreads, 0);
  for (const t_logentry& entry : TraceRingEntriesForTest(before, kThreads * kEach)) {
    int t = -1;
    int i = -1;
    // An entry torn by another thread would fail to parse or give wrong numbers.
    ASSERT_EQ(std::sscanf(entry.msg, "thread %d entry %d of a longer message\n", &t, &i), 2) << entry.msg;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, next[t]++) << "each thread's entries in the order written";
  }
}

}  // namespace
