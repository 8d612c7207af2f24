// The frame formatter's rules on fixture names and memory: the undecorated names of the
// original platform's symbol handler and a stack whose arguments start two words above the
// frame address.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fake_symbols.h"

namespace {

using __dbg_util::CDbgUtil;
using debug_test::FakeFunction;
using debug_test::FakeSymbols;
using debug_test::FakeSymbolsScope;

constexpr std::uintptr_t kFrame = 0x10000;
// Argument words are read from two words above the frame address.
constexpr std::uintptr_t kArgs = kFrame + 2 * sizeof(std::uintptr_t);
constexpr std::uintptr_t kStart = 0x401000;
// The pc is 23 bytes into the fixture function, which gives the "+ 23 bytes" (0x17 in hex) of
// every expected line.
constexpr std::uintptr_t kPc = kStart + 23;
constexpr std::uintptr_t kHello = 0x20000;
constexpr std::uintptr_t kLong = 0x20100;
constexpr std::uintptr_t kWide = 0x20200;
constexpr std::uintptr_t kInt = 0x20300;
constexpr std::uintptr_t kStringObject = 0x30000;
// No byte is ever put at this address, so every read there fails.
constexpr std::uintptr_t kUnmapped = 0xBAD0;
// The stack lines' options: file(line), argument values, offset, no template arguments,
// strings only, and the function's name.
constexpr DWORD kStackFlags = 0x3C02 | __dbg_util::TraceFnName;

// Copies sizeof(uintptr_t) bytes of the double's bits into one argument word.
std::uintptr_t Bits(double value) {
  std::uintptr_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// The float's 32 bits go in the low part of the word, and the rest stays zero.
std::uintptr_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct Case {
  const char* title;
  const char* full;
  std::vector<std::uintptr_t> args;
  DWORD flags;
  const char* expected;
};

class FrameFormatTest : public ::testing::Test {
 protected:
  // m_scope is declared after m_fake, so the fixture exists before it is registered and is
  // unregistered before it is destroyed. kStringObject holds a dummy first word and the text
  // pointer in its second, so a string object's text is found through its second word.
  FrameFormatTest() : m_scope(m_fake) {
    m_fake.PutText(kHello, "hello");
    m_fake.PutText(kLong, std::string(40, 'a'));
    m_fake.PutWide(kWide, u"wide");
    m_fake.PutWord(kInt, 42);
    m_fake.PutWord(kStringObject, 0xDEAD);  // word 0 of the object: not the text
    m_fake.PutWord(kStringObject + sizeof(std::uintptr_t), kHello);
  }

  // Each call replaces the single function with one carrying the case's full name and writes the
  // arguments upward from kArgs. Words from earlier calls are never erased, so a case with fewer
  // arguments still has older words above its own.
  std::string Format(const std::string& full, const std::vector<std::uintptr_t>& args, DWORD flags) {
    m_fake.functions.clear();
    m_fake.Add(FakeFunction{kStart, 0x100, "?fixture@@", full, "Fixture::Name", "", 0});
    for (std::size_t i = 0; i < args.size(); ++i) m_fake.PutWord(kArgs + i * sizeof(std::uintptr_t), args[i]);
    std::string out;
    CDbgUtil::FormatSymbol(kPc, kFrame, flags, out);
    return out;
  }

  FakeSymbols m_fake;
  FakeSymbolsScope m_scope;
};

TEST_F(FrameFormatTest, ArgumentListsFollowTheCallingConvention) {
  const Case cases[] = {
      {"thiscall member: no this", "public: __thiscall CFoo::Bar(int,char *)", {5, kHello}, kStackFlags,
       "CFoo::Bar(int=5,char*=\"hello\") + 23 bytes"},
      {"cdecl member: this first", "public: __cdecl CFoo::Baz(int)", {0x1000, 7}, kStackFlags,
       "CFoo::Baz(this*=0x00001000,int=7) + 23 bytes"},
      {"stdcall member without arguments: void has no value", "public: virtual __stdcall CFoo::Qux(void)", {0x1000},
       kStackFlags, "CFoo::Qux(this*=0x00001000,void) + 23 bytes"},
      {"fastcall member: first in a register", "private: __fastcall CFoo::Fast(int,int)", {9}, kStackFlags,
       "CFoo::Fast(int=??,int=9) + 23 bytes"},
      {"fastcall free function: first two in registers", "__fastcall Free(int,int,int)", {1}, kStackFlags,
       "Free(int=??,int=??,int=1) + 23 bytes"},
      {"variadic: stops at the ellipsis", "__cdecl Log(char *,...)", {kHello}, kStackFlags,
       "Log(char*=\"hello\",...) + 23 bytes"},
      {"no parameters", "__cdecl Idle()", {}, kStackFlags, "Idle() + 23 bytes"},
      {"decorated stdcall name without list: raw words by its byte count", "_Func@8", {1, 2, 3}, kStackFlags,
       "_Func@8(0x00000001,0x00000002) + 23 bytes"},
      {"plain name without list: five raw words", "main", {1, 2, 3, 4, 5, 6}, kStackFlags,
       "main(0x00000001,0x00000002,0x00000003,0x00000004,0x00000005) + 23 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.full, c.args, c.flags), c.expected) << c.title;
}

TEST_F(FrameFormatTest, ValuesByType) {
  const Case cases[] = {
      {"pointer to constant characters is no string", "__cdecl Print(const char *,int)", {kHello, 4}, kStackFlags,
       "Print(const char*=0x00020000,int=4) + 23 bytes"},
      {"unknown type by value: three raw words, later arguments unknown", "__cdecl Take(struct Point,int)",
       {1, 2, 3, 4}, kStackFlags, "Take(Point={0x00000001,0x00000002,0x00000003,...},int=?\?) + 23 bytes"},
      {"long string: 28 characters and an ellipsis", "__cdecl Say(char *)", {kLong}, kStackFlags,
       "Say(char*=\"aaaaaaaaaaaaaaaaaaaaaaaaaaaa...\") + 23 bytes"},
      {"string object by reference", 
       "__cdecl Use(class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > const &)",
       {kStringObject}, kStackFlags, "Use(basic_string<> const&=\"hello\") + 23 bytes"},
      {"unsigned short pointer to text is a wide string", "__cdecl W(unsigned short *)", {kWide}, kStackFlags,
       "W(wchar_t*=\"wide\") + 23 bytes"},
      {"word pointer not taken as text when asked", "__cdecl W(unsigned short *)", {kWide},
       kStackFlags | __dbg_util::TraceFnWordNotString, "W(WORD*=0x00020200) + 23 bytes"},
      {"table types", "__cdecl Vals(unsigned long,unsigned char,char,short,double,float)",
       {0xFFFFFFFF, 0x41, 'x', 0xFFFF, Bits(2.5), Bits(1.5f)}, kStackFlags,
       "Vals(DWORD=0xFFFFFFFF,BYTE=0x41('A'),char='x',short=-1,double=2.5,float=1.5) + 23 bytes"},
      {"decimal column", "__cdecl Vals(unsigned long,unsigned char,int)", {0xFFFFFFFF, 0x41, 0x10},
       kStackFlags | __dbg_util::TraceFnDecimal, "Vals(DWORD=-1,BYTE=65('A'),int=16) + 23 bytes"},
      {"hexadecimal column", "__cdecl Vals(short,int,__int64)", {0xFFFF, 0x10, 0x100000000},
       kStackFlags | __dbg_util::TraceFnHex, "Vals(short=0xFFFF,int=0x10,__int64=0x100000000) + 23 bytes"},
      {"64-bit values", "__cdecl Big(__int64,unsigned __int64,int)", {0x100000000, 0x1F, 3}, kStackFlags,
       "Big(__int64=4294967296,DWORD64=0x1F,int=3) + 23 bytes"},
      {"a zero character does not end the line", "__cdecl Z(char,unsigned char)", {0, 0}, kStackFlags,
       "Z(char='\\0',BYTE=0x0('\\0')) + 23 bytes"},
      {"reference to a number", "__cdecl Ref(int &)", {kInt}, kStackFlags, "Ref(int&=42) + 23 bytes"},
      {"reference that cannot be read", "__cdecl Ref(int &)", {kUnmapped}, kStackFlags,
       "Ref(int&=0x0000BAD0 {??}) + 23 bytes"},
      {"reference to an unknown type", "__cdecl Ref(class Point &)", {kInt}, kStackFlags,
       "Ref(Point&=0x00020300 {0x0000002A, ...}) + 23 bytes"},
      {"string through a bad pointer", "__cdecl Show(class CString)", {kUnmapped}, kStackFlags,
       "Show(CString=0x0000BAD0 {??}) + 23 bytes"},
      {"null string object", "__cdecl Show(class CString *)", {0}, kStackFlags, "Show(CString*=NULL) + 23 bytes"},
      {"pointer to pointer", "__cdecl Deep(char * *)", {kHello}, kStackFlags, "Deep(char**=0x00020000) + 23 bytes"},
      {"string with its address when not strings only", "__cdecl Say(char *)", {kHello},
       kStackFlags & ~static_cast<DWORD>(__dbg_util::TraceFnStringsOnly), "Say(char*={0x00020000 \"hello\"}) + 23 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.full, c.args, c.flags), c.expected) << c.title;
}

TEST_F(FrameFormatTest, NameForms) {
  const std::string full = "public: __thiscall Vec<int,class Alloc<int> >::Push(int)";
  // TraceFnNoTemplateArgs cuts the template arguments down to "<>".
  EXPECT_EQ(Format(full, {3}, kStackFlags), "Vec<>::Push(int=3) + 23 bytes");
  EXPECT_EQ(Format(full, {3}, kStackFlags & ~static_cast<DWORD>(__dbg_util::TraceFnNoTemplateArgs)),
            "Vec<int,Alloc<int> >::Push(int=3) + 23 bytes");
  EXPECT_EQ(Format(full, {3}, kStackFlags | __dbg_util::TraceFnHexDisplacement), "Vec<>::Push(int=3) + 0x17 bytes");
  // TraceFnArgTypes alone gives the types without values and keeps the template arguments.
  // TraceFnName alone gives the name_only form, and TraceFnDecorated with it gives the decorated
  // name.
  EXPECT_EQ(Format(full, {3}, __dbg_util::TraceFnArgTypes), "Vec<int,Alloc<int> >::Push(int)");
  EXPECT_EQ(Format(full, {3}, __dbg_util::TraceFnName), "Fixture::Name");
  EXPECT_EQ(Format(full, {3}, __dbg_util::TraceFnName | __dbg_util::TraceFnDecorated), "?fixture@@");
}

TEST_F(FrameFormatTest, FramesWithoutSymbolsShowTheirAddressAndRawWords) {
  // Only these two words are mapped, so the raw word list stops after them and ends with "...".
  m_fake.Map(kArgs, 2 * sizeof(std::uintptr_t));
  m_fake.PutWord(kArgs, 1);
  m_fake.PutWord(kArgs + sizeof(std::uintptr_t), 2);
  std::string out;
  EXPECT_FALSE(CDbgUtil::FormatSymbol(0x999999, kFrame, kStackFlags, out));
  EXPECT_EQ(out, "0x00999999(0x00000001,0x00000002,...)");
  // Nothing is known at 0x70000 + 16, so the list is empty but still ends with ",...".
  EXPECT_FALSE(CDbgUtil::FormatSymbol(0x999999, 0x70000, kStackFlags, out));
  EXPECT_EQ(out, "0x00999999(,...)") << "no readable word";
  // An address above 32 bits is printed with all its digits rather than padded to eight.
  EXPECT_FALSE(CDbgUtil::FormatSymbol(0x12345678ABCull, kFrame, __dbg_util::TraceFnName, out));
  EXPECT_EQ(out, "0x12345678ABC()") << "64-bit addresses are shown in full";
}

TEST_F(FrameFormatTest, MalformedNamesEndWithTheName) {
  // Broken parameter lists are only required to leave output that begins with the name and its
  // opening parenthesis.
  for (const char* full : {"__cdecl Odd(Bad<int)", "__cdecl Odd(Bad<int,char)", "__cdecl Odd(int", "__cdecl Odd(<<<)"}) {
    std::string out = Format(full, {1, 2, 3}, kStackFlags);
    EXPECT_EQ(out.rfind("Odd(", 0), 0u) << full << " -> " << out;
  }
}

TEST(FrameTextTest, TemplateMatchingAndIndirections) {
  std::size_t pos = 3, start = 0, end = 0;
  // The nested "<b>" does not end the match. pos moves from the '<' at index 3 to the '>' at index
  // 10 that closes it.
  EXPECT_TRUE(CDbgUtil::MatchTemplateArgs("Vec<a<b>,c>::f", 1, pos, start, end));
  EXPECT_EQ(pos, 10u);
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 9u);
  pos = 0;
  // When no match is made, start and end are both 0.
  EXPECT_FALSE(CDbgUtil::MatchTemplateArgs("Vec<a>", 0, pos, start, end));
  EXPECT_EQ(start + end, 0u);
  bool reference = false;
  // "char * const &" from index 0 counts 2 and leaves reference false. From index 6 of "X<int*>&",
  // past the '*' inside the template, the count is 1 and reference is true.
  EXPECT_EQ(CDbgUtil::CountIndirections("char * const &", 0, reference), 2);
  EXPECT_FALSE(reference);
  EXPECT_EQ(CDbgUtil::CountIndirections("X<int*>&", 6, reference), 1);
  EXPECT_TRUE(reference);
  std::string s = "aXbXX";
  // Each of the three X's is doubled once, so the replacement never loops on its own output.
  CDbgUtil::ReplaceAll(s, "X", "XX");
  EXPECT_EQ(s, "aXXbXXXX") << "the search goes on after the inserted text";
}

}  // namespace
