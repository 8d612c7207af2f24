// The crash report's texts: exception names, the processor's identification and features,
// and the crash message.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <array>
#include <map>

#include "debug.h"
#include "platform/debug/exception_codes.h"

namespace {

using namespace __dbg_util;

// Codes found in the table get their name, and any other code, including 0, falls back to "UNKNOWN
// TYPE", as 0xE06D7363 and 0x40000015 show.
TEST(CrashTextTest, ExceptionNames) {
  const std::pair<DWORD, const char*> cases[] = {
      {0xC0000005, "ACCESS_VIOLATION"},   {0x80000002, "DATATYPE_MISALIGNMENT"}, {0x80000003, "BREAKPOINT"},
      {0x80000004, "SINGLE_STEP"},        {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"}, {0xC000008D, "FLT_DENORMAL_OPERAND"},
      {0xC000008E, "FLT_DIVIDE_BY_ZERO"}, {0xC000008F, "FLT_INEXACT_RESULT"},    {0xC0000090, "FLT_INVALID_OPERATION"},
      {0xC0000091, "FLT_OVERFLOW"},       {0xC0000092, "FLT_STACK_CHECK"},       {0xC0000093, "FLT_UNDERFLOW"},
      {0xC0000094, "INT_DIVIDE_BY_ZERO"}, {0xC0000095, "INT_OVERFLOW"},          {0xC0000096, "PRIV_INSTRUCTION"},
      {0xC0000006, "IN_PAGE_ERROR"},      {0xC000001D, "ILLEGAL_INSTRUCTION"},   {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
      {0xC00000FD, "STACK_OVERFLOW"},     {0xC0000026, "INVALID_DISPOSITION"},   {0x80000001, "GUARD_PAGE"},
      {0xC0000008, "INVALID_HANDLE"},     {0xE06D7363, "UNKNOWN TYPE"},          {0x40000015, "UNKNOWN TYPE"},
      {0, "UNKNOWN TYPE"},
  };
  // The code is streamed in hexadecimal, so a failing case names its code in the same form as the
  // table.
  for (const auto& [code, name] : cases) EXPECT_STREQ(GetExceptionName(code), name) << std::hex << code;
}

// Feature words with every bit the texts name.
constexpr DWORD kAllFeatures = 0xFFFFFFFF;

// The boolean picks the vendor's feature names. With true, the first line has SSE2 and CLFLUSH and
// the second ends with DS, SS, TM. With false, the first line has the MMX and 3DNow extensions and
// the second ends with MP. Each line ends in "\r\n" even when no bit is set.
TEST(CrashTextTest, ProcessorFeaturesOfIntelAndAmd) {
  char out[512];
  GetProcessorFeatures(out, sizeof out, true, kAllFeatures, kAllFeatures);
  EXPECT_STREQ(out,
               "        Processor features: FPU, MMX, SSE, SSE2, CLFLUSH, RDTSC, CMPXCHG8B, CMOV\r\n"
               "        More processor features: VME, DE, PSE, MSR, PAE, MCE, APIC, SEP, MTRR, PGE, MCA, PAT, PSE36, "
               "FXSR, DS, SS, TM\r\n");
  GetProcessorFeatures(out, sizeof out, false, kAllFeatures, kAllFeatures);
  EXPECT_STREQ(out,
               "        Processor features: FPU, MMX, SSE, MMX extensions, 3DNow, 3DNow extensions, RDTSC, CMPXCHG8B, "
               "CMOV\r\n"
               "        More processor features: VME, DE, PSE, MSR, PAE, MCE, APIC, SEP, MTRR, PGE, MCA, PAT, PSE36, "
               "FXSR, MP\r\n");
  GetProcessorFeatures(out, sizeof out, true, 0, 0);
  EXPECT_STREQ(out, "        Processor features: \r\n        More processor features: \r\n");
  // On the false table, bit 0 of the first word gives FPU and bit 26 gives no name, while bit 19
  // of the second word gives MP.
  GetProcessorFeatures(out, sizeof out, false, (1u << 0) | (1u << 26), 1u << 19);
  EXPECT_STREQ(out, "        Processor features: FPU\r\n        More processor features: MP\r\n")
      << "on AMD, SSE2 is not looked for and bit 19 of the extended features is MP";
}

// A processor for GetProcessorInfo: leaves by number.
std::map<std::uint32_t, std::array<std::uint32_t, 4>> g_leaves;

// Stands in for the identification instruction. A leaf found in g_leaves gives its four words, and
// any leaf not listed gives four zero registers.
void FixtureCpuid(std::uint32_t leaf, std::uint32_t registers[4]) {
  auto found = g_leaves.find(leaf);
  for (int i = 0; i < 4; ++i) registers[i] = found == g_leaves.end() ? 0 : found->second[static_cast<std::size_t>(i)];
}

// Copies at most 16 characters into the four words in memory order. Shorter text leaves the rest
// zero, so "0GHz" ends the joined name with a terminating zero.
std::array<std::uint32_t, 4> Text16(const char* text) {
  std::array<std::uint32_t, 4> words{};
  std::memcpy(words.data(), text, std::min<std::size_t>(16, std::strlen(text)));
  return words;
}

// Word 0 is the highest standard leaf. The twelve name characters are spread over words 1, 3 and 2
// in that order, so the reader must join them back in that order to get "GenuineIntel".
std::array<std::uint32_t, 4> Vendor(const char* name, std::uint32_t highest) {
  std::array<std::uint32_t, 4> words{highest, 0, 0, 0};
  std::memcpy(&words[1], name, 4);
  std::memcpy(&words[3], name + 4, 4);
  std::memcpy(&words[2], name + 8, 4);
  return words;
}

// Leaf 1 holds 0x000306C3: stepping 3 in bits 0-3, model 0xC = 12 in bits 4-7, family 6 in bits
// 8-11. The expected "model 12" shows that bits 16-19 are not added to the model. Leaf 0x80000000
// reports 0x80000004 as highest, so the three name leaves are joined.
TEST(CrashTextTest, ProcessorInfoFromTheIdentificationLeaves) {
  char out[1024];
  g_leaves = {{0, Vendor("GenuineIntel", 1)},
              {1, {0x000306C3, 0, 0, 1}},
              {0x80000000, {0x80000004, 0, 0, 0}},
              {0x80000002, Text16("Fixture Processo")},
              {0x80000003, Text16("r Model 9 at 3.0")},
              {0x80000004, Text16("0GHz")}};
  GetProcessorInfo(out, sizeof out, FixtureCpuid);
  // rfind with position 0 returns 0 only when the output begins with these lines.
  EXPECT_EQ(std::string(out).rfind("        Processor type: GenuineIntel, stepping 3, model 12, instruction family 6\r\n"
                                    "        Processor name: Fixture Processor Model 9 at 3.00GHz\r\n"
                                    "        Processor features: FPU\r\n",
                                    0),
            0u)
      << out;
  // The highest extended leaf is 0x80000001, so no name is read, and bit 31 of leaf 0x80000001's
  // fourth word gives 3DNow.
  g_leaves = {{0, Vendor("AuthenticAMD", 1)},
              {1, {0x00000F51, 0, 0, 0}},
              {0x80000000, {0x80000001, 0, 0, 0}},
              {0x80000001, {0, 0, 0, 1u << 31}}};
  GetProcessorInfo(out, sizeof out, FixtureCpuid);
  EXPECT_EQ(std::string(out).find("Processor name"), std::string::npos) << "no name below leaf 0x80000004";
  EXPECT_NE(std::string(out).find("Processor features: 3DNow\r\n"), std::string::npos) << out;
  // With highest standard leaf 0, leaf 1 is never asked for, so stepping, model and family are all
  // 0.
  g_leaves = {{0, Vendor("GenuineIntel", 0)}};
  GetProcessorInfo(out, sizeof out, FixtureCpuid);
  EXPECT_EQ(std::string(out).rfind("        Processor type: GenuineIntel, stepping 0, model 0, instruction family 0\r\n", 0),
            0u)
      << "a processor without leaf 1";
}

// Reads the real machine, so only the fixed parts are checked: the opening OS lines, the processor
// count and the second features line.
TEST(CrashTextTest, ConfigurationOfThisComputer) {
  char out[2048];
  GetComputerConfiguration(out, sizeof out);
  std::string text = out;
  EXPECT_EQ(text.rfind("        OS type: Linux\r\n        OS version: major ", 0), 0u) << text;
  EXPECT_NE(text.find("        Number of processors: "), std::string::npos);
  EXPECT_NE(text.find("        More processor features: "), std::string::npos);
}

// True gives the "Unexpected problem" wording and false the "Deadlock" one, and a null program
// name prints as an empty name. A 400-character path is cut so the whole message is 255
// characters. GetFileNamePart returns the text after the last slash of either kind, and null for
// null or empty input.
TEST(CrashTextTest, MessageTextAndFileNames) {
  EXPECT_EQ(FormatCrashMessage(true, "tavelon", "/opt/tavelon/CrashReport.txt"),
            "Unexpected problem detected in the program \"tavelon\".\r\n\r\nSee the report file "
            "\"/opt/tavelon/CrashReport.txt\" for more info.");
  EXPECT_EQ(FormatCrashMessage(false, nullptr, "r.txt").rfind("Deadlock detected in the program \"\".", 0), 0u);
  std::string long_path = "/" + std::string(400, 'd') + "/CrashReport.txt";
  EXPECT_EQ(FormatCrashMessage(true, "tavelon", long_path.c_str()).size(), 255u);
  EXPECT_EQ(GetFileNamePart(nullptr), nullptr);
  EXPECT_EQ(GetFileNamePart(""), nullptr);
  EXPECT_STREQ(GetFileNamePart("a\\b/c"), "c");
  EXPECT_STREQ(GetFileNamePart("a/b\\c"), "c");
  EXPECT_STREQ(GetFileNamePart("plain"), "plain");
}

TEST(CrashTextTest, MessageWithoutAReportFileSaysSo) {
  const std::string no_file = "Unexpected problem detected in the program \"tavelon\".\r\n\r\nNo report file could be "
                              "written: the report went to standard error.";
  // An empty path and a null path give the same standard-error wording.
  EXPECT_EQ(FormatCrashMessage(true, "tavelon", ""), no_file);
  EXPECT_EQ(FormatCrashMessage(true, "tavelon", nullptr), no_file);
}

TEST(CrashTextTest, CrashMessageNamesNoReportFileThatDidNotOpen) {
  ::unsetenv("DISPLAY");
  // EXPECT_EXIT runs the call in a child process and matches its standard error, so the message
  // must reach standard error and the process must end with code 1. A TraceFile that was never
  // opened makes the message say no report file was written, although a path is passed. The null
  // first argument gives the "Deadlock" wording.
  TraceFile unopened;
  EXPECT_EXIT(ShowCrashMessage(nullptr, &unopened, "/x/CrashReport.txt", "CrashReport.txt", "/x/tavelon", "tavelon"),
              ::testing::ExitedWithCode(1), "Deadlock detected in the program \"tavelon\"\\.\r\n\r\nNo report file could be written");
}

TEST(CrashTextTest, CrashMessageEndsTheProcessWithExitCodeOne) {
  ::unsetenv("DISPLAY");
  // With no TraceFile at all, the report path is named, unlike with an unopened one.
  EXPECT_EXIT(ShowCrashMessage(nullptr, nullptr, "/x/CrashReport.txt", "CrashReport.txt", "/x/tavelon", "tavelon"),
              ::testing::ExitedWithCode(1),
              "Deadlock detected in the program \"tavelon\"\\.\r\n\r\nSee the report file \"/x/CrashReport\\.txt\"");
}

}  // namespace
