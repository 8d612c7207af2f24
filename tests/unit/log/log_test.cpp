/*
 * Drives the whole log through its public calls and macros and checks what lands in the file, on
 * the captured console and on standard output and error. Each test starts from the fixture's reset
 * log, usually starts it with LogInit(16), writes statements and reads the file back, splitting
 * lines into columns with the fixture's Parse. Time moves only through platform::clock::Advance
 * unless a test sets a clock rate; that is how the five-second reopen, the trim at a reopen and
 * lock timeouts are reached. Covered are the columns of a statement, escaping, trace and skip
 * types, the start and stop states, refusal of symbolic links, the queue limit, thread hooks, hex
 * dumps, concurrency and critical entries.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/log/critical_trace_hook.h"
#include "common/log/logentry.h"
#include "log_fixture.h"
#include "platform/kernel/files.h"
#include "platform/kernel/thread.h"

namespace {

using test_support::ScratchDir;

// Compares whole elements, so a message only counts when it matches exactly, not as a substring.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(LogTest, StatementWritesOneLineWithItsOwnColumns) {
  LogSetThreadName("Main");
  // LogInit returns the state it leaves the log in: 16 once the file is open.
  ASSERT_EQ(LogInit(16), 16u);
  // Taken on the line before, so it names the LOG_W line that the line column must show.
  const int line = __LINE__ + 1;
  LOG_W("Ping failed %u\n", 7u);
  Line parsed;
  std::vector<std::string> lines = Lines(FileText());
  auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find("Ping failed") != std::string::npos; });
  ASSERT_NE(it, lines.end());
  ASSERT_TRUE(Parse(*it, &parsed)) << *it;
  EXPECT_EQ(parsed.thread, "Main");
  EXPECT_EQ(parsed.type, "W");
  EXPECT_EQ(parsed.file, "log_test.cp") << "the file name is cut to 11 characters";
  EXPECT_EQ(parsed.line, line);
  EXPECT_EQ(parsed.msg, "Ping failed 7");
  EXPECT_NE(console.find("Ping failed 7\n"), std::string::npos) << "the console gets it too";
  EXPECT_NE(console.find(platform::kernel::ConsoleColourSequence(6)), std::string::npos) << "warnings in yellow";
}

TEST_F(LogTest, LongMessagesAreCutAndPercentIsKept) {
  ASSERT_EQ(LogInit(16), 16u);
  std::string long_text(3000, 'x');
  // The 3000-character argument is cut to 127 characters in the message column.
  LOG_I("%s\n", long_text.c_str());
  // The percent signs arrive through %s, so they must reach the file as text and not be formatted
  // a second time.
  LOG_I("%s", "100% done %s %n\n");
  std::vector<std::string> messages = FileMessages();
  EXPECT_TRUE(Contains(messages, std::string(127, 'x')));
  EXPECT_TRUE(Contains(messages, "100% done %s %n"));
}

// A caller's text cannot start a line of its own, in the file or on the console.
TEST_F(LogTest, AStatementIsOneLineWhateverItsTextHolds) {
  ASSERT_EQ(LogInit(16), 16u);
  // The inner line feed, the return and line feed pair and a forged line header all sit inside one
  // argument; only the final \n ends the line.
  LOG_D("%s\n", "01 Busy\nFORGED\r\n12.00:00:000 (00000) W  usbinterfac   1 made up");
  // Each inner control byte appears as \xNN, so the forged header stays inside the message column.
  const std::string shown = "01 Busy\\x0AFORGED\\x0D\\x0A12.00:00:000 (00000) W  usbinterfac   1 made up";
  EXPECT_EQ(FileMessages(), std::vector<std::string>{shown});
  // Both the file and the console must hold exactly one line with FORGED in it, and no line may
  // start with it.
  for (const std::string& output : {FileText(), console}) {
    std::vector<std::string> lines = Lines(output);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("FORGED") != std::string::npos; }), 1)
        << output;
    EXPECT_EQ(output.find("\nFORGED"), std::string::npos) << output;
    EXPECT_NE(output.find(shown + "\n"), std::string::npos) << output;
  }
}

TEST_F(LogTest, EchoPrintsTheLineAsPlainTextBeforeTheFileIsOpen) {
  // Turns the echo bit 0x2 back on after the fixture cleared it; there is no LogInit, so the file
  // is not open yet.
  LogSetFlags(0x2, 0x2);
  testing::internal::CaptureStdout();
  LOG_I("%s", "50% %d\n");
  // Flushes stdout so its buffered text is in the capture before the capture is read.
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" 50% %d\n"), std::string::npos) << out;
}

TEST_F(LogTest, TraceStatementsStayOutOfTheFileUnlessTurnedIntoInformation) {
  ASSERT_EQ(LogInit(16), 16u);
  // While flag 0x100 is clear, a trace statement goes only to the trace ring.
  LOG_T("only in the ring\n");
  // With 0x100 set, a trace statement is written to the file as type I.
  LogSetFlags(0x100, 0x100);
  LOG_T("as information\n");
  Line parsed;
  bool found = false;
  for (const std::string& line : Lines(FileText())) {
    EXPECT_EQ(line.find("only in the ring"), std::string::npos);
    if (Parse(line, &parsed) && parsed.msg == "as information") {
      found = true;
      EXPECT_EQ(parsed.type, "I");
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(LogTest, SkipTypeDropsExactlyTheNextEntryOfThatType) {
  ASSERT_EQ(LogInit(16), 16u);
  LogSetSkipType('W');
  LOG_I("info 1\n");
  LOG_W("warning 1\n");
  LOG_W("warning 2\n");
  std::vector<std::string> messages = FileMessages();
  EXPECT_TRUE(Contains(messages, "info 1"));
  EXPECT_FALSE(Contains(messages, "warning 1"));
  EXPECT_TRUE(Contains(messages, "warning 2"));
}

TEST_F(LogTest, InitStateMachine) {
  // 0x100000 is the state before any LogInit.
  EXPECT_EQ(LogGetState(), 0x100000u);
  EXPECT_EQ(LogInit(16), 16u);
  EXPECT_EQ(LogInit(16 | (1u << 27)), 16u) << "bit 27 is ignored; the same state does nothing";
  // 5 is not a known state, so the log writes Unknown state and Init failed and ends in the failed
  // state 0x1000.
  EXPECT_EQ(LogInit(5), 0x1000u);
  EXPECT_EQ(LogGetState(), 0x1000u);
  std::vector<std::string> messages = FileMessages();
  EXPECT_TRUE(Contains(messages, "Unknown state"));
  EXPECT_TRUE(Contains(messages, "Init failed"));
  // 256 stops the log and writes Stopping log.
  EXPECT_EQ(LogInit(256), 256u);
  EXPECT_TRUE(Contains(FileMessages(), "Stopping log"));
  size_t size = FileText().size();
  // After the stop, a statement reaches no file, so the file size stays the same.
  LOG_I("after stop\n");
  EXPECT_EQ(FileText().size(), size) << "a stopped log writes no file";
}

TEST_F(LogTest, UnopenableFileFailsTheStartButConsoleOutputGoesOn) {
  // A file in a folder that does not exist cannot be opened, so the start fails with 0x1000.
  LogSetFileName((dir / "missing/dir/Tavelon.txt").c_str());
  EXPECT_EQ(LogInit(16), 0x1000u);
  EXPECT_NE(console.find("Could not open the log file\n"), std::string::npos);
  EXPECT_NE(console.find("Init failed\n"), std::string::npos);
  // The failed log still sends statements to the console.
  LOG_I("still here\n");
  EXPECT_NE(console.find("still here\n"), std::string::npos);
}

// Nobody reads the console of a program started from the desktop: a folder that cannot
// take the log is named on standard error, with the reason, once, not at every start of
// the log.
TEST_F(LogTest, AFolderThatCannotTakeTheLogIsNamedOnceOnStandardError) {
  const std::string folder = dir / "missing/dir";
  LogSetFileName((folder + "/Tavelon.txt").c_str());
  testing::internal::CaptureStderr();
  // The start fails, the log stops, then the start fails again. The whole captured stderr is
  // compared with one notice, so a second notice would fail the check.
  EXPECT_EQ(LogInit(16), 0x1000u);
  EXPECT_EQ(LogInit(256), 256u);
  EXPECT_EQ(LogInit(16), 0x1000u);
  std::string told = testing::internal::GetCapturedStderr();
  const std::string notice =
      "The log file \"Tavelon.txt\" cannot be written in \"" + folder + "\": no such folder. The program runs without its log.\n";
  EXPECT_EQ(told, notice);
}

// The log's name stands for some other file (here a large one of the user's): the log
// refuses it, at the start and at a reopen, without cutting or writing it and without
// making it a critical error.
TEST_F(LogTest, ALinkUnderTheLogsNameIsRefusedAndItsTargetLeftAlone) {
  // The callback lambda captures nothing, so its count lives in a static that is set to zero on
  // each run.
  static int criticals = 0;
  criticals = 0;
  LogSetCriticalCallback([](char*) { ++criticals; });
  const std::string target = dir / "elsewhere.dat";
  const std::string content(3000, 'u');
  ScratchDir::Write(target, content);
  // Looks on the console for a warning line that names the log file as a symbolic link.
  auto warned = [this] {
    return std::regex_search(console, std::regex(" W .*Tavelon\\.txt is a symbolic link, not opened\n"));
  };

  // The log's own name becomes a link to the 3000-byte target before the start.
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  // The maximum of 1000 is below the target's 3000 bytes, so a trim through the link would shorten
  // the target.
  LogSetMaxSize(1000);
  // The link is refused at the start, leaving the failed state; the statement after it must leave
  // the target unchanged.
  EXPECT_EQ(LogInit(16), 0x1000u);
  LOG_I("not written through the link\n");
  EXPECT_EQ(ScratchDir::Read(target), content);
  EXPECT_TRUE(warned()) << console;

  // The same when the link appears while the program runs.
  console.clear();
  // With the link gone, the start creates a real file.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_EQ(LogInit(16), 16u);
  // The first write after the start reopens the file, and the five-second wait counts from there.
  LOG_I("first write reopens\n");
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // Swaps the real file for a link while the log runs.
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  // 5001 ms is past the five seconds, so the next statement reopens the file and finds the link.
  platform::clock::Advance(5001);
  LOG_I("reopen due\n");
  LOG_I("not written through the link\n");
  // Refusing the link at a reopen leaves the log in the failed state and raises no critical error.
  EXPECT_EQ(LogGetState(), 0x1000u);
  EXPECT_EQ(ScratchDir::Read(target), content);
  EXPECT_TRUE(warned()) << console;
  EXPECT_EQ(criticals, 0);
}

TEST_F(LogTest, FileIsTrimmedWhenTooLargeAtAReopen) {
  struct Case {
    size_t size_before;
    bool exists;
    size_t kept;  // bytes of the old content left at the start of the file
  };
  const DWORD max = 10485760;
  // One byte over max, the file keeps its last 7864320 bytes, three quarters of max. A file of
  // exactly max is left whole, and a missing file is created empty.
  const Case cases[] = {
      {max + 1, true, 7864320},
      {max, true, max},
      {0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_before);
    // Each case starts from a reset log, so the fixture's setup is repeated by hand.
    LogResetForTest();
    LogSetFlags(0, 0x2);
    LogSetFileName(path.c_str());
    std::string old;
    if (c.exists) {
      old.assign(c.size_before, 'o');
      // Trimming keeps the end of the file, so the byte at size_before - kept must become the
      // first. When kept equals the size, that is index 0.
      old[c.size_before - c.kept] = 'K';  // the first byte that must survive
      ScratchDir::Write(path, old);
    } else {
      std::remove(path.c_str());
    }
    LogSetMaxSize(max);
    // The trim happens when LogInit opens the file, before any statement is written.
    ASSERT_EQ(LogInit(16), 16u);
    std::string text = FileText();
    ASSERT_EQ(text.size(), c.kept) << "trimmed when opened";
    if (c.kept) {
      EXPECT_EQ(text[0], 'K');
    }
    LOG_I("first\n");
    EXPECT_NE(FileText().find(" first\n"), std::string::npos);
  }
}

TEST_F(LogTest, ReopenHappensEveryFiveSecondsAndSurvivesTheTickWrap) {
  const DWORD max = 1000;
  LogSetMaxSize(max);
  ASSERT_EQ(LogInit(16), 16u);
  LOG_I("first write reopens\n");
  std::string filler(100, 'f');
  for (int i = 0; i < 20; ++i) LOG_I("%s\n", filler.c_str());
  // Twenty 100-byte messages take the file past max well within five seconds, and no reopen trims
  // them.
  EXPECT_GT(FileText().size(), max) << "no reopen before 5 seconds";

  // After 5001 ms the next statement reopens the file and trims it to at most max.
  platform::clock::Advance(5001);
  LOG_I("reopen due\n");
  EXPECT_LE(FileText().size(), static_cast<size_t>(max)) << "trimmed at the reopen";

  // Run up to just before the 32-bit tick count wraps, then across it.
  for (int i = 0; i < 20; ++i) LOG_I("%s\n", filler.c_str());
  DWORD now = GetTickCount();
  // Moves the tick count to 0xFFFFFFFF - 1000 = 4294966295, so the 6000 ms below carry it across
  // the wrap.
  platform::clock::Advance(0xFFFFFFFFu - now - 1000);
  LOG_I("before wrap\n");
  for (int i = 0; i < 20; ++i) LOG_I("%s\n", filler.c_str());
  // From 4294966295, adding 6000 wraps the tick count to 4999. Measured across the wrap, 6000 ms
  // have passed since the reopen at "before wrap", more than five seconds, so the next statement
  // must reopen.
  platform::clock::Advance(6000);
  ASSERT_LT(GetTickCount(), now) << "the tick count wrapped";
  LOG_I("after wrap\n");
  EXPECT_LE(FileText().size(), static_cast<size_t>(max)) << "the reopen still comes after the wrap";
}

TEST_F(LogTest, SecondWriterOnTheFileIsNotOverwritten) {
  ASSERT_EQ(LogInit(16), 16u);
  LOG_I("ours 1\n");
  HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The other writer appends at the end of the file; our next statement must land after its line
  // and not at an offset of our own.
  SetFilePointer(other, 0, nullptr, FILE_END);
  DWORD done = 0;
  WriteFile(other, "theirs\n", 7, &done, nullptr);
  CloseHandle(other);
  LOG_I("ours 2\n");
  std::string text = FileText();
  EXPECT_NE(text.find("ours 1\ntheirs\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ours 2\n"), std::string::npos);
}

TEST_F(LogTest, QueuedEntriesBeyondTheQueueAreLostOldestFirst) {
  ASSERT_EQ(LogInit(16), 16u);
  // Flag 0x10 holds back flushing, so the 4100 statements pile up in the queue.
  LogSetFlags(0x10, 0x10);
  for (int i = 0; i < 4100; ++i) LOG_I("n%d\n", i);
  EXPECT_EQ(FileMessages().size(), 0u) << "no flush while flag 0x10 is set";
  LogSetFlags(0, 0x10);
  LogFlushAll();
  std::vector<std::string> messages = FileMessages();
  // The queue keeps 4095 entries, so the first five, n0 to n4, are lost.
  ASSERT_EQ(messages.size(), 4095u);
  EXPECT_EQ(messages.front(), "n5");
  EXPECT_EQ(messages.back(), "n4099");
}

TEST_F(LogTest, ThreadHookSeesItsThreadsEntries) {
  static std::vector<std::string> seen;
  seen.clear();
  // The hook is bound to this thread's id, so the entry from the other thread must not reach it;
  // seen is static because the lambda captures nothing.
  LogSetThreadHook([](char* text, t_logentry* entry) { seen.push_back(std::string(1, entry->type) + text); },
                   GetCurrentThreadId());
  ASSERT_EQ(LogInit(16), 16u);
  LOG_W("hooked\n");
  std::thread([] { LOG_W("other thread\n"); }).join();
  // The hook gets the type from entry and the message text with its line feed.
  EXPECT_TRUE(Contains(seen, "Whooked\n"));
  EXPECT_FALSE(Contains(seen, "Wother thread\n"));
}

TEST_F(LogTest, HexDumpGoesToTheFile) {
  ASSERT_EQ(LogInit(16), 16u);
  BYTE bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<BYTE>('a' + i);
  // Twenty bytes make one full line of sixteen, then a line of the four left over.
  LogDumpBytes(bytes, 20);
  std::string text = FileText();
  EXPECT_NE(text.find("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70   abcdefghijklmnop\n71 72 73 74   qrst\n"),
            std::string::npos)
      << text;
}

// Each thread's statements keep their own type, file and line, however the threads interleave.
TEST_F(LogTest, StatementsOfConcurrentThreadsKeepTheirOwnValues) {
  // Lets the clock run, unlike in the frozen fixture, while the two threads contend.
  platform::clock::SetRate(1.0);
  ASSERT_EQ(LogInit(16), 16u);
  int line_a = 0, line_b = 0;
  // Each thread records the line of its own statement, and each of the two ints is written by only
  // one thread.
  auto writer = [](char which, int* line) {
    for (int i = 0; i < 300; ++i) {
      if (which == 'A') {
        *line = __LINE__ + 1;
        LOG_W("A%d\n", i);
      } else {
        *line = __LINE__ + 1;
        LOG_I("B%d\n", i);
      }
    }
  };
  std::thread a(writer, 'A', &line_a);
  std::thread b(writer, 'B', &line_b);
  a.join();
  b.join();
  int count_a = 0, count_b = 0;
  Line parsed;
  for (const std::string& line : Lines(FileText())) {
    if (!Parse(line, &parsed)) continue;
    if (parsed.msg[0] == 'A') {
      ++count_a;
      EXPECT_EQ(parsed.type, "W");
      EXPECT_EQ(parsed.line, line_a);
    } else if (parsed.msg[0] == 'B') {
      ++count_b;
      EXPECT_EQ(parsed.type, "I");
      EXPECT_EQ(parsed.line, line_b);
    }
  }
  EXPECT_EQ(count_a, 300);
  EXPECT_EQ(count_b, 300);
}

TEST_F(LogTest, StatementsBeforeTheFirstInitKeepTheirOwnValues) {
  const int line = __LINE__ + 1;
  LOG_W("early\n");
  std::string text = console;
  // No LogInit has run, so the line goes to the console with its own type, the file cut to 11
  // characters and the line number right-aligned in five columns by the insert.
  EXPECT_NE(text.find(" W  log_test.cp " + std::to_string(line).insert(0, 5 - std::to_string(line).size(), ' ') + " early\n"),
            std::string::npos)
      << text;
}

// A statement that cannot get the lock is dropped, and it releases nothing it did not take.
TEST_F(LogTest, TimedOutStatementIsDroppedAndReleasesNothing) {
  // At 1000 times the rate, the clock runs fast, so a statement waiting for the held lock times
  // out quickly.
  platform::clock::SetRate(1000.0);
  ASSERT_EQ(LogInit(16), 16u);
  std::atomic<bool> holding{false}, release{false};
  std::thread holder([&] {
    // Takes the log's lock the way a statement does; the LogPrintf below writes the message and
    // gives the lock back.
    LogLock('I', __LINE__, __FILE__);
    holding = true;
    while (!release) std::this_thread::yield();
    LogPrintf("holder\n");
  });
  while (!holding) std::this_thread::yield();
  // The lock is held, so this statement times out and is dropped.
  LOG_W("dropped\n");
  release = true;
  holder.join();
  LOG_I("after\n");
  std::vector<std::string> messages = FileMessages();
  EXPECT_FALSE(Contains(messages, "dropped"));
  EXPECT_TRUE(Contains(messages, "holder"));
  EXPECT_TRUE(Contains(messages, "after"));
  // Another thread can take the lock (LogLock returns 1), so the holder's release was the only one
  // and nothing is left held.
  std::thread([] { EXPECT_EQ(LogLock('I', 0, ""), 1) << "the lock is free again"; LogUnlock(); }).join();
}

TEST_F(LogTest, CriticalEntryDumpsTheTraceTracesTheStackAndCallsTheCallbackOnce) {
  static std::vector<std::string> callbacks;
  static int traces = 0;
  callbacks.clear();
  traces = 0;
  // Both hooks are lambdas without captures, so their counts are statics reset above.
  LogSetCriticalTraceHook([](const char*, int) { ++traces; });
  LogSetCriticalCallback([](char* text) {
    callbacks.push_back(text);
    // A critical statement inside the callback is only logged; the callback must still run exactly
    // once.
    LOG_C("inside the callback\n");  // only logged
  });
  LogSetThreadName("Main");
  ASSERT_EQ(LogInit(16), 16u);
  // This trace entry must be brought into the file by the dump that the critical statement makes.
  LOG_T("what led to it\n");
  const int line = __LINE__ + 1;
  LOG_C("broke\n");
  LOG_I("next\n");  // flushes what the callback wrote
  ASSERT_EQ(callbacks.size(), 1u);
  // The callback text is "File :", the file cut to 11 characters, "Line :", the line number and
  // the message.
  EXPECT_EQ(callbacks[0], "File :log_test.cp\nLine :" + std::to_string(line) + "\nbroke\n");
  EXPECT_EQ(traces, 1);

  std::string text = FileText();
  size_t critical = text.find(" broke\n");
  // Dumped trace lines start with a tab and the padded thread name.
  size_t dumped = text.find("\tMain       ");
  size_t dumping = text.find(" Dumping tracelog\n");
  ASSERT_NE(critical, std::string::npos);
  ASSERT_NE(dumped, std::string::npos) << text;
  ASSERT_NE(dumping, std::string::npos);
  EXPECT_LT(critical, dumped);
  EXPECT_LT(dumped, dumping) << "the dump's own statements follow the dumped lines";
  EXPECT_NE(text.find("what led to it\n", dumped), std::string::npos);
  EXPECT_NE(text.find("inside the callback\n"), std::string::npos);
  // Flag 0x4 freezes the ring, and the dump must clear it.
  EXPECT_EQ(LogGetFlags() & 0x4, 0u) << "the ring runs again after the dump";
}

}  // namespace
