// The markup scanner and its two input streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/xmlscanner.h"
#include "common/xml/xmlstreams.h"
#include "xml_test_support.h"

namespace {

// Tokens of text as "number:value" (value for words, spaces, data and attributes, the
// tag name for tag starts), up to the end or an error.
std::vector<std::string> Tokens(const std::string& text) {
  XmlScanner<XmlMemStream> scanner;
  scanner.Stream().Open(text.data(), static_cast<DWORD>(text.size()));
  std::vector<std::string> out;
  // The guard stops the loop at 10000 tokens, so a scanner that never reports the end cannot hang
  // the test.
  for (int guard = 0; guard < 10000; ++guard) {
    int token = scanner.GetToken();
    std::string item = std::to_string(token);
    if (token == kXmlTagStart) item += ":" + std::string(scanner.GetTagName());
    if (token == kXmlAttribute) item += ":" + std::string(scanner.GetAttributeName()) + "=" + scanner.GetValue();
    if (token == kXmlWord || token == kXmlSpace || token == kXmlData) item += ":" + std::string(scanner.GetValue());
    out.push_back(item);
    // 0 is the end of input and -1 an error; either ends the list as its last item.
    if (token <= 0) break;
  }
  return out;
}

using V = std::vector<std::string>;

// Tokens: 1 a start tag with its name, 2 an element's end ('/>' or an end tag), 3 an attribute, 4
// a word, 5 blanks, 6 section data, then start and end pairs: 7 and 8 for comments, 9 and 10 for
// CDATA, 11 and 12 for processing instructions, 13 and 14 for ENTITY declarations.
TEST(XmlScanner, TokenTable) {
  struct Case {
    std::string text;
    V tokens;
  };
  // The '>' closing a start tag gives no token. Named entities are decoded and start a new word;
  // unknown and numeric ones are kept, and an unended 32-byte name gets a ';'. 'b/' without a
  // blank reads the slash into the name.
  const Case cases[] = {
      {"<a/>", {"1:a", "2", "0"}},
      {"<a >x", {"1:a", "4:x", "0"}},
      {"</a>", {"2", "0"}},
      {"</a >", {"2", "0"}},
      {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
       {"11", "6:xml version=\"1.0\" encoding=\"iso-8859-1\"", "12", "0"}},
      {"<!-- x -->", {"7", "6: x ", "8", "0"}},
      {"<!---->", {"7", "6:", "8", "0"}},
      {"<![CDATA[a<b]]>", {"9", "6:a<b", "10", "0"}},
      {"<!ENTITY e \"a>b\">", {"13", "6: e \"a>b\"", "14", "0"}},
      {"a &amp; b", {"4:a", "5: ", "4:&", "5: ", "4:b", "0"}},
      {"a&lt;b&gt;", {"4:a", "4:<b", "4:>", "0"}},
      {"&apos;&quot;", {"4:'", "4:\"", "0"}},
      {"&foo;x", {"4:&foo;x", "0"}},
      {"&#65;", {"4:&#65;", "0"}},
      {"&" + std::string(31, 'n') + "z", {"4:&" + std::string(31, 'n') + ";z", "0"}},
      {"<a b=\"1\" c='2&amp;' d=3 e>", {"1:a", "3:b=1", "3:c=2&", "3:d=3", "3:e=", "0"}},
      {"<a b=\"x\"/>", {"1:a", "3:b=x", "2", "0"}},
      {"<a b />", {"1:a", "3:b=", "2", "0"}},
      {"<a b/>", {"1:a", "3:b/=", "0"}},
      {"<a/ >", {"1:a", "-1"}},
      {"</a/>", {"-1"}},
      {"<a b=\"x", {"1:a", "-1"}},
      {"<a", {"-1"}},
      {"x\ty\r\n", {"4:x", "5:\t", "4:y", "5:\r\n", "0"}},
      {"ab\0cd", {"4:ab", "0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// Once a NUL is read nothing after it is scanned, not even '<c>'.
TEST(XmlScanner, NulByteEndsTheInputForGood) {
  std::string text("ab\0<c>d", 7);
  EXPECT_EQ(Tokens(text), (V{"4:ab", "0"}));
}

// Runs over 1023 bytes come as several tokens that join to the whole run; the first holds
// min(length, 1023) bytes after the 2-byte '4:' prefix. The blank count is length + 1, counting
// the single blank after the word.
TEST(XmlScanner, LongRunsComeWholeOverSeveralTokens) {
  for (size_t length : {1022u, 1023u, 1024u, 2000u, 5000u}) {
    std::string word(length, 'w');
    V tokens = Tokens(word + " " + std::string(length, ' ') + "<a>");
    std::string words, spaces;
    for (const std::string& t : tokens) {
      if (t.rfind("4:", 0) == 0) words += t.substr(2);
      if (t.rfind("5:", 0) == 0) spaces += t.substr(2);
    }
    EXPECT_EQ(words, word) << length;
    EXPECT_EQ(spaces.size(), length + 1) << length;
    EXPECT_EQ(tokens.front().size(), 2 + std::min<size_t>(length, 1023)) << length;
  }
}

// Bodies of 1018 to 1028 bytes put the closing marker on each side of the 1023-byte token split;
// the body must come back whole, then the end token and the next tag.
TEST(XmlScanner, EndMarkersAcrossTheTokenSplitAreFound) {
  struct Section {
    std::string open, close;
    int start, end;
  };
  const Section sections[] = {{"<!--", "-->", 7, 8}, {"<![CDATA[", "]]>", 9, 10}, {"<?", "?>", 11, 12}};
  for (const Section& s : sections) {
    for (size_t length = 1018; length <= 1028; ++length) {
      std::string body(length, 'b');
      V tokens = Tokens(s.open + body + s.close + "<x/>");
      std::string data;
      size_t i = 1;
      for (; i < tokens.size() && tokens[i].rfind("6:", 0) == 0; ++i) data += tokens[i].substr(2);
      EXPECT_EQ(data, body) << s.open << " " << length;
      ASSERT_LT(i + 1, tokens.size()) << s.open << " " << length;
      EXPECT_EQ(tokens[i], std::to_string(s.end)) << s.open << " " << length;
      EXPECT_EQ(tokens[i + 1], "1:x") << s.open << " " << length;
    }
  }
}

// Partial markers inside a body stay data: '--' and '- ->' in a comment, a ']]' before the real
// ']]>' in CDATA.
TEST(XmlScanner, MarkerPartsInsideABodyStayData) {
  EXPECT_EQ(Tokens("<!-- a -- b - -> -->"), (V{"7", "6: a -- b - -> ", "8", "0"}));
  EXPECT_EQ(Tokens("<![CDATA[]]]]>"), (V{"9", "6:]]", "10", "0"}));
}

// Positions count file bytes, CRs included, though a CR-LF pair is delivered as one '\n'.
// GetTagEnd is 3, just past '<a>'. GetKeptStart gives the offset of a blank run delivered
// unchanged, 6 for the lone CR, and kNoPosition for the folded pair.
TEST(XmlScanner, PositionsAreFileByteOffsetsWithCrLfFolded) {
  xmltest::TempDir dir;
  std::string path = dir.Write("s.xml", "<a>\r\nx\ry\r\n</a>");
  XmlScanner<XmlFileStream> scanner;
  ASSERT_TRUE(scanner.Stream().Open(path.c_str()));
  EXPECT_EQ(scanner.GetSize(), 14u);
  EXPECT_EQ(scanner.GetToken(), kXmlTagStart);
  EXPECT_EQ(scanner.GetToken(), kXmlSpace);  // "\n" from "\r\n"
  EXPECT_EQ(scanner.GetTagEnd(), 3u);
  EXPECT_STREQ(scanner.GetValue(), "\n");
  EXPECT_EQ(scanner.GetTokenStart(), 3u);
  EXPECT_EQ(scanner.GetPosition(), 5u);
  EXPECT_EQ(scanner.GetToken(), kXmlWord);
  EXPECT_EQ(scanner.GetTokenStart(), 5u);
  EXPECT_EQ(scanner.GetPosition(), 6u);
  EXPECT_EQ(scanner.GetToken(), kXmlSpace);  // a lone CR is delivered as it is
  EXPECT_STREQ(scanner.GetValue(), "\r");
  EXPECT_EQ(scanner.GetKeptStart(), 6u);
  EXPECT_EQ(scanner.GetToken(), kXmlWord);
  EXPECT_EQ(scanner.GetToken(), kXmlSpace);
  EXPECT_EQ(scanner.GetKeptStart(), XmlScanner<XmlFileStream>::kNoPosition);
  EXPECT_EQ(scanner.GetToken(), kXmlTagEnd);
  EXPECT_EQ(scanner.GetPosition(), 14u);
  EXPECT_EQ(scanner.GetToken(), kXmlEnd);
}

// 18000 bytes of CR-LF pairs and high bytes, then a file whose first CR-LF pair is split by the
// end of the first buffer fill and which ends with a lone CR.
TEST(XmlScanner, FileStreamReadsAcrossBufferFillsAndKeepsHighBytes) {
  xmltest::TempDir dir;
  std::string repeated;
  for (int i = 0; i < 3000; ++i) repeated += "ab\r\n\xFF\xE9";
  // A CR-LF pair split by the end of the first buffer fill, and a CR that ends the file.
  const std::string texts[] = {repeated, std::string(XmlFileStream::kBufferSize - 1, 'a') + "\r\nb\r"};
  for (const std::string& text : texts) {
    std::string path = dir.Write("big.txt", text);
    XmlFileStream stream;
    ASSERT_TRUE(stream.Open(path.c_str()));
    std::string read;
    while (int c = stream.GetChar()) read.push_back(static_cast<char>(c));
    std::string expected = text;
    // Each CR-LF pair folds to its LF; the lone CR at the end stays.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
    EXPECT_EQ(read, expected);
    // The position counts bytes read from the file, folded CRs included, so it ends at the file's
    // size.
    EXPECT_EQ(stream.GetPosition(), text.size());
  }
}

TEST(XmlScanner, MissingFileIsAWarning) {
  xmltest::LogCapture log;
  XmlFileStream stream;
  EXPECT_FALSE(stream.Open("/nonexistent/dir/file.xml"));
  EXPECT_TRUE(log.Has('W', "Error opening /nonexistent/dir/file.xml\n"));
}

}  // namespace
