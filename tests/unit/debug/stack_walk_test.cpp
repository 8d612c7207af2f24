// Stack walks over a fixture frame chain: frames passed over by count and as the tracer's
// own, the aligned source column, and the ends of a walk.
#include <gtest/gtest.h>

#include "debug.h"
#include "debug_capture.h"
#include "fake_symbols.h"

namespace {

using namespace __dbg_util;
using debug_test::DebugCapture;
using debug_test::FakeFunction;
using debug_test::FakeSymbols;
using debug_test::FakeSymbolsScope;

// One stack slot: Chain puts each frame's link in its first slot and its return address one slot
// above it.
constexpr std::uintptr_t kWord = sizeof(std::uintptr_t);
// Walk starts here; Map(kStack, 0x400) covers 0x400 bytes, which is room for 16 frames 0x40 apart.
constexpr std::uintptr_t kStack = 0x50000;

// Frames at kStack + 0x40 * i; each holds the next frame's address and a return address.
class StackWalkTest : public ::testing::Test {
 protected:
  // m_fake is declared before m_scope, so it is built first and is whole when the scope takes it.
  // The function at 0x600000 goes straight into functions rather than through Add, and an address
  // in it shows as "?(?)".
  StackWalkTest() : m_scope(m_fake) {
    m_fake.Map(kStack, 0x400);
    m_fake.Add({0x401000, 0x100, "?t", "__cdecl __dbg_util::CDbgUtil::Trace(char *)", "__dbg_util::CDbgUtil::Trace", "dbg.cpp", 10});
    m_fake.Add({0x402000, 0x100, "?c", "__cdecl Caller(int)", "Caller", "caller.cpp", 120});
    m_fake.Add({0x403000, 0x100, "?o", "__cdecl __dbg_util::Later(void)", "__dbg_util::Later", "", 0});
    m_fake.Add({0x404000, 0x100, "?m", "__cdecl Main(void)", "Main", "main.cpp", 7});
    m_fake.functions.push_back({0x600000, 0x100, "?x", "__cdecl Outside(void)", "Outside", "", 0});
  }

  // A chain of frames returning to the given program counters; the last frame ends it.
  void Chain(const std::vector<std::uintptr_t>& pcs) {
    // Example: three pcs give frames at 0x50000, 0x50040 and 0x50080; the first two link to the
    // next, the third holds 0 and ends the walk, so its return address is never shown.
    for (std::size_t i = 0; i < pcs.size(); ++i) {
      std::uintptr_t frame = kStack + 0x40 * i;
      m_fake.PutWord(frame, i + 1 < pcs.size() ? frame + 0x40 : 0);
      m_fake.PutWord(frame + kWord, pcs[i]);
    }
  }

  std::vector<std::string> Walk(DWORD skip) {
    // Rbp holds the first frame, and the walk follows the links from there.
    CONTEXT context{};
    context.Rbp = kStack;
    // Cleared first, so Pieces holds only this walk's output.
    m_capture.Clear();
    g_dbgUtil.WalkStack(0, context, skip, GetCurrentThread(), false);
    return m_capture.Pieces();
  }

  FakeSymbols m_fake;
  FakeSymbolsScope m_scope;
  DebugCapture m_capture;
};

TEST_F(StackWalkTest, PassesOverCountedAndLeadingOwnFrames) {
  // Skip 1 drops 0x401010. 0x401020 still lies in Trace and is passed over as the tracer's own,
  // and 0x404020 sits in the frame that ends the chain. Three frames remain, with two pieces each.
  Chain({0x401010, 0x401020, 0x402010, 0x403010, 0x404010, 0x404020});
  std::vector<std::string> pieces = Walk(1);
  ASSERT_EQ(pieces.size(), 6u) << "the frame that ends the chain is not shown";
  // "caller.cpp(120)" is 15 characters, the longest, so it gets no padding; "fixture.dll(?)" (14)
  // gets one space and "main.cpp(7)" (11) gets four. Each pc is 0x10 past its function's start,
  // hence "+ 16 bytes".
  EXPECT_EQ(pieces[0], "        caller.cpp(120) : ");
  EXPECT_EQ(pieces[1], "Caller(int=0) + 16 bytes\r\n") << "a leading frame of the tracer is passed over";
  EXPECT_EQ(pieces[2], "        fixture.dll(?) :  ") << "the column is as wide as the longest location";
  EXPECT_EQ(pieces[3], "__dbg_util::Later(void) + 16 bytes\r\n") << "kept once a frame is kept";
  EXPECT_EQ(pieces[4], "        main.cpp(7) :     ");
  EXPECT_EQ(pieces[5], "Main(void) + 16 bytes\r\n");
}

TEST_F(StackWalkTest, WithoutTheFileLineColumnOnlyTexts) {
  DWORD saved = CDbgUtil::GetStackOptions();
  // Restored right after the walk, so later tests see the saved options.
  CDbgUtil::SetStackOptions(saved & ~static_cast<DWORD>(TraceFileLine));
  Chain({0x402010, 0x600010, 0x404010});
  std::vector<std::string> pieces = Walk(0);
  CDbgUtil::SetStackOptions(saved);
  EXPECT_EQ(pieces, (std::vector<std::string>{"Caller(int=0) + 16 bytes\r\n", "Outside(void) + 16 bytes\r\n"}));
}

TEST_F(StackWalkTest, UnknownPlacesFallBackToModuleOrQuestionMark) {
  Chain({0x402010, 0x600010, 0x404010});
  std::vector<std::string> pieces = Walk(0);
  ASSERT_EQ(pieces.size(), 4u);
  // "?(?)" is 4 characters, padded by 11 to the 15 of "caller.cpp(120)".
  EXPECT_EQ(pieces[2], std::string("        ?(?) : ").append(11, ' '));
  std::string out;
  // GetLocation returns false when it falls back to the module name and true when it has a source
  // line; the same string is replaced, not added to.
  EXPECT_FALSE(CDbgUtil::GetLocation(0x403010, out));
  EXPECT_EQ(out, "fixture.dll(?)");
  EXPECT_TRUE(CDbgUtil::GetLocation(0x402010, out));
  EXPECT_EQ(out, "caller.cpp(120)");
}

TEST_F(StackWalkTest, TheChainEndsAtABadFrame) {
  struct Case {
    const char* title;
    std::uintptr_t next_of_second;
    std::size_t lines;
  };
  // Only the second frame's link changes. kStack + 0x81 is off a word boundary, kStack lies below
  // the second frame at kStack + 0x40, and 0x70000 is outside the range the constructor maps. A
  // bad link ends the walk after the first frame; the sound chain shows three.
  const Case cases[] = {
      {"misaligned next frame", kStack + 0x40 * 2 + 1, 1},
      {"next frame not above", kStack, 1},
      {"next frame not writable", 0x70000, 1},
      {"sound chain", kStack + 0x40 * 2, 3},
  };
  for (const Case& c : cases) {
    // Rebuilt each time, since the previous case overwrote the second frame's link.
    Chain({0x402010, 0x402020, 0x404010, 0x404020});
    m_fake.PutWord(kStack + 0x40, c.next_of_second);
    DWORD saved = CDbgUtil::GetStackOptions();
    // Without file and line each frame is one piece, so the count of pieces is the count of
    // frames.
    CDbgUtil::SetStackOptions(saved & ~static_cast<DWORD>(TraceFileLine));
    std::size_t lines = Walk(0).size();
    CDbgUtil::SetStackOptions(saved);
    EXPECT_EQ(lines, c.lines) << c.title;
  }
}

TEST_F(StackWalkTest, EveryWalkEnds) {
  // A frame that points at itself never passes the check; a skip of all bits set (a failed
  // symbol set-up) ends with the stack.
  m_fake.PutWord(kStack, kStack);
  m_fake.PutWord(kStack + kWord, 0x402010);
  EXPECT_TRUE(Walk(0).empty());
  // The chain is rebuilt and would walk soundly, so only the skip empties this walk.
  Chain({0x402010, 0x402020, 0x404010});
  EXPECT_TRUE(Walk(static_cast<DWORD>(-1)).empty());
}

}  // namespace
