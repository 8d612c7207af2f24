// The tree: building, navigation, search handles, reading texts and the typed values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/datetime/datetime.h"
#include "common/xml/xml.h"
#include "common/xml/xmlescape.h"
#include "xml_test_support.h"

namespace {

using xmltest::LogCapture;

// A root "DATA" with one child per (name, text) pair; a null text leaves the child without
// contents.
void Build(xml& tree, std::vector<std::pair<const char*, const char*>> children) {
  // DATA stays current after each child, since each StartTag is matched by an EndTag; an ASSERT
  // here returns only from this helper.
  ASSERT_TRUE(tree.StartTag("DATA", 0));
  for (auto& [name, text] : children) {
    ASSERT_TRUE(tree.StartTag(name, 0));
    if (text) {
      ASSERT_TRUE(tree.SetContents(text));
    }
    ASSERT_TRUE(tree.EndTag());
  }
}

// Names match exactly and case counts: 'A' and 'a' are separate children and 'B' is not found.
// Cd("..") from the root fails and leaves DATA current.
TEST(XmlTree, BuildsAndNavigatesByExactName) {
  xml tree;
  Build(tree, {{"a", "1"}, {"b", "2"}, {"A", "3"}});
  EXPECT_STREQ(tree.GetCurrentName(), "DATA");
  ASSERT_TRUE(tree.Cd("b"));
  EXPECT_STREQ(tree.GetCurrentName(), "b");
  ASSERT_TRUE(tree.Cd(".."));
  ASSERT_NE(tree.Find("A"), nullptr);
  EXPECT_EQ(tree.Find("A")->Contents(), "3");

  LogCapture log;
  EXPECT_FALSE(tree.Cd("B"));
  EXPECT_TRUE(log.Has('W', "No such tag B\n"));
  EXPECT_FALSE(tree.Cd(".."));
  EXPECT_TRUE(log.Has('W', "Doing a cd.. on ROOT\n"));
  EXPECT_STREQ(tree.GetCurrentName(), "DATA");
}

// The nesting level counts open tags, 2 after a and b; EndTag closes b but cannot end the root, so
// the level stays 1.
TEST(XmlTree, EndTagAtRootFailsAndKeepsTheNestingLevel) {
  LogCapture log;
  xml tree;
  ASSERT_TRUE(tree.StartTag("a", 0));
  ASSERT_TRUE(tree.StartTag("b", 0));
  EXPECT_EQ(tree.GetNestingLevel(), 2);
  EXPECT_TRUE(tree.EndTag());
  EXPECT_FALSE(tree.EndTag());
  EXPECT_TRUE(log.Has('W', "Cannot end root\n"));
  EXPECT_EQ(tree.GetNestingLevel(), 1);
}

TEST(XmlTree, CloseEndsEveryOpenTagButTheRoot) {
  xml tree;
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_TRUE(tree.StartTag(name, 0));
  tree.Close();
  EXPECT_STREQ(tree.GetCurrentName(), "a");
  EXPECT_EQ(tree.GetNestingLevel(), 1);
}

// With no root every read, write and move fails; GetValue still empties the buffer, so 'junk'
// becomes ''.
TEST(XmlTree, EmptyTreeRefusesReadsAndWrites) {
  LogCapture log;
  xml tree;
  char buf[8] = "junk";
  EXPECT_FALSE(tree.GetValue(nullptr, buf));
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(tree.GetValue("a", buf));
  EXPECT_FALSE(tree.SetContents("x"));
  EXPECT_FALSE(tree.EndTag());
  EXPECT_FALSE(tree.Cd("a"));
  EXPECT_EQ(tree.Find("a"), nullptr);
  EXPECT_EQ(tree.GetCurrentName(), nullptr);
}

// After the first byte a name may hold letters, digits, '.', '-' and '_'; a digit, '.' or '-'
// cannot come first. Latin-1 letters count, 79 bytes is the longest, and a refused byte is
// reported in hex.
TEST(XmlTree, TagNameRule) {
  struct Case {
    std::string name;
    bool ok;
    const char* warning;
  };
  const Case cases[] = {
      {"1abc", false, "Invalid first char 31 ('1')\n"},
      {".a", false, "Invalid first char 2E ('.')\n"},
      {"a b", false, "Invalid TAG char 20\n"},
      {"a:b", false, "Invalid TAG char 3A\n"},
      {"a&b", false, "Invalid TAG char 26\n"},
      {"a/b", false, "Invalid TAG char 2F\n"},
      {"a\tb", false, "Chars below 0x20\n"},
      {"a\x01" "b", false, "Chars below 0x20\n"},
      {std::string(79, 'x'), true, nullptr},
      {std::string(80, 'x'), false, "String too long\n"},
      {"Gr\xF6\xDF" "e", true, nullptr},
      {"-a", false, "Invalid first char 2D ('-')\n"},
      {"", false, "Empty tag name\n"},
      // Names that would be stored escaped, or that no XML reader takes for a name.
      {"a\"b", false, "Invalid TAG char 22\n"},
      {"it's", false, "Invalid TAG char 27\n"},
      {"a=b", false, "Invalid TAG char 3D\n"},
      {"a?", false, "Invalid TAG char 3F\n"},
      {"a\x7F", false, "Invalid TAG char 7F\n"},
      {"a1.b-c_d", true, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    xml tree;
    EXPECT_EQ(tree.StartTag(c.name.c_str(), 0), c.ok) << c.name;
    if (c.warning) {
      EXPECT_TRUE(log.Has('W', c.warning)) << c.name << log.Dump();
    }
    EXPECT_EQ(log.Criticals(), 0) << c.name;
    // A refused name adds no element, so the nesting level stays 0.
    EXPECT_EQ(tree.GetNestingLevel(), c.ok ? 1 : 0) << c.name;
  }
}

// AddChild takes a name StartTag refuses and stores it escaped, '&' as '&amp;', unless kRawName is
// given; either way the item is marked kValid.
TEST(XmlTree, NamesAreStoredEscapedUnlessRaw) {
  xml tree;
  ASSERT_TRUE(tree.StartTag("r", 0));
  xmlitem* escaped = tree.GetRoot()->AddChild("a&b", 0);
  xmlitem* raw = tree.GetRoot()->AddChild("a&b", xmlitem::kRawName);
  ASSERT_TRUE(escaped && raw);
  EXPECT_EQ(escaped->Name(), "a&amp;b");
  EXPECT_EQ(raw->Name(), "a&b");
  EXPECT_TRUE(escaped->Flags() & xmlitem::kValid);
}

// FindFirst opens a handle for a name, and each FindNext makes the next match current, so
// GetValue(nullptr) reads that match. The match is exact, so 'VERSIONS' and 'AVERSION' are
// skipped; past the last match FindNext returns false.
TEST(XmlTree, SearchHandlesByNameAndPattern) {
  xml tree;
  Build(tree, {{"VERSION", "1"}, {"x", "2"}, {"VERSIONS", "3"}, {"AVERSION", "4"}, {"VERSION", "5"}});
  int byName = tree.FindFirst("VERSION");
  ASSERT_GE(byName, 0);
  std::vector<std::string> found;
  char text[8];
  while (tree.FindNext(byName)) found.push_back(tree.GetValue(nullptr, text) ? text : "?");
  EXPECT_EQ(found, (std::vector<std::string>{"1", "5"}));
  EXPECT_FALSE(tree.FindNext(byName));
  EXPECT_TRUE(tree.FindClose(byName));

  // The search above moved the current element; GoRoot returns to DATA so the pattern search runs
  // over its children.
  tree.GoRoot();
  // '^VER' is anchored at the start, so VERSIONS matches and AVERSION does not.
  int byPattern = tree.FindFirstMatch("^VER");
  ASSERT_GE(byPattern, 0);
  found.clear();
  while (tree.FindNext(byPattern)) found.push_back(tree.GetCurrentName());
  EXPECT_EQ(found, (std::vector<std::string>{"VERSION", "VERSIONS", "VERSION"}));
  EXPECT_TRUE(tree.FindClose(byPattern));
}

// A 60-byte name still matches as a whole; the search text is not cut at 31 bytes.
TEST(XmlTree, SearchTextLongerThanThirtyOneCharactersStillMatches) {
  std::string name(60, 'n');
  xml tree;
  Build(tree, {{name.c_str(), "long"}});
  int handle = tree.FindFirst(name.c_str());
  ASSERT_TRUE(tree.FindNext(handle));
  EXPECT_EQ(tree.GetCurrentName(), name);
}

// Handles run from 0 to kSearchHandles - 1 and one more FindFirst gives -1. Out-of-range handles
// fail both FindNext and FindClose with a warning. A freed handle, 3 here, is the next one given,
// and Clear frees them all.
TEST(XmlTree, SearchHandlesRunOutAndAreRangeChecked) {
  LogCapture log;
  xml tree;
  Build(tree, {{"a", "1"}});
  for (int i = 0; i < xml::kSearchHandles; ++i) EXPECT_EQ(tree.FindFirst("a"), i);
  EXPECT_EQ(tree.FindFirst("a"), -1);
  EXPECT_TRUE(log.Has('W', "Out of search handles\n"));
  for (int bad : {-1, 10, 1000}) {
    EXPECT_FALSE(tree.FindNext(bad)) << bad;
    EXPECT_FALSE(tree.FindClose(bad)) << bad;
  }
  EXPECT_TRUE(log.Has('W', "Illigal search handle\n"));
  EXPECT_TRUE(log.Has('W', "Illigal search handle 10\n"));
  EXPECT_TRUE(tree.FindClose(3));
  EXPECT_EQ(tree.FindFirst("a"), 3);
  tree.Clear();
  EXPECT_EQ(tree.FindFirst("a"), 0);
}

// size counts the whole buffer, NUL included: 7 fits 'abcdef', 4 gives 'abc', 1 gives '', and a
// cut text still returns true. A child with no contents, or no child, fails and empties the
// buffer.
TEST(XmlTree, GetValueReportsMissingEmptyAndCutTexts) {
  xml tree;
  Build(tree, {{"none", nullptr}, {"empty", ""}, {"text", "abcdef"}});
  struct Case {
    const char* tag;
    DWORD size;
    bool result;
    const char* text;
  };
  const Case cases[] = {
      {"none", 8, false, ""},   {"empty", 8, true, ""},     {"text", 8, true, "abcdef"},  {"text", 7, true, "abcdef"},
      {"text", 4, true, "abc"}, {"text", 1, true, ""},      {"missing", 8, false, ""},    {"text", DWORD(-1), true, "abcdef"},
  };
  for (const Case& c : cases) {
    char buf[16];
    // The 'z' filling shows that each call writes a NUL-ended result.
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(tree.GetValue(c.tag, buf, c.size), c.result) << c.tag << " " << c.size;
    EXPECT_STREQ(buf, c.text) << c.tag << " " << c.size;
  }
  ASSERT_TRUE(tree.Cd("empty"));
  char buf[4];
  EXPECT_FALSE(tree.GetValue(nullptr, buf));
}

// Given the 80-byte field and no size, GetValue writes 79 bytes and the NUL, and the guard bytes
// after it stay 'G'.
TEST(XmlTree, GetValueIntoAFixedFieldNeverOverruns) {
  xml tree;
  std::string text(200, 'q');
  Build(tree, {{"Alias", text.c_str()}});
  struct {
    char field[80];
    char guard[8];
  } record;
  std::memset(record.guard, 'G', sizeof record.guard);
  EXPECT_TRUE(tree.GetValue("Alias", record.field));
  EXPECT_EQ(std::string(record.field), std::string(79, 'q'));
  EXPECT_EQ(std::string(record.guard, 8), "GGGGGGGG");
}

TEST(XmlTree, TypedGetters) {
  xml tree;
  Build(tree, {{"max", "4294967295"},
               {"long", "1234567890123"},
               {"octal", "010"},
               {"hexint", "0x1F"},
               {"negative", "-42"},
               {"hex", "1A2B3C4D"},
               {"two", "2"},
               {"zero", "0"},
               {"real", "31.5"},
               {"date", "2008.10.06 12.58:15"},
               {"word", "abc"}});
  DWORD u = 0;
  EXPECT_TRUE(tree.GetUInt("max", &u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_TRUE(tree.GetUInt("long", &u));  // the first 11 digits, kept to 32 bits
  EXPECT_EQ(u, static_cast<DWORD>(12345678901ull));
  LONG i = 0;
  EXPECT_TRUE(tree.GetInt("octal", &i));
  EXPECT_EQ(i, 8);
  EXPECT_TRUE(tree.GetInt("hexint", &i));
  EXPECT_EQ(i, 31);
  EXPECT_TRUE(tree.GetInt("negative", &i));
  EXPECT_EQ(i, -42);
  EXPECT_TRUE(tree.GetHex("hex", &u));
  EXPECT_EQ(u, 0x1A2B3C4Du);
  BOOL b = 0;
  EXPECT_TRUE(tree.GetBool("two", &b));
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(tree.GetBool("zero", &b));
  EXPECT_EQ(b, 0);
  double d = 0;
  EXPECT_TRUE(tree.GetDouble("real", &d));
  EXPECT_DOUBLE_EQ(d, 31.5);
  DateTimeRec date{};
  EXPECT_TRUE(tree.GetDate("date", &date));
  EXPECT_EQ(date.year, 2008);
  EXPECT_EQ(date.month, 10);
  EXPECT_EQ(date.day, 6);
  EXPECT_EQ(date.hour, 12);
  EXPECT_EQ(date.minute, 58);
  EXPECT_EQ(date.second, 15);
  EXPECT_FALSE(tree.GetUInt("word", &u));
  EXPECT_FALSE(tree.GetInt("missing", &i));
  EXPECT_FALSE(tree.GetDate("word", &date));
}

TEST(XmlTree, TypedAddersWriteTheirForms) {
  xml tree;
  ASSERT_TRUE(tree.StartTag("r", 0));
  // Fields go hour, minute, second, month, day, year, then 0, as the written form below shows.
  DateTimeRec date{12, 58, 15, 10, 6, 2008, 0};
  EXPECT_TRUE(tree.AddInt("i", -5));
  EXPECT_TRUE(tree.AddUInt("u", 4000000000u));
  EXPECT_TRUE(tree.AddDate("d", &date));
  EXPECT_TRUE(tree.AddFormatted("f", "%s-%03d", "x", 7));
  std::string huge(300, 'h');
  // The 300-byte text comes back as 127 bytes although the read buffer holds 400, so the cut is
  // the adder's.
  EXPECT_TRUE(tree.AddFormatted("big", "%s", huge.c_str()));
  char text[400];
  const std::pair<const char*, std::string> expected[] = {
      {"i", "-5"}, {"u", "4000000000"}, {"d", "2008.10.06 12.58:15"}, {"f", "x-007"}, {"big", std::string(127, 'h')}};
  for (auto& [tag, value] : expected) {
    EXPECT_TRUE(tree.GetValue(tag, text));
    EXPECT_EQ(text, value) << tag;
  }
}

TEST(XmlTree, SetValueChangesOrAddsAChild) {
  LogCapture log;
  xml tree;
  Build(tree, {{"a", "1"}});
  char text[8];
  EXPECT_TRUE(tree.SetValue("a", "2", 0));
  EXPECT_TRUE(tree.GetValue("a", text));
  EXPECT_STREQ(text, "2");
  EXPECT_FALSE(tree.SetValue("b", "3", 0));
  EXPECT_TRUE(log.Has('W', "Tag not found\n"));
  EXPECT_TRUE(tree.SetValue("b", "3", xml::kAddMissing));
  EXPECT_TRUE(tree.GetValue("b", text));
  EXPECT_STREQ(text, "3");
  DateTimeRec date{1, 2, 3, 4, 5, 2006, 0};
  EXPECT_TRUE(tree.SetDate("a", &date, 0));
  char stamp[32];
  EXPECT_TRUE(tree.GetValue("a", stamp));
  EXPECT_STREQ(stamp, "2006.04.05 01.02:03");
}

// AddBytes writes two hex digits per byte and a line end after each 40 bytes, so the text is n * 2
// + n / 40 long: 81 for 40 bytes, 83 for 41. For 41 bytes the line end sits at index 80, and bytes
// 11 and 48 start the text as '0B30'.
TEST(XmlTree, BytesRoundTripWithALineEndEveryFortyBytes) {
  for (DWORD n : {1u, 40u, 41u, 80u, 81u, 300u}) {
    std::vector<BYTE> data(n);
    for (DWORD i = 0; i < n; ++i) data[i] = static_cast<BYTE>(i * 37 + 11);
    xml tree;
    ASSERT_TRUE(tree.StartTag("r", 0));
    ASSERT_TRUE(tree.AddBytes("bin", data.data(), n));
    std::string text(tree.Find("bin")->Contents());
    EXPECT_EQ(text.size(), n * 2 + n / 40) << n;
    if (n == 41) {
      EXPECT_EQ(text[80], '\n');
      EXPECT_EQ(text.substr(0, 4), "0B30");
    }
    std::vector<BYTE> back(n);
    EXPECT_EQ(tree.GetBytes("bin", back.data(), n), n);
    EXPECT_EQ(back, data) << n;
  }
}

// Non-hex digits, an odd digit count, three bytes into a 2-byte buffer, an empty text and a
// missing tag all return 0, and none logs a critical.
TEST(XmlTree, BadOrOversizedBytesAreWarningsNotCriticals) {
  LogCapture log;
  xml tree;
  Build(tree, {{"bad", "0AZZ"}, {"odd", "0A1"}, {"ok", "0A0B0C"}, {"empty", ""}});
  BYTE out[2];
  EXPECT_EQ(tree.GetBytes("bad", out, 2), 0u);
  EXPECT_EQ(tree.GetBytes("odd", out, 2), 0u);
  EXPECT_TRUE(log.Has('W', "Error in bin format\n"));
  EXPECT_EQ(tree.GetBytes("ok", out, 2), 0u);
  EXPECT_TRUE(log.Has('W', "Buffer too small for contents\n"));
  EXPECT_EQ(tree.GetBytes("empty", out, 2), 0u);
  EXPECT_EQ(tree.GetBytes("missing", out, 2), 0u);
  EXPECT_EQ(log.Criticals(), 0);
}

TEST(XmlEscaping, EscapeAndUnescape) {
  std::string escaped;
  XmlEscape("a\"b&c'd<e>f", escaped);
  EXPECT_EQ(escaped, "a&quot;b&amp;c&apos;d&lt;e&gt;f");
  // XmlEscapedExtra counts the bytes escaping adds: 5 for '&quot;', 4 for '&amp;', 5 for '&apos;'
  // and 3 each for '&lt;' and '&gt;'.
  EXPECT_EQ(XmlEscapedExtra("\"&'<>"), 5u + 4 + 5 + 3 + 3);

  char text[] = "x&amp;y&lt;&gt;&apos;&quot;z";
  // XmlUnescape works in place and returns the bytes it removed, the same 20; a length of 0 here
  // still decodes the whole NUL-ended text.
  EXPECT_EQ(XmlUnescape(text, 0), 4 + 3 + 3 + 5 + 5);
  EXPECT_STREQ(text, "x&y<>'\"z");
}

// An unknown sequence is kept while later known ones are still decoded, and the result is -1 with
// a warning; a lone '&' before a blank is left alone. A negative length returns 0 and logs a
// critical.
TEST(XmlEscaping, UnescapeKeepsAnUnknownSequenceAndWarns) {
  LogCapture log;
  char text[] = "a&foo;b&amp;c & d";
  EXPECT_EQ(XmlUnescape(text, 0), -1);
  EXPECT_STREQ(text, "a&foo;b&c & d");
  EXPECT_TRUE(log.Has('W', "Illigal escape sequence\n"));
  EXPECT_EQ(log.Criticals(), 0);
  char other[] = "x";
  EXPECT_EQ(XmlUnescape(other, -1), 0);
  EXPECT_TRUE(log.Has('C', "Len < 0"));
}

// TraversAndPrint logs one info line per element with a two-digit level. The root's own text comes
// on its own line, 'NULL' for none, and a text over 79 bytes is cut and marked ' .....'. A tree
// deeper than 10 levels, or one with no root, is refused with a warning.
TEST(XmlTree, DumpWritesTheTreeAndStopsBelowTenLevels) {
  LogCapture log;
  xml tree;
  Build(tree, {{"a", "1"}, {"long", std::string(100, 'L').c_str()}, {"none", nullptr}});
  EXPECT_TRUE(tree.TraversAndPrint(0, 0));
  std::vector<std::string> lines = log.Messages('I');
  std::vector<std::string> expected = {"00<DATA>\n", "00 NULL\n", "01 <a>1</a>\n",
                                       "01 <long>" + std::string(79, 'L') + " .....</long>\n", "01 <none>NULL</none>\n",
                                       "00</DATA>\n"};
  EXPECT_EQ(lines, expected);

  xml deep;
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(deep.StartTag("d", 0));
  // Reset drops the first dump's lines so the checks below see only the second.
  log.Reset();
  EXPECT_FALSE(deep.TraversAndPrint(0, 0));
  EXPECT_TRUE(log.Has('W', "XML level execeeds 10\n"));
  EXPECT_EQ(log.Criticals(), 0);
  EXPECT_FALSE(xml().TraversAndPrint(0, 0));
  EXPECT_TRUE(log.Has('W', "No root\n"));
}

}  // namespace
