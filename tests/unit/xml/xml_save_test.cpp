// Saving trees to files and buffers, and the record lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "common/xml/xml.h"
#include "common/xml/xmldb.h"
#include "xml_test_support.h"

namespace {

using xmltest::Flatten;
using xmltest::LogCapture;
using xmltest::ReadFile;

// Every save starts with this declaration, which names ISO-8859-1 as the encoding of the bytes
// that follow.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

// AddValue adds a child under the current element and leaves a current, so c lands beside b; c's
// '<' shows the escaping. An ASSERT here returns only from this helper.
void BuildABC(xml& tree) {
  ASSERT_TRUE(tree.StartTag("a", 0));
  ASSERT_TRUE(tree.AddValue("b", "1"));
  ASSERT_TRUE(tree.AddValue("c", "x<y"));
}

TEST(XmlSave, WritesTheDeclarationAndTheTreeInEachForm) {
  struct Case {
    DWORD flags;
    std::string body;
  };
  // Flag 0 writes all on one line, kLinePerItem puts each tag and text on its own line, and
  // kNoRootEndTag leaves off the root's closing tag.
  const Case cases[] = {
      {0, "<a><b>1</b><c>x&lt;y</c></a>"},
      {xml::kLinePerItem, "<a>\n<b>\n1\n</b>\n<c>\nx&lt;y\n</c>\n</a>\n"},
      {xml::kNoRootEndTag, "<a><b>1</b><c>x&lt;y</c>"},
  };
  xmltest::TempDir dir;
  for (const Case& c : cases) {
    xml tree;
    BuildABC(tree);
    std::string path = dir.File("s.xml");
    ASSERT_TRUE(tree.Save(path.c_str(), c.flags));
    EXPECT_EQ(ReadFile(path), kDeclaration + c.body) << c.flags;
  }
}

// The file puts a's own text after its child, the one place the parser keeps a text, so it reads
// back.
TEST(XmlSave, ATextNextToChildrenIsWrittenAfterThemAndReadsBack) {
  xmltest::TempDir dir;
  xml tree;
  ASSERT_TRUE(tree.StartTag("a", 0));
  ASSERT_TRUE(tree.SetContents("own"));
  ASSERT_TRUE(tree.AddValue("b", "1"));
  for (DWORD flags : {0u, xml::kLinePerItem}) {
    std::string path = dir.File("t.xml");
    ASSERT_TRUE(tree.Save(path.c_str(), flags));
    xml back;
    ASSERT_TRUE(back.Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
    EXPECT_EQ(Flatten(back), "0 <a> [own]\n1 <b> [1]\n") << flags;
  }
  EXPECT_EQ(ReadFile(dir.File("t.xml")), kDeclaration + "<a>\n<b>\n1\n</b>\nown\n</a>\n");
}

// The file writer gathers what it writes in a buffer of 64 KiB: texts that fill it, cross
// its end with an entity, or are longer than it must come out whole and in order.
TEST(XmlSave, TextsAroundTheWriteBufferSizeAreWrittenWhole) {
  xmltest::TempDir dir;
  const std::string before = "<r><t>";  // what the buffer holds before the text
  for (size_t size : {size_t{65536} - 1, size_t{65536}, size_t{65536} + 1, size_t{200000}}) {
    // For 'at' 65528 the text starts at buffer byte 6, so '&amp;' takes bytes 65534 to 65538
    // across the end at 65536; for 65530 it starts exactly at 65536.
    for (size_t at : {size_t{65536} - before.size() - 2, size_t{65536} - before.size()}) {
      std::string text(size, 'x');
      text[at] = '&';  // its entity lies across the buffer's end or right after it
      text[size - 1] = '<';
      xml tree;
      ASSERT_TRUE(tree.StartTag("r", 0));
      ASSERT_TRUE(tree.AddValue("t", text.c_str()));
      ASSERT_TRUE(tree.AddValue("u", "after"));
      std::string path = dir.File("big.xml");
      ASSERT_TRUE(tree.Save(path.c_str(), 0));
      // The bytes before 'at', '&amp;', the size - at - 2 bytes up to the last one, and '&lt;' for
      // the last.
      std::string expected = text.substr(0, at) + "&amp;" + text.substr(at + 1, size - at - 2) + "&lt;";
      EXPECT_EQ(ReadFile(path), kDeclaration + before + expected + "</t><u>after</u></r>") << size << " " << at;
      xml back;
      ASSERT_TRUE(back.Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
      EXPECT_EQ(Flatten(back), "0 <r> -\n1 <t> [" + text + "]\n1 <u> [after]\n") << size << " " << at;
    }
  }
}

// SaveToBuffer returns the bytes written with the closing NUL, so it needs one byte more than the
// text; a buffer of exactly the text's size, or one smaller than the declaration, returns 0 with
// warnings.
TEST(XmlSave, SaveToBufferEscapesAndNeedsRoomForTheNul) {
  LogCapture log;
  xml tree;
  BuildABC(tree);
  std::string expected = kDeclaration + "<a><b>1</b><c>x&lt;y</c></a>";
  // Filled with '#' so that only a NUL written by the save ends the string.
  std::string buffer(expected.size() + 1, '#');
  EXPECT_EQ(tree.SaveToBuffer(buffer.data(), static_cast<int>(buffer.size())), static_cast<int>(expected.size() + 1));
  EXPECT_EQ(std::string(buffer.c_str()), expected);

  EXPECT_EQ(tree.SaveToBuffer(buffer.data(), static_cast<int>(expected.size())), 0);
  EXPECT_TRUE(log.Has('W', "buffer too small\n"));
  EXPECT_TRUE(log.Has('W', "Buffer probably too small\n"));
  EXPECT_EQ(tree.SaveToBuffer(buffer.data(), static_cast<int>(kDeclaration.size()) - 1), 0);
  EXPECT_TRUE(log.Has('W', "Buffer too small\n"));
  EXPECT_EQ(log.Criticals(), 0);
}

TEST(XmlSave, Latin1NamesAndTextsRoundTrip) {
  xmltest::TempDir dir;
  std::string all;
  for (int c = 0x21; c <= 0xFF; ++c) all += static_cast<char>(c);  // a leading blank would be passed over
  xml tree;
  ASSERT_TRUE(tree.StartTag("LISTE", 0));
  ASSERT_TRUE(tree.AddValue("Gr\xF6\xDF" "e", "caf\xE9 & cr\xE8me <\"'> \xA0\xFF"));
  ASSERT_TRUE(tree.AddValue("ALL", all.c_str()));
  ASSERT_TRUE(tree.StartTag("\xC4\xD6\xDC", 0));
  ASSERT_TRUE(tree.AddValue("x", "\x80\x85\x9F"));
  std::string path = dir.File("latin1.xml");
  ASSERT_TRUE(tree.Save(path.c_str(), 0));
  xml back;
  ASSERT_TRUE(back.Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  EXPECT_EQ(Flatten(back), Flatten(tree));
  // High bytes go to the file as they are; only the five markup characters are escaped.
  EXPECT_NE(ReadFile(path).find("caf\xE9 &amp; cr\xE8me &lt;&quot;&apos;&gt; \xA0\xFF"), std::string::npos);
}

// A reloaded text has no trailing blanks: the parser drops a trailing run of blanks.
std::string WithoutTrailingBlanks(std::string flat) {
  // Removes the blank run just before a text's closing ']' on each line: '0 <a> [x \t]\n' becomes
  // '0 <a> [x]\n'.
  return std::regex_replace(flat, std::regex("[ \t\r\n\f]+\\]\n"), "]\n");
}

// Each corpus file is saved from a tree read whole and from a CR-LF copy read with contents limit
// 3 and level limit 1, whose left-out parts are loaded from the file during the save; both saves
// must match byte for byte.
TEST(XmlSave, CorpusSavesTheSameEagerlyAndLazilyAndReadsBack) {
  xmltest::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(XML_CORPUS_DIR)) {
    std::string source = entry.path().string();
    xml eager;
    ASSERT_TRUE(eager.Open(source.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0)) << source;
    std::string eagerPath = dir.File("eager.xml");
    ASSERT_TRUE(eager.Save(eagerPath.c_str(), 0)) << source;

    std::string lazySource = dir.Write("lazy-source.xml", xmltest::ToCrLf(ReadFile(source)));
    xml lazy;
    ASSERT_TRUE(lazy.Open(lazySource.c_str(), 3, 1, 0)) << source;
    std::string lazyPath = dir.File("lazy.xml");
    ASSERT_TRUE(lazy.Save(lazyPath.c_str(), 0)) << source;
    EXPECT_EQ(ReadFile(lazyPath), ReadFile(eagerPath)) << source;

    xml back;
    ASSERT_TRUE(back.Open(eagerPath.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0)) << source;
    EXPECT_EQ(Flatten(back), WithoutTrailingBlanks(Flatten(eager))) << source;
  }
}

// Saving onto the file the tree was lazily read from still writes every part that was left in that
// file.
TEST(XmlSave, SavingOverTheLazilyReadSourceKeepsEverything) {
  xmltest::TempDir dir;
  std::string text = xmltest::ReadFile(std::string(XML_CORPUS_DIR) + "/records.xml");
  std::string path = dir.Write("self.xml", text);
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), 3, 1, 0));
  ASSERT_TRUE(tree.Save(path.c_str(), 0));
  std::string expected = WithoutTrailingBlanks(xmltest::FlattenText(text));
  xml back;
  ASSERT_TRUE(back.Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  EXPECT_EQ(Flatten(back), expected);
  // The tree still reads its own parts from the file as it was opened.
  EXPECT_EQ(Flatten(tree), xmltest::FlattenText(text));
}

TEST(XmlSave, FailuresAreReportedAndLeaveTheTargetAlone) {
  LogCapture log;
  xmltest::TempDir dir;
  xml empty;
  EXPECT_FALSE(empty.Save(dir.File("e.xml").c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Saving an empty tree\n"));

  xml tree;
  BuildABC(tree);
  std::string missingDir = dir.File("no/such/dir.xml");
  EXPECT_FALSE(tree.Save(missingDir.c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Error storing xmlfile " + missingDir + "\n"));

  // A part that cannot be loaded fails the save; the file that was there stays.
  std::string text = "<a><b>long text</b></a>";
  xml partial;
  // Limit 3 leaves 'long text' out of memory, with no file to load it from.
  ASSERT_TRUE(partial.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), 3, xml::kNoLevelLimit, 0));
  std::string target = dir.Write("keep.xml", "previous");
  EXPECT_FALSE(partial.Save(target.c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Error loading contents\n"));
  EXPECT_EQ(ReadFile(target), "previous");
  // Only keep.xml remains, so none of the failed saves created a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}

// Each StartTag goes one level deeper, so this builds 100000 nested elements with a text at the
// bottom.
TEST(XmlSave, DeepTreesSaveWithoutRecursion) {
  xmltest::TraceOff quiet;
  xmltest::TempDir dir;
  xml tree;
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(tree.StartTag("d", 0));
  ASSERT_TRUE(tree.SetContents("bottom"));
  std::string path = dir.File("deep.xml");
  ASSERT_TRUE(tree.Save(path.c_str(), 0));
  xml back;
  EXPECT_TRUE(back.Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
}

// Lookup makes current the RECORD whose ID child holds the number; the OTHER element with ID 6 and
// the RECORD without an ID are passed over.
TEST(XmlDb, LookupFindsARecordByItsId) {
  LogCapture log;
  xmldb db;
  std::string text =
      "<DB><RECORD><ID>5</ID><V>five</V></RECORD><OTHER><ID>6</ID></OTHER><RECORD><V>no id</V></RECORD>"
      "<RECORD><ID>6</ID><V>six</V></RECORD></DB>";
  ASSERT_TRUE(db.Tree().LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                       xml::kNoLevelLimit, 0));
  char value[8];
  ASSERT_TRUE(db.Lookup(6));
  EXPECT_TRUE(db.Tree().GetValue("V", value));
  EXPECT_STREQ(value, "six");
  ASSERT_TRUE(db.Lookup(5));
  // Twenty failed lookups, more than there are search handles, log no shortage, so a lookup does
  // not keep its handle.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(db.Lookup(7)) << i;
  EXPECT_FALSE(log.Has('W', "Out of search handles\n"));

  xmldb emptyDb;
  EXPECT_FALSE(emptyDb.Lookup(1));
}

}  // namespace
