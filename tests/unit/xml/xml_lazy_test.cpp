// Parts left in the file read back exactly as a full parse reads them, on every document
// of the corpus, with LF and CR-LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/xml/xml.h"
#include "xml_test_support.h"

namespace {

using xmltest::Flatten;

// directory_iterator yields entries in no set order, so the files are sorted to keep runs
// repeatable.
std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(XML_CORPUS_DIR))
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A failed Open returns "(rejected)", so a refused file shows up in the comparison instead of
// passing unnoticed.
std::string FlattenFile(const std::string& path, DWORD maxContents, int maxLevel) {
  xml tree;
  if (!tree.Open(path.c_str(), maxContents, maxLevel, 0)) return "(rejected)";
  return Flatten(tree);
}

// The tree parsed from memory is the reference; the same text written with LF and with CR-LF line
// ends must flatten to it, both fully in memory and under every pairing of level and contents
// limits.
TEST(XmlLazy, EveryCorpusDocumentReadsTheSameLazilyAndEagerly) {
  xmltest::TempDir dir;
  std::vector<std::filesystem::path> files = CorpusFiles();
  // Requiring at least five files keeps an empty or misplaced corpus from passing with nothing
  // checked.
  ASSERT_GE(files.size(), 5u);
  for (const auto& file : files) {
    std::string text = xmltest::ReadFile(file.string());
    std::string eager = xmltest::FlattenText(text);
    // The reference itself must parse, or every later comparison would only compare rejections.
    ASSERT_NE(eager, "(rejected)") << file;
    const std::pair<std::string, std::string> variants[] = {
        {"LF", dir.Write("lf.xml", text)}, {"CRLF", dir.Write("crlf.xml", xmltest::ToCrLf(text))}};
    for (const auto& [kind, path] : variants) {
      EXPECT_EQ(FlattenFile(path, xml::kNoContentsLimit, xml::kNoLevelLimit), eager) << file << " " << kind;
      for (int maxLevel : {1, 2, 3, xml::kNoLevelLimit}) {
        for (DWORD maxContents : {0u, 3u, 8u, xml::kNoContentsLimit}) {
          EXPECT_EQ(FlattenFile(path, maxContents, maxLevel), eager)
              << file << " " << kind << " maxLevel " << maxLevel << " maxContents " << maxContents;
        }
      }
    }
  }
}

// With a level limit of 1, b's child list stays in the file and is flagged kChildrenOnDisk, yet
// the text b holds after its child is in memory.
TEST(XmlLazy, ATextWithChildrenOnDiskIsKept) {
  xmltest::TempDir dir;
  std::string path = dir.Write("t.xml", "<a><b><c>1</c>own text</b></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), xml::kNoContentsLimit, 1, 0));
  xmlitem* b = tree.GetRoot()->FirstChildInMemory();
  EXPECT_TRUE(b->Flags() & xmlitem::kChildrenOnDisk);
  ASSERT_TRUE(b->HasContents());
  EXPECT_EQ(b->Contents(), "own text");
}

// Unloading b's children while the current node is c below b moves the current node back to b,
// ends the find started under c, and empties b's in-memory child list; Cd then reads the children
// from the file again.
TEST(XmlLazy, LoadedChildrenAreFreedWithoutLeavingTheCurrentNodeBehind) {
  xmltest::TempDir dir;
  std::string path = dir.Write("u.xml", "<a><b><c><d>1</d></c></b></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), xml::kNoContentsLimit, 1, 0));
  ASSERT_TRUE(tree.Cd("b"));
  xmlitem* b = tree.GetCurrent();
  ASSERT_TRUE(tree.Cd("c"));
  int handle = tree.FindFirst("d");
  b->UnloadChildren(&tree);
  EXPECT_EQ(tree.GetCurrent(), b);
  EXPECT_FALSE(tree.FindNext(handle));
  EXPECT_EQ(b->FirstChildInMemory(), nullptr);
  ASSERT_TRUE(tree.Cd("c"));  // read from the file again
  char value[4];
  EXPECT_TRUE(tree.GetValue("d", value));
  EXPECT_STREQ(value, "1");
}

// A contents limit of 3 leaves the 14-byte text in the file; after the file is removed and
// replaced with other bytes, GetValue still returns the text as it was when parsed.
TEST(XmlLazy, LazyPartsAreReadFromTheFileAsItWasParsed) {
  xmltest::TempDir dir;
  std::string path = dir.Write("v.xml", "<a><b>long text here</b></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), 3, xml::kNoLevelLimit, 0));
  std::filesystem::remove(path);
  dir.Write("v.xml", "<a><b>other</b></a> and more bytes than before");
  char value[32];
  EXPECT_TRUE(tree.GetValue("b", value));
  EXPECT_STREQ(value, "long text here");
}

// With both keep flags the dump prints **TREELINK** for a child list and **ISLINK** for a text
// still in the file; with no flags it loads them to print them, and t's text is not kept
// afterwards.
TEST(XmlLazy, DumpShowsPartsLeftInTheFileOrLoadsThem) {
  xmltest::TempDir dir;
  std::string path = dir.Write("d.xml", "<a><b><c>1</c></b><t>long text</t></a>");
  xml tree;
  ASSERT_TRUE(tree.Open(path.c_str(), 3, 1, 0));
  {
    xmltest::LogCapture log;
    EXPECT_TRUE(tree.TraversAndPrint(0, xml::kDumpKeepContentsOnDisk | xml::kDumpKeepChildrenOnDisk));
    EXPECT_EQ(log.Messages('I'), (std::vector<std::string>{"00<a>\n", "00 NULL\n", "01 <b>\n", "01  **TREELINK**\n",
                                                            "01 </b>\n", "01 <t>**ISLINK**</t>\n", "00</a>\n"}));
  }
  xmltest::LogCapture log;
  EXPECT_TRUE(tree.TraversAndPrint(0, 0));
  EXPECT_EQ(log.Messages('I'), (std::vector<std::string>{"00<a>\n", "00 NULL\n", "01 <b>\n", "01  NULL\n",
                                                          "02  <c>1</c>\n", "01 </b>\n", "01 <t>long text</t>\n",
                                                          "00</a>\n"}));
  EXPECT_FALSE(tree.Find("t")->HasContents()) << "loaded for the dump only";
}

// When the first file left parts on disk, a second Open replaces the whole tree: it matches a
// fresh parse of the second file, the current node is its root, key 7 is gone, the key set with
// SetKey stays, and the file name is the second one.
TEST(XmlLazy, ASecondOpenNeverReadsTheNewFileIntoPartsOfTheFirst) {
  xmltest::TempDir dir;
  std::string first = dir.Write("first.xml", "<DB><RECORD><ID>7</ID><t>text of the first file</t></RECORD></DB>");
  std::string second =
      dir.Write("second.xml", "<DB><RECORD><ID>8</ID><n>from the second file, longer</n></RECORD></DB>");
  xml tree;
  ASSERT_TRUE(tree.SetKey("ID", 2));
  ASSERT_TRUE(tree.Open(first.c_str(), 3, 1, 0));
  ASSERT_TRUE(tree.HasPartsInFile());
  ASSERT_TRUE(tree.Open(second.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  EXPECT_EQ(Flatten(tree), FlattenFile(second, xml::kNoContentsLimit, xml::kNoLevelLimit))
      << "as a fresh tree reads it";
  EXPECT_STREQ(tree.GetCurrentName(), "DB");
  EXPECT_FALSE(tree.FindByKey(7u)) << "nothing of the first file is left";
  EXPECT_TRUE(tree.FindByKey(8u)) << "the key asked for stays";
  EXPECT_STREQ(tree.GetFileName(), second.c_str());

  // A tree that holds everything in memory still takes the new file below its current
  // node, as a parse into an existing tree does.
  xml whole;
  ASSERT_TRUE(whole.Open(first.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  ASSERT_FALSE(whole.HasPartsInFile());
  ASSERT_TRUE(whole.Open(second.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0));
  // The second document's root appears at level 1, as a child of the first root, with everything
  // below it one level deeper.
  EXPECT_EQ(Flatten(whole), "0 <DB> -\n1 <RECORD> -\n2 <ID> [7]\n2 <t> [text of the first file]\n1 <DB> -\n"
                            "2 <RECORD> -\n3 <ID> [8]\n3 <n> [from the second file, longer]\n");
}

}  // namespace
