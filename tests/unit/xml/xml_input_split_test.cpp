// The parser takes words, runs of text and tags in one step where they lie whole in its
// input, and one character at a time elsewhere: at the end of the file stream's buffer,
// at entities, carriage returns and form feeds. Both ways must build the same tree.
#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml.h"
#include "common/xml/xmlstreams.h"
#include "xml_test_support.h"

namespace {

using xmltest::Flatten;
using xmltest::FlattenText;
using xmltest::LogCapture;

// A comment of exactly length bytes, which the parser drops before the root.
std::string Padding(size_t length) { return "<!--" + std::string(length - 7, 'p') + "-->"; }

std::string FlattenFile(const std::string& path, DWORD maxContents, int maxLevel) {
  xml tree;
  if (!tree.Open(path.c_str(), maxContents, maxLevel, 0)) return "(rejected)";
  return Flatten(tree);
}

TEST(XmlInputSplit, DocumentsReadTheSameWhereverTheFileBufferEnds) {
  struct Case {
    std::string text;
    std::string tree;
  };
  const Case cases[] = {
      {"<r><n>Board 1 of session 1</n><h>  AKQ.T9 J8.7 </h><e></e><s>x  </s></r>",
       "0 <r> -\n1 <n> [Board 1 of session 1]\n1 <h> [AKQ.T9 J8.7]\n1 <e> -\n1 <s> [x]\n"},
      {"<a>x &amp; y&lt;z &foo; w </a>", "0 <a> [x & y<z &foo; w]\n"},
      // Carriage returns and form feeds are blanks a text keeps at its start.
      {"<a> \r x\fy \r</a>", "0 <a> [\r x\fy]\n"},
      {"<a>\f\t lead</a>", "0 <a> [\f\t lead]\n"},
      {"<list>\n  <item>1</item>\n  <item>2 3</item>\n  text before end\n</list>",
       "0 <list> [text before end]\n1 <item> [1]\n1 <item> [2 3]\n"},
      {"<abcdefghij k=\"v w\" l='x'>t u</abcdefghij >", "0 <abcdefghij> [t u]\n"},
      {"<a>one<!-- c -->two <?pi x?> three <b/>four five</a>", "0 <a> [four five]\n1 <b> -\n"},
      {"<a>x <!-- c -->  </a>", "0 <a> [x ]\n"},
  };
  // After the document, so that the next fill takes the whole buffer.
  const std::string after = Padding(XmlFileStream::kBufferSize + 100);
  xmltest::TempDir dir;
  for (const Case& c : cases) {
    ASSERT_EQ(FlattenText(c.text), c.tree) << c.text;
    // Every byte of the document in turn is the first of a new buffer fill.
    for (size_t start = XmlFileStream::kBufferSize - c.text.size(); start <= XmlFileStream::kBufferSize; ++start) {
      std::string path = dir.Write("split.xml", Padding(start) + c.text + after);
      EXPECT_EQ(FlattenFile(path, xml::kNoContentsLimit, xml::kNoLevelLimit), c.tree) << c.text << " at " << start;
      // With every text and every child list left in the file, read back on demand.
      EXPECT_EQ(FlattenFile(path, 0, 1), c.tree) << c.text << " lazily at " << start;
    }
  }
}

TEST(XmlInputSplit, LongRunsOfTextAreNeverCut) {
  const std::string words = std::string(1500, 'w') + " " + std::string(1100, 'v') + "  " + std::string(900, ' ');
  const std::string text = "<a>" + words + "</a>";
  const std::string tree = "0 <a> [" + std::string(1500, 'w') + " " + std::string(1100, 'v') + "]\n";
  EXPECT_EQ(FlattenText(text), tree);
  xmltest::TempDir dir;
  const size_t buffer = XmlFileStream::kBufferSize;
  for (size_t start : {buffer - 3000, buffer - 1503, buffer}) {
    std::string path = dir.Write("long.xml", Padding(start) + text);
    EXPECT_EQ(FlattenFile(path, xml::kNoContentsLimit, xml::kNoLevelLimit), tree) << start;
    EXPECT_EQ(FlattenFile(path, 10, xml::kNoLevelLimit), tree) << start;
  }
}

TEST(XmlInputSplit, KeyCaptureComparesTheEndTagName) {
  // End tags close the innermost element whatever their name, but a key is taken only
  // from an element whose end tag carries the key name.
  const std::string text = "<DB><R><ID>7</ID></R><R><ID>8</X></R></DB>";
  xml fromMemory;
  ASSERT_TRUE(fromMemory.SetKey("ID", 2));
  ASSERT_TRUE(fromMemory.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                        xml::kNoLevelLimit, 0));
  EXPECT_TRUE(fromMemory.FindByKey(7u));
  EXPECT_FALSE(fromMemory.FindByKey(8u));

  xmltest::TempDir dir;
  xml fromFile;
  ASSERT_TRUE(fromFile.SetKey("ID", 2));
  ASSERT_TRUE(fromFile.Open(dir.Write("k.xml", text).c_str(), xml::kNoContentsLimit, 1, 0));
  EXPECT_TRUE(fromFile.FindByKey(7u));
  EXPECT_FALSE(fromFile.FindByKey(8u));
}

TEST(XmlInputSplit, AnEmptyElementKeepsItsNameForTheKeyWhereverTheBufferEnds) {
  // Two empty key elements give the same (empty) key: the parse must fail, also when the
  // buffer ends between the name and the "/>" and the next fill takes the whole buffer.
  const std::string text = "<DB><R><ID a=\"1\"/></R><R><ID/></R></DB>";
  const std::string after = Padding(XmlFileStream::kBufferSize + 100);
  xmltest::TempDir dir;
  for (size_t start = XmlFileStream::kBufferSize - text.size(); start <= XmlFileStream::kBufferSize; ++start) {
    LogCapture log;
    xml tree;
    ASSERT_TRUE(tree.SetKey("ID", 2));
    EXPECT_FALSE(tree.Open(dir.Write("k.xml", Padding(start) + text + after).c_str(), xml::kNoContentsLimit,
                           xml::kNoLevelLimit, 0))
        << start;
    EXPECT_TRUE(log.Has('W', "Found it\n")) << start;
  }
}

TEST(XmlInputSplit, NodeTraceStatementsFollowTheLogFlags) {
  const std::string text = "<a><b>1</b></a>";
  {
    LogCapture log(LogCapture::kTraceAsInfo);
    xml tree;
    ASSERT_TRUE(tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                    xml::kNoLevelLimit, 0));
    ASSERT_NE(tree.GetRoot()->AddChild("x&y", 0), nullptr);
    EXPECT_EQ(log.Messages('I'), (std::vector<std::string>{"xml constructor\n", "xml constructor done\n",
                                                            "Creating root\n", "Setname a\n", "Setname OK\n",
                                                            "Setname b\n", "Setname OK\n", "Setname x&y\n",
                                                            "Setname OK\n"}));
    EXPECT_EQ(tree.GetRoot()->FirstChildInMemory()->GetNext()->Name(), "x&amp;y");
  }
  xmltest::TraceOff quiet;
  LogCapture log;
  xml tree;
  ASSERT_TRUE(tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                  xml::kNoLevelLimit, 0));
  EXPECT_TRUE(log.Empty()) << log.Dump();
}

}  // namespace
