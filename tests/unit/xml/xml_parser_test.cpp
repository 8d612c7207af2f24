// The parser: what it accepts and rejects, the texts it keeps, the parts it leaves in the
// file and the key table.
#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml.h"
#include "xml_test_support.h"

namespace {

using xmltest::FlattenText;
using xmltest::LogCapture;

// Parses text from memory with neither a contents limit nor a level limit, so every kept text and
// every child lands in the tree; stop is passed through and the result is LoadFromBuffer's success
// flag.
bool Parse(xml& tree, const std::string& text, DWORD stop = 0) {
  return tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit, xml::kNoLevelLimit, stop);
}

// Each case pairs an input with the flattened tree it must give. Blanks around a text are trimmed
// and blanks inside it kept, but a leading CR is not trimmed. Only the text after an element's
// last child is kept. The five named entities are decoded and unknown ones kept as written. CDATA
// and a leading byte-order mark leave nothing. End tags are matched by count, not by name.
// Attributes are passed over even without a value, and Latin-1 bytes and a 150000-byte text come
// through whole.
TEST(XmlParser, AcceptedDocumentsAndWhatTheyKeep) {
  struct Case {
    std::string text;
    std::string tree;
  };
  // A comment or processing instruction cuts a text the way a child does, so of 't', 'u' and 'v'
  // only 'v' stays, and the blank before a closing comment is not trimmed ('x '). A 79-byte name
  // is the longest accepted; the 80-byte one below is refused.
  const Case cases[] = {
      {"<a><b>1</b><c>2</c></a>", "0 <a> -\n1 <b> [1]\n1 <c> [2]\n"},
      {"<a>  text  </a>", "0 <a> [text]\n"},
      {"<a>\t\n x y \n</a>", "0 <a> [x y]\n"},
      {"<a>x <b/> y</a>", "0 <a> [y]\n1 <b> -\n"},
      {"<a>x\n  <b/></a>", "0 <a> -\n1 <b> -\n"},
      {"<a>\n  <b>1</b>\n  <c> 2 </c>\n</a>\n", "0 <a> -\n1 <b> [1]\n1 <c> [2]\n"},
      {"<a>\r x</a>", "0 <a> [\r x]\n"},
      {"<a></a>", "0 <a> -\n"},
      {"<a/>", "0 <a> -\n"},
      {"<?xml version=\"1.0\"?>\n<!-- c --><a k=\"v\" j='w'>t<!-- in -->u<?pi x?>v</a>\n<!-- after -->",
       "0 <a> [v]\n"},
      {"<a>a &amp; b &lt;c&gt; &apos;&quot;</a>", "0 <a> [a & b <c> '\"]\n"},
      {"<a>&foo; &#65;</a>", "0 <a> [&foo; &#65;]\n"},
      {"<a><![CDATA[lost]]></a>", "0 <a> -\n"},
      {"<a>x <!-- c --></a>", "0 <a> [x ]\n"},
      {"\xEF\xBB\xBF<a/>", "0 <a> -\n"},
      {"<a><b></c></d>", "0 <a> -\n1 <b> -\n"},
      {"<a b>x</a>", "0 <a> [x]\n"},
      {"<a b=c>x</a>", "0 <a> [x]\n"},
      {"<Gr\xF6\xDF" "e>\xE9\xFF\xA0</Gr\xF6\xDF" "e>", "0 <Gr\xF6\xDF" "e> [\xE9\xFF\xA0]\n"},
      {"<a>" + std::string(150000, 'x') + "</a>", "0 <a> [" + std::string(150000, 'x') + "]\n"},
      {"<a>x " + std::string(3000, ' ') + "</a>", "0 <a> [x]\n"},
      {"<" + std::string(79, 'n') + "/>", "0 <" + std::string(79, 'n') + "> -\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(FlattenText(c.text), c.tree) << c.text.substr(0, 80) << log.Dump();
    EXPECT_EQ(log.Criticals(), 0);
  }
}

// A failed parse must also log its warning. 'Tag mismatch 1' comes where one element is still open
// at the end of input, 'Tag mismatch -1' where no element was found at all, and 'Level < 0' where
// an end tag comes first. The NUL case ends the input at the NUL, so '</a>' is never read.
TEST(XmlParser, RejectedDocuments) {
  struct Case {
    std::string text;
    const char* warning;
  };
  // Invalid TAG char gives the byte in hex: 22 for the double quote, 27 for the apostrophe. A name
  // starting with a digit or a dot, the colon form and a DOCTYPE declaration are all failed start
  // tags.
  const Case cases[] = {
      {"<a>x</a><b/>", "Dual ROOT\n"},
      {"<a><b></a>", "Tag mismatch 1\n"},
      {"</a>", "Level < 0\n"},
      {"", "Tag mismatch -1\n"},
      {"just text", "Tag mismatch -1\n"},
      {"<1a/>", "Failed to starttag\n"},
      {"<.a/>", "Failed to starttag\n"},
      {"<a:b/>", "Failed to starttag\n"},
      {"<a\"b>x</a\"b>", "Invalid TAG char 22\n"},
      {"<it's/>", "Invalid TAG char 27\n"},
      {"<" + std::string(80, 'n') + "/>", "String too long\n"},
      {"<a/ >", "ERROR\n"},
      {"<!DOCTYPE a><a/>", "Failed to starttag\n"},
      {"<a>x & y</a>", "Tag mismatch 1\n"},
      {std::string("<a>x\0</a>", 9), "Tag mismatch 1\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    xml tree;
    EXPECT_FALSE(Parse(tree, c.text)) << c.text;
    EXPECT_TRUE(log.Has('W', c.warning)) << c.text << "\n" << log.Dump();
    EXPECT_EQ(log.Criticals(), 0) << c.text;
  }
}

// With stop 1 the parse ends once the first element closes, so the second root that would give
// 'Dual ROOT' is never read and the parse succeeds.
TEST(XmlParser, StopEndsAfterTheFirstElementAndCurrentIsTheRoot) {
  xml tree;
  EXPECT_TRUE(Parse(tree, "<a>x</a><b/>", 1));
  EXPECT_STREQ(tree.GetCurrentName(), "a");
  EXPECT_EQ(tree.GetRoot()->GetNext(), nullptr);
}

// The blank run before 'b' is dropped silently; the word 'lead' between 'b' and 'c' gives one
// debug message naming the child after it.
TEST(XmlParser, DroppedTextBeforeAChildIsNoted) {
  LogCapture log;
  EXPECT_EQ(FlattenText("<a>\n  <b/>lead <c/>tail</a>"), "0 <a> [tail]\n1 <b> -\n1 <c> -\n");
  EXPECT_EQ(log.Messages('D'), (std::vector<std::string>{"Contents before c (0)\n"}));
}

// With level limit 1 the root and its children are built, but b's child c stays in the file; b
// records the byte range of its unread children.
TEST(XmlParser, LevelLimitLeavesChildrenInTheFileUntilReached) {
  xmltest::TempDir dir;
  std::string path = dir.Write("l.xml", "<a><b x=\"a<c\"><c/></b></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), xml::kNoContentsLimit, 1, 0));
  xmlitem* b = tree.GetRoot()->FirstChildInMemory();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), "b");
  EXPECT_EQ(b->Flags() & (xmlitem::kChildrenOnDisk | xmlitem::kChildrenLoaded), xmlitem::kChildrenOnDisk);
  EXPECT_EQ(b->FirstChildInMemory(), nullptr);
  EXPECT_EQ(b->FileStart(), 14u);  // just after the start tag's '>', past its attribute
  // 18 is where '</b>' begins, since '<c/>' takes bytes 14 to 17.
  EXPECT_EQ(b->FileEnd(), 18u);
  ASSERT_TRUE(tree.Cd("b"));
  ASSERT_TRUE(tree.Cd("c"));
  EXPECT_TRUE(b->Flags() & xmlitem::kChildrenLoaded);
}

// With contents limit 3 the 6-byte text of a stays in the file while the 2-byte 'ab' of b is kept
// in memory.
TEST(XmlParser, ContentsLimitLeavesLongTextsInTheFile) {
  xmltest::TempDir dir;
  std::string path = dir.Write("c.xml", "<r><a x=\"1\">  abcdef </a><b>ab</b></r>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), 3, xml::kNoLevelLimit, 0));
  xmlitem* a = tree.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->HasContents());
  EXPECT_EQ(a->Flags() & xmlitem::kContentsOnDisk, xmlitem::kContentsOnDisk);
  // The range covers only the trimmed text: '<r><a x="1">' is 12 bytes, the two leading blanks
  // bring 'abcdef' to 14, and it ends at 20 before the trailing blank.
  EXPECT_EQ(a->FileStart(), 14u);
  EXPECT_EQ(a->FileEnd(), 20u);
  ASSERT_TRUE(tree.Find("b")->HasContents());
  char text[16];
  EXPECT_TRUE(tree.GetValue("a", text));
  EXPECT_STREQ(text, "abcdef");
  EXPECT_FALSE(a->HasContents()) << "loaded for the read only";
  ASSERT_TRUE(tree.Cd("a"));
  EXPECT_TRUE(tree.GetValue(nullptr, text));
  EXPECT_STREQ(text, "abcdef");
}

TEST(XmlParser, LazyPartsOfAParseFromMemoryCannotBeLoaded) {
  LogCapture log;
  xml tree;
  std::string text = "<a>abcdef</a>";
  ASSERT_TRUE(tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), 3, xml::kNoLevelLimit, 0));
  char value[16];
  EXPECT_FALSE(tree.GetValue(nullptr, value));
  EXPECT_TRUE(log.Has('W', "No file given \n"));
  EXPECT_FALSE(tree.HasPartsInFile()) << "a file opened into the tree later is no place to look";
}

// Not from the file of an earlier parse either: the range is the text's, not the file's.
TEST(XmlParser, LazyPartsOfAParseFromMemoryAreNeverReadFromTheTreesFile) {
  xmltest::TempDir dir;
  std::string path = dir.Write("first.xml", "<a><b>first file text</b></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), 3, xml::kNoLevelLimit, 0));
  std::string text = "<x><y>abcdef</y><w><z/></w></x>";
  // A second parse, from memory into the same tree: limit 3 keeps y's text out and level limit 1
  // keeps w's child z out.
  ASSERT_TRUE(tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), 3, 1, 0));
  ASSERT_STREQ(tree.GetCurrentName(), "x") << "the text's element went below the file's root";
  LogCapture log;
  char value[32] = "untouched";
  EXPECT_FALSE(tree.GetValue("y", value)) << "not read from first.xml";
  EXPECT_STREQ(value, "");
  ASSERT_TRUE(tree.Find("w"));
  EXPECT_EQ(tree.Find("w")->GetFirstChild(&tree), nullptr) << "no children read from first.xml";
  EXPECT_EQ(log.Messages('W'), (std::vector<std::string>{"No file given \n", "No file given \n"})) << log.Dump();
  ASSERT_TRUE(tree.Cd(".."));
  EXPECT_TRUE(tree.GetValue("b", value)) << "the file's own parts still load";
  EXPECT_STREQ(value, "first file text");
}

// SetKey names the key element and its level, here ID below DB and RECORD; FindByKey takes the key
// as a number or a string and makes the record holding it current.
TEST(XmlParser, KeyTableLeadsToTheRecord) {
  const std::string text = "<DB><RECORD><ID>7</ID><V>seven</V></RECORD><RECORD><ID>12</ID><V>twelve</V></RECORD></DB>";
  xmltest::TempDir dir;
  std::string path = dir.Write("db.xml", text);
  // With level limit 1 the ID elements themselves stay in the file, yet the records are still
  // found through the table.
  for (int maxLevel : {xml::kNoLevelLimit, 1}) {
    xml tree;
    ASSERT_TRUE(tree.SetKey("ID", 2));
    ASSERT_TRUE(tree.Open(path.c_str(), xml::kNoContentsLimit, maxLevel, 0));
    ASSERT_TRUE(tree.FindByKey(12u)) << maxLevel;
    EXPECT_STREQ(tree.GetCurrentName(), "RECORD");
    if (maxLevel == 1) {
      EXPECT_EQ(tree.GetCurrent()->Flags() & xmlitem::kChildrenLoaded, 0u);
    }
    char value[16];
    EXPECT_TRUE(tree.GetValue("V", value));
    EXPECT_STREQ(value, "twelve");
    ASSERT_TRUE(tree.FindByKey("7"));
    EXPECT_TRUE(tree.GetValue("V", value));
    EXPECT_STREQ(value, "seven");
    EXPECT_FALSE(tree.FindByKey(8u));
  }
}

// The two keys share their first 15 characters, '123456789012345', and differ only after them; the
// parse fails and logs 'Found it'.
TEST(XmlParser, KeysThatAgreeInFifteenCharactersFailTheParse) {
  LogCapture log;
  xml tree;
  ASSERT_TRUE(tree.SetKey("ID", 2));
  EXPECT_FALSE(Parse(tree, "<DB><R><ID>123456789012345-a</ID></R><R><ID>123456789012345-b</ID></R></DB>"));
  EXPECT_TRUE(log.Has('W', "Found it\n"));
}

// 20000 keys spaced by 7919, the largest 19999 * 7919 = 158372081, well within 32 bits.
TEST(XmlParser, ManyDistinctKeysAllLoadAndResolve) {
  xmltest::TraceOff quiet;
  std::string text = "<DB>";
  for (int i = 0; i < 20000; ++i) text += "<R><ID>" + std::to_string(i * 7919) + "</ID></R>";
  text += "</DB>";
  xml tree;
  ASSERT_TRUE(tree.SetKey("ID", 2));
  ASSERT_TRUE(Parse(tree, text));
  for (int i : {0, 1, 9999, 19999}) {
    ASSERT_TRUE(tree.FindByKey(static_cast<DWORD>(i * 7919))) << i;
    DWORD id = 0;
    EXPECT_TRUE(tree.GetUInt("ID", &id));
    EXPECT_EQ(id, static_cast<DWORD>(i * 7919));
  }
}

TEST(XmlParser, KeyLevelBeyondTheSkippedLevelIsRefused) {
  LogCapture log;
  xmltest::TempDir dir;
  std::string path = dir.Write("k.xml", "<a/>");
  xml tree;
  ASSERT_TRUE(tree.SetKey("ID", 3));
  EXPECT_FALSE(tree.Open(path.c_str(), xml::kNoContentsLimit, 1, 0));
  EXPECT_TRUE(log.Has('W', "Lookup error 3\n"));
}

// The element is named with or without angle brackets; text, other elements and a stray end tag
// before it are passed over, and it alone becomes the tree. A missing start or end tag fails with
// its own warning.
TEST(XmlParser, LoadElementFromBuffer) {
  struct Case {
    std::string name;
    std::string text;
    bool ok;
    const char* warning;
  };
  const Case cases[] = {
      {"B", "junk <A>x</A><B><C>1</C></B> more", true, nullptr},
      {"<B>", "<B><C>1</C></B>", true, nullptr},
      {"B", "</B> <B><C>1</C></B>", true, nullptr},
      {"B", "<A/>", false, "StartTag not found\n"},
      {"B", "<B><C>1</C>", false, "EndTag not found\n"},
      {std::string(200, 'N'), "<a/>", false, "StartTag not found\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    xml tree;
    EXPECT_EQ(tree.LoadElementFromBuffer(c.name.c_str(), c.text.data(), static_cast<DWORD>(c.text.size())), c.ok)
        << c.text;
    if (c.ok) {
      EXPECT_EQ(xmltest::Flatten(tree), "0 <B> -\n1 <C> [1]\n") << c.text;
    }
    if (c.warning) {
      EXPECT_TRUE(log.Has('W', c.warning)) << c.text;
    }
    EXPECT_EQ(log.Criticals(), 0);
  }
  // The search stays within the given length even when the text goes on.
  std::string text = "<B>1</B>";
  xml tree;
  // Six bytes cover '<B>1</' but not the whole end tag.
  EXPECT_FALSE(tree.LoadElementFromBuffer("B", text.data(), 6));
}

TEST(XmlParser, LoadElementFromFile) {
  LogCapture log;
  xmltest::TempDir dir;
  xml tree;
  EXPECT_TRUE(tree.LoadElementFromFile("B", dir.Write("e.xml", "<A><B><C>1</C></B></A>").c_str()));
  EXPECT_STREQ(tree.GetCurrentName(), "B");
  xml empty;
  EXPECT_FALSE(empty.LoadElementFromFile("B", dir.Write("empty.xml", "").c_str()));
  EXPECT_TRUE(log.Has('W', "Scanning 0 file\n"));
  xml missing;
  EXPECT_FALSE(missing.LoadElementFromFile("B", dir.File("none.xml").c_str()));
  EXPECT_TRUE(log.Has('W', "Error reading xmlfile " + dir.File("none.xml") + "\n"));
}

TEST(XmlParser, OpenOfAMissingFileFails) {
  LogCapture log;
  xml tree;
  EXPECT_FALSE(tree.Open("/nonexistent/x.xml", xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  EXPECT_TRUE(log.Has('W', "Could not open file\n"));
}

// 200000 nested elements are parsed and then freed by Clear, which leaves no root.
TEST(XmlParser, DeepDocumentsParseAndFreeWithoutRecursion) {
  xmltest::TraceOff quiet;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "<d>";
  for (int i = 0; i < 200000; ++i) text += "</d>";
  xml tree;
  EXPECT_TRUE(Parse(tree, text));
  tree.Clear();
  EXPECT_EQ(tree.GetRoot(), nullptr);
}

}  // namespace
