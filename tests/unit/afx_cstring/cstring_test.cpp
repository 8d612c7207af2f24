/*
 * Checks CString on the edge cases the program relies on. Null, negative and oversized arguments
 * are clamped or ignored, and text taken from the string itself is read before the string changes.
 * Bytes compare as unsigned, and Format and LoadString cope with long output and a missing loader.
 * The table tests tag each failure with its case name.
 */
#include "platform/afx/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

// Copies exactly GetLength characters instead of reading to a NUL, so a wrong stored length shows
// up in the comparison.
std::string Str(const CString& s) { return std::string(static_cast<LPCTSTR>(s), static_cast<std::size_t>(s.GetLength())); }

TEST(CStringTest, ConstructionHandlesNullShortAndRepeatedInput) {
  EXPECT_EQ(Str(CString(static_cast<const char*>(nullptr))), "");
  EXPECT_EQ(Str(CString("abc", 2)), "ab");
  EXPECT_EQ(Str(CString("abc", 10)), "abc");  // stops at the NUL, never reads past it
  // A negative length gives the empty string, and so does the negative repeat count below.
  EXPECT_EQ(Str(CString("abc", -1)), "");
  EXPECT_EQ(Str(CString('x', 3)), "xxx");
  EXPECT_EQ(Str(CString('x', -2)), "");
  CString s;
  EXPECT_TRUE(s.IsEmpty());
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s = 'q';
  EXPECT_EQ(Str(s), "q");
  s.Empty();
  EXPECT_EQ(s.GetLength(), 0);
}

// A negative start clamps to 0 without shortening the count, so Mid(-2,3) gives hel. Counts past
// the end stop there, so Mid(3,99) gives lo.
TEST(CStringTest, ExtractionClampsPositionsAndCounts) {
  const CString s = "hello";
  struct Case {
    const char* name;
    CString got;
    const char* want;
  } cases[] = {
      {"Left(2)", s.Left(2), "he"},         {"Left(-1)", s.Left(-1), ""},        {"Left(99)", s.Left(99), "hello"},
      {"Mid(2)", s.Mid(2), "llo"},          {"Mid(-3)", s.Mid(-3), "hello"},     {"Mid(9)", s.Mid(9), ""},
      {"Mid(1,2)", s.Mid(1, 2), "el"},      {"Mid(1,-1)", s.Mid(1, -1), ""},     {"Mid(3,99)", s.Mid(3, 99), "lo"},
      {"Mid(-2,3)", s.Mid(-2, 3), "hel"},   {"Right(2)", s.Right(2), "lo"},      {"Right(99)", s.Right(99), "hello"},
      {"Right(-1)", s.Right(-1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.got), c.want) << c.name;
}

// The start clamps to 0, so Find('h',-5) still finds 0. An empty needle matches at the start
// itself (1), a null needle fails, and ReverseFind gives the last match, 3 for the second l.
TEST(CStringTest, FindReportsPositionsOrMinusOne) {
  const CString s = "hello";
  struct Case {
    const char* name;
    int got;
    int want;
  } cases[] = {
      {"Find('l')", s.Find('l'), 2},           {"Find('l',3)", s.Find('l', 3), 3},
      {"Find('l',4)", s.Find('l', 4), -1},     {"Find('z')", s.Find('z'), -1},
      {"Find('h',-5)", s.Find('h', -5), 0},    {"Find('h',99)", s.Find('h', 99), -1},
      {"Find(\"lo\")", s.Find("lo"), 3},       {"Find(\"ll\",3)", s.Find("ll", 3), -1},
      {"Find(\"\",1)", s.Find("", 1), 1},      {"Find(null)", s.Find(static_cast<const char*>(nullptr)), -1},
      {"ReverseFind('l')", s.ReverseFind('l'), 3}, {"ReverseFind('z')", s.ReverseFind('z'), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// With no argument, Trim strips blanks, tabs and line ends. A set strips any of its characters
// from the ends, so an empty set strips nothing.
TEST(CStringTest, TrimAndCaseChanges) {
  struct Case {
    const char* name;
    std::function<void(CString&)> apply;
    const char* input;
    const char* want;
  } cases[] = {
      {"Trim()", [](CString& s) { s.Trim(); }, " \t a b \r\n", "a b"},
      {"Trim() all blank", [](CString& s) { s.Trim(); }, " \t\n ", ""},
      {"TrimLeft()", [](CString& s) { s.TrimLeft(); }, "  a  ", "a  "},
      {"TrimRight()", [](CString& s) { s.TrimRight(); }, "  a  ", "  a"},
      {"TrimLeft(set)", [](CString& s) { s.TrimLeft("xy"); }, "xyxaxy", "axy"},
      {"TrimRight(char)", [](CString& s) { s.TrimRight('x'); }, "xaxx", "xa"},
      {"Trim(char)", [](CString& s) { s.Trim('-'); }, "--a-b--", "a-b"},
      {"Trim(empty set)", [](CString& s) { s.Trim(""); }, " a ", " a "},
      // Only ASCII letters change: the text is in the program's 8-bit code page.
      {"MakeUpper", [](CString& s) { s.MakeUpper(); }, "aBc1\xe9", "ABC1\xe9"},
      {"MakeLower", [](CString& s) { s.MakeLower(); }, "AbC1\xc9", "abc1\xc9"},
  };
  for (const Case& c : cases) {
    CString s = c.input;
    c.apply(s);
    EXPECT_EQ(Str(s), c.want) << c.name;
  }
}

// Insert and Delete return the new length, while Replace and Remove return the number of changes.
// Replace scans left to right without overlap, so aaa gives one change and ba. Delete(-2,1) clamps
// the start to 0 and removes one character, leaving bcd.
TEST(CStringTest, EditsReturnCountsAndClampPositions) {
  struct Case {
    const char* name;
    std::function<int(CString&)> apply;
    const char* input;
    int want_result;
    const char* want_text;
  } cases[] = {
      {"Replace char", [](CString& s) { return s.Replace('.', ':'); }, "a.b.c", 2, "a:b:c"},
      {"Replace text", [](CString& s) { return s.Replace(".", "::"); }, "a.b.", 2, "a::b::"},
      {"Replace no overlap", [](CString& s) { return s.Replace("aa", "b"); }, "aaa", 1, "ba"},
      {"Replace by nothing", [](CString& s) { return s.Replace("ab", nullptr); }, "xaby", 1, "xy"},
      {"Replace empty old", [](CString& s) { return s.Replace("", "x"); }, "abc", 0, "abc"},
      {"Replace absent", [](CString& s) { return s.Replace("q", "x"); }, "abc", 0, "abc"},
      {"Remove", [](CString& s) { return s.Remove('a'); }, "banana", 3, "bnn"},
      {"Insert char", [](CString& s) { return s.Insert(1, 'x'); }, "ab", 3, "axb"},
      {"Insert past end", [](CString& s) { return s.Insert(99, 'x'); }, "ab", 3, "abx"},
      {"Insert text before start", [](CString& s) { return s.Insert(-1, "xy"); }, "ab", 4, "xyab"},
      {"Insert null", [](CString& s) { return s.Insert(1, static_cast<const char*>(nullptr)); }, "ab", 2, "ab"},
      {"Delete", [](CString& s) { return s.Delete(1, 2); }, "abcd", 2, "ad"},
      {"Delete past end", [](CString& s) { return s.Delete(2, 99); }, "abcd", 2, "ab"},
      {"Delete beyond", [](CString& s) { return s.Delete(9); }, "abcd", 4, "abcd"},
      {"Delete negative", [](CString& s) { return s.Delete(-2, 1); }, "abcd", 3, "bcd"},
  };
  for (const Case& c : cases) {
    CString s = c.input;
    EXPECT_EQ(c.apply(s), c.want_result) << c.name;
    EXPECT_EQ(Str(s), c.want_text) << c.name;
  }
}

// Arguments that point into the string's own buffer are read before the text is rebuilt. At s+2
// the old text is ab, so both copies are replaced, giving xx.
TEST(CStringTest, ReplaceTakesItsArgumentsFromItsOwnText) {
  CString s = "abab";
  EXPECT_EQ(s.Replace(static_cast<LPCTSTR>(s) + 2, "x"), 2);  // old text "ab" lies inside s
  EXPECT_EQ(Str(s), "xx");
  CString t = "ab";
  // Inserting t into itself at 1 puts ab between a and b, giving aabb.
  t.Insert(1, static_cast<LPCTSTR>(t));
  EXPECT_EQ(Str(t), "aabb");
}

// Reads outside 0..length-1 return NUL, and writes there are ignored, so SetAt(3) cannot extend
// the text.
TEST(CStringTest, SubscriptAndCharacterAccessAreBounded) {
  CString s = "abc";
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[std::size_t{2}], 'c');
  EXPECT_EQ(s[3], '\0');
  EXPECT_EQ(s[-1], '\0');
  EXPECT_EQ(s.GetAt(1), 'b');
  EXPECT_EQ(s.GetAt(7), '\0');
  s.SetAt(1, 'X');
  s.SetAt(3, 'Y');
  s.SetAt(-1, 'Z');
  EXPECT_EQ(Str(s), "aXc");
}

// Without a length, ReleaseBuffer takes the length up to the first NUL. An explicit length is set
// directly, clamped to the size asked of GetBuffer, so GetBuffer(4) with ReleaseBuffer(99) gives
// 4.
TEST(CStringTest, BufferAccessKeepsTextAndTakesTheNewLength) {
  CString s = "abc";
  char* p = s.GetBuffer(11);
  EXPECT_STREQ(p, "abc");
  std::strcpy(p, "hello world");  // 11 characters and the NUL
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "hello world");

  std::strcpy(s.GetBuffer(), "hi");
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "hi");

  s = "abcdef";
  // GetBuffer(0) keeps all six characters, so ReleaseBuffer(2) cuts the text to ab.
  s.GetBuffer(0);
  s.ReleaseBuffer(2);
  EXPECT_EQ(Str(s), "ab");
  s.GetBuffer(4);
  s.ReleaseBuffer(99);  // clamped to the buffer
  EXPECT_EQ(s.GetLength(), 4);
}

// Bytes compare as unsigned char, so 0xE9 sorts after z. A non-empty string is greater than null,
// and CompareNoCase folds only case.
TEST(CStringTest, ComparisonsOrderBytesAsUnsigned) {
  const CString a = "abc";
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != "abd");
  EXPECT_TRUE(a == CString("abc"));
  EXPECT_TRUE(a < "abd");
  EXPECT_TRUE("ab" < a);
  EXPECT_TRUE(CString("z") < CString("\xe9"));  // 0xE9 sorts after ASCII
  EXPECT_LT(a.Compare("abd"), 0);
  EXPECT_GT(a.Compare(nullptr), 0);
  EXPECT_EQ(a.CompareNoCase("ABC"), 0);
  EXPECT_LT(a.CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);

  // operator< lets CString key a std::map, with a ordered before b.
  std::map<CString, int> by_name{{"b", 2}, {"a", 1}};
  EXPECT_EQ(by_name.begin()->second, 1);
}

TEST(CStringTest, Concatenation) {
  CString s = "a";
  s += CString("b");
  s += "c";
  s += static_cast<const char*>(nullptr);
  s += 'd';
  EXPECT_EQ(Str(s), "abcd");
  EXPECT_EQ(Str("<" + s + ">"), "<abcd>");
  EXPECT_EQ(Str('[' + s + ']'), "[abcd]");
  EXPECT_EQ(Str(s + CString("!")), "abcd!");
}

// Output is not capped at a fixed buffer, and arguments that point into the string's own text are
// read before it is overwritten.
TEST(CStringTest, FormatHandlesLongTextAndItsOwnTextAsArgument) {
  CString s;
  const std::string long_text(1000, 'x');
  s.Format("<%s>", long_text.c_str());
  EXPECT_EQ(Str(s), "<" + long_text + ">");
  s = "ab";
  s.Format("%s-%s", static_cast<LPCTSTR>(s), static_cast<LPCTSTR>(s));
  EXPECT_EQ(Str(s), "ab-ab");
  // %p pads to sixteen hex digits, and %5.1f writes 2.25 as 2.2 with two leading spaces.
  s.Format("%lld|0x%p|%5.1f", -5000000000LL, reinterpret_cast<void*>(0xBEEF), 2.25);
  EXPECT_EQ(Str(s), "-5000000000|0x000000000000BEEF|  2.2");
}

// Knows only id 9001, and any other id gets null.
const char* TestStrings(UINT id) { return id == 9001 ? "Loaded text" : nullptr; }

// LoadString fails and leaves the text alone when no loader is installed or the loader returns
// null. Removing the loader afterwards means other tests see none.
TEST(CStringTest, LoadStringUsesTheInstalledLoader) {
  CString s = "kept";
  EXPECT_FALSE(s.LoadString(9001));  // no loader yet
  platform::afx::SetStringResourceLoader(TestStrings);
  EXPECT_FALSE(s.LoadString(42));
  EXPECT_EQ(Str(s), "kept");
  EXPECT_TRUE(s.LoadString(9001));
  EXPECT_EQ(Str(s), "Loaded text");
  platform::afx::SetStringResourceLoader(nullptr);
}

}  // namespace
