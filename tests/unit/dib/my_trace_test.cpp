/*
 * Tests the indented trace output and the exception-record dump by catching every debug-output
 * line in a vector through the platform sink. SetUp installs the sink and brings the process-wide
 * trace level back to zero; TearDown removes the sink. Each test then compares the caught lines
 * with exact strings or substrings. The trace tests cover the entry, inner and result prefixes,
 * the bounds of the level and the cut of long messages. The exception tests feed hand-built
 * records and check the parameter lines and, for access faults, the description of the page.
 */
#include "mfcctrls/dib/my_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/debug_output.h"
#include "tests/support/dib/dib_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MyTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kernel::SetDebugOutputSink([this](const std::string& text) { lines.push_back(text); });
    // A step of -100 is held at level zero whatever the level was, and the clear drops that reset
    // line so each test sees only its own output.
    MyTrace(-100, "reset\n");  // the level is shared by the whole process
    lines.clear();
  }
  // The sink lambda captures this, so it must be removed before the fixture is destroyed, or later
  // output would write into a dead vector.
  void TearDown() override { platform::kernel::SetDebugOutputSink({}); }

  std::vector<std::string> lines;
};

TEST_F(MyTraceTest, EntryAndResultShareTheirPrefixAndInnerLinesGoOneDeeper) {
  MyTrace(1, "Load %d\n", 7);
  MyTrace(0, "reading\n");
  MyTrace(1, "inner\n");
  MyTrace(-1, "inner done\n");
  MyTrace(-1, "Load done\n");
  EXPECT_THAT(lines, ElementsAre("|-> Load 7\n", "| |   reading\n", "| |-> inner\n", "| |<- inner done\n",
                                 "|<- Load done\n"));
  // One entry and one result per nesting balance out, so the level ends where it started.
  EXPECT_EQ(MyTraceLevel(), 0);
}

TEST_F(MyTraceTest, LevelStaysWithinZeroAndNine) {
  MyTrace(-1, "unbalanced\n");
  EXPECT_EQ(lines.back(), "|   unbalanced\n");
  EXPECT_EQ(MyTraceLevel(), 0);

  for (int i = 0; i < 12; ++i) MyTrace(1, "in\n");
  EXPECT_EQ(MyTraceLevel(), kMyTraceMaxLevel);
  // The tenth entry and every later one print at the deepest level.
  EXPECT_EQ(lines[9], "| | | | | | | |-> in\n");
  EXPECT_EQ(lines[11], lines[9]);

  // Steps far past either bound are held at the bounds rather than summed, so these two calls
  // leave the level at zero.
  MyTrace(1000000, "far\n");
  MyTrace(-2000000000, "back\n");
  EXPECT_EQ(MyTraceLevel(), 0);
}

TEST_F(MyTraceTest, LongMessagesAreCut) {
  std::string text(2000, 'x');
  MyTrace(0, "%s", text.c_str());
  ASSERT_EQ(lines.size(), 1u);
  // The prefix is added after the cut, and no newline follows because the formatted text had none.
  EXPECT_EQ(lines[0], "|   " + std::string(kMyTraceMessageSize - 1, 'x'));
}

// Builds a record with the code and the two parameters the tracer reads for an access fault: the
// write flag and the faulting address.
EXCEPTION_RECORD AccessFault(bool write, const void* address) {
  EXCEPTION_RECORD r{};
  r.ExceptionCode = 0xC0000005;
  r.NumberParameters = 2;
  r.ExceptionInformation[0] = write ? 1 : 0;
  r.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(address);
  return r;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(MyTraceTest, ExceptionRecordWithOneParameterQueriesNothing) {
  EXCEPTION_RECORD r{};
  r.ExceptionCode = 0x80000003;
  r.NumberParameters = 1;
  r.ExceptionInformation[0] = 0x1234;
  TraceExceptionRecord(&r);
  // Four fixed lines come before the single parameter line; this code with one parameter prints no
  // address or page lines.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "|   ExceptionCode            = 0x0000000080000003\n");
  EXPECT_EQ(lines[4], "|   ExceptionInformation[0]  = 0x0000000000001234\n");
}

TEST_F(MyTraceTest, AccessFaultExplainsThePage) {
  int on_stack = 0;
  // A stack variable lies in committed, private, read-write memory, a function lies in the loaded
  // image, and address zero is free.
  EXCEPTION_RECORD r = AccessFault(true, &on_stack);
  TraceExceptionRecord(&r);
  EXPECT_TRUE(Has(lines, "Attempt to WRITE data at address")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "AllocationProtect = PAGE_READWRITE\n"));
  EXPECT_TRUE(Has(lines, "\"Attemps to execute code in this page raise an acess\n"));
  EXPECT_TRUE(Has(lines, "State             = MEM_COMMIT\n"));
  EXPECT_TRUE(Has(lines, "Type              = MEM_PRIVATE\n"));

  lines.clear();
  r = AccessFault(false, reinterpret_cast<const void*>(&TraceExceptionRecord));
  TraceExceptionRecord(&r);
  EXPECT_TRUE(Has(lines, "Attempt to READ data at address"));
  EXPECT_TRUE(Has(lines, "AllocationProtect = PAGE_EXECUTE_READ\n")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "Type              = MEM_IMAGE\n"));

  lines.clear();
  r = AccessFault(false, nullptr);
  TraceExceptionRecord(&r);
  EXPECT_TRUE(Has(lines, "State             = MEM_FREE\n")) << ::testing::PrintToString(lines);
}

TEST_F(MyTraceTest, UnqueryableAddressEndsAtTheAddressLine) {
  // This address cannot be queried, so the dump stops at the address line. The parameter lines are
  // capped at EXCEPTION_MAXIMUM_PARAMETERS however many the record claims, which gives 4 + that
  // maximum + 1 lines.
  EXCEPTION_RECORD r = AccessFault(false, reinterpret_cast<const void*>(std::uintptr_t{1} << 60));
  r.NumberParameters = 200;  // more than the record holds
  TraceExceptionRecord(&r);
  EXPECT_THAT(lines.back(), HasSubstr("Attempt to READ data at address 1000000000000000"));
  EXPECT_EQ(lines.size(), 4u + EXCEPTION_MAXIMUM_PARAMETERS + 1u);
}

}  // namespace
