// The text form of a hive: every malformed line is named, and the form gives back what
// was stored.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace {

using namespace std::string_literals;
using platform::registry::DecodeHive;
using platform::registry::EncodeHive;
using platform::registry::HiveKey;
using platform::registry::HiveValue;

// A quoted key path of depth names, as the file writes it.
std::string DeepPath(int depth) {
  std::string path = "k";
  for (int i = 1; i < depth; ++i) path += "\\\\k";
  return "\"" + path + "\"";
}

TEST(HiveTextTest, MalformedTextIsRejectedWithItsLine) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "not a registry file"},
      {"# only a comment\n", "not a registry file"},
      {"tavelon-registry 3\n", "line 1: not a registry file"},
      {"tavelon-registry 2\n", "line 1: no \"end\" line, the file was cut short"},
      {"tavelon-registry 2\nkey \"A\"\n\n", "line 3: no \"end\" line, the file was cut short"},
      {"tavelon-registry 2\nend\nkey \"A\"\n", "line 3: text after the end line"},
      {"tavelon-registry 2\nend\nend\n", "line 3: text after the end line"},
      {"tavelon-registry 2\nkey \"A\"\nen\n", "line 3: unknown line"},
      {"tavelon-registry 1\nkey \"A\"\nend\n", "line 3: unknown line"},
      {"tavelon-registry 1\nkye \"A\"\n", "line 2: unknown line"},
      {"tavelon-registry 1\nkey A\n", "line 2: a quoted text was expected"},
      {"tavelon-registry 1\nkey \"A\n", "line 2: a quoted text is not closed"},
      {"tavelon-registry 1\nkey \"A\\q\"\n", "line 2: an unknown escape"},
      {"tavelon-registry 1\nkey \"A\\x4\"\n", "line 2: an unknown escape"},
      {"tavelon-registry 1\nkey \"A\tB\"\n", "line 2: a control character"},
      {"tavelon-registry 1\nkey \"\"\n", "line 2: a key path with an empty"},
      {"tavelon-registry 1\nkey \"A\\\\\\\\B\"\n", "line 2: a key path with an empty"},
      {"tavelon-registry 1\nkey \"" + std::string(256, 'k') + "\"\n", "too long"},
      {"tavelon-registry 1\nkey " + DeepPath(513) + "\n", "line 2: a key path with an empty or too long name, or too deep"},
      {"tavelon-registry 1\nkey " + DeepPath(200000) + "\n", "too deep"},
      {"tavelon-registry 1\nkey \"A\"\nkey \"a\"\n", "line 3: key \"a\" appears twice"},
      {"tavelon-registry 1\nkey \"A\" extra\n", "line 2: unexpected text"},
      {"tavelon-registry 1\nvalue \"v\" dwrod 00000001\n", "line 2: unknown value kind 'dwrod'"},
      {"tavelon-registry 1\nvalue \"v\" dword 001\n", "line 2: an odd number of hex digits"},
      {"tavelon-registry 1\nvalue \"v\" dword 0000000001\n", "line 2: a dword needs 8 hex digits"},
      {"tavelon-registry 1\nvalue \"v\" binary 0g\n", "line 2: a byte that is not two hex digits"},
      {"tavelon-registry 1\nvalue \"v\" hex(4294967296) 00\n", "line 2: unknown value kind"},
      {"tavelon-registry 1\nvalue \"v\" hex() 00\n", "line 2: unknown value kind"},
      {"tavelon-registry 1\nvalue \"v\" multi_sz \"a\" \"\"\n", "line 2: an empty string inside"},
      {"tavelon-registry 1\nvalue \"v\" sz \"a\"\nvalue \"V\" sz \"b\"\n", "line 3: value \"V\" appears twice"},
      {"tavelon-registry 1\nvalue \"v\" sz\n", "line 2: a quoted text was expected"},
      {"tavelon-registry 1\nvalue \"v\" sz \"a\0b\"\n"s, "line 2: a NUL byte"},
      {"tavelon-registry 1\nkey \"A\\x00B\"\n", "line 2: a NUL byte in a key path"},
      {"tavelon-registry 1\nkey \"A\\\\B\\x00\"\n", "line 2: a NUL byte in a key path"},
      {"tavelon-registry 1\nvalue \"v\" binary 0a0b",
       "line 2: the last line does not end in a newline, the file was cut short"},
      {"tavelon-registry 1\nvalue \"v\" binary 0a0b\r", "line 2: the last line does not end in a newline"},
      {"tavelon-registry 1\nvalue \"v\" binary", "line 2: the last line does not end in a newline"},
      {"tavelon-registry 1\nvalue \"v\" hex(11) 0100", "line 2: the last line does not end in a newline"},
      {"tavelon-registry 1\nvalue \"v\" multi_sz \"a\" \"b\"", "line 2: the last line does not end in a newline"},
  };
  for (const Case& c : cases) {
    HiveKey root;
    std::string error;
    EXPECT_FALSE(DecodeHive(c.text, &root, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(HiveTextTest, TheFormGivesBackEveryKeyAndValue) {
  HiveKey root;
  root.SetValue("root value", REG_SZ, {'r', 0});
  HiveKey& software = root.OpenOrAddSubkey("Software");
  software.OpenOrAddSubkey("Empty Key");
  HiveKey& deep = software.OpenOrAddSubkey("A").OpenOrAddSubkey("B \xc3\xa9").OpenOrAddSubkey("C");
  deep.SetValue("dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
  deep.SetValue("list", REG_MULTI_SZ, {'x', 0, 'y', 'z', 0, 0});
  deep.SetValue("bad list", REG_MULTI_SZ, {'x', 0, 0, 'y', 0, 0});
  deep.SetValue("bytes", 0x12345678, {0, 1, 2, 0xff});
  deep.SetValue("ctl \x1f\"\\", REG_BINARY, {});
  std::string text = EncodeHive(root);

  HiveKey back;
  std::string error;
  ASSERT_TRUE(DecodeHive(text, &back, &error)) << error << "\n" << text;
  EXPECT_EQ(EncodeHive(back), text);
  HiveKey* c = platform::registry::FindKey(back, {"software", "a", "B \xc3\xa9", "c"});
  ASSERT_NE(c, nullptr) << text;
  EXPECT_EQ(c->FindValue("bad list")->data, (std::vector<BYTE>{'x', 0, 0, 'y', 0, 0}));
  EXPECT_EQ(c->FindValue("bytes")->type, 0x12345678u);
  EXPECT_NE(back.FindSubkey("Software")->FindSubkey("empty key"), nullptr);
  EXPECT_NE(text.find("value \"dword\" dword 12345678"), std::string::npos) << text;
  EXPECT_NE(text.find("value \"bad list\" hex(7) 780000790000"), std::string::npos) << text;

  HiveKey deepest;
  EXPECT_TRUE(DecodeHive("tavelon-registry 1\nkey " + DeepPath(512) + "\n", &deepest, &error)) << error;

  HiveKey windows_lines;
  EXPECT_TRUE(DecodeHive("tavelon-registry 1\r\n\r\n  \r\nkey \"K\"\r\n", &windows_lines, &error)) << error;
}

// People leave out the newline after the last line of a file they edit; a last line whose
// end shows (a closing quote, a dword's eight digits) or that holds no data reads as whole.
TEST(HiveTextTest, AWholeLastLineReadsWithoutItsNewline) {
  struct Case {
    std::string last_line;
    std::optional<std::string> value;  // the data of value "v" of key "K", if it has one
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"value \"v\" sz \"ab\"", "ab\0"s},
      {"value \"v\" sz \"ab\"\r", "ab\0"s},
      {"value \"v\" dword 00000102", "\x02\x01\0\0"s},
      {"value \"v\" sz \"ab\"\n# note", "ab\0"s},
      {"value \"v\" sz \"ab\"\n  ", "ab\0"s},
  };
  for (const Case& c : cases) {
    // With no further line, the key line is the last one.
    const std::string text = "tavelon-registry 1\nkey \"K\"" + (c.last_line.empty() ? "" : "\n" + c.last_line);
    HiveKey root;
    std::string error;
    ASSERT_TRUE(DecodeHive(text, &root, &error)) << text << " gave: " << error;
    const HiveKey* key = root.FindSubkey("K");
    ASSERT_NE(key, nullptr) << text;
    const HiveValue* value = key->FindValue("v");
    EXPECT_EQ(value ? std::optional(std::string(value->data.begin(), value->data.end())) : std::nullopt, c.value)
        << text;
  }
  HiveKey root;
  std::string error;
  EXPECT_TRUE(DecodeHive("tavelon-registry 1", &root, &error)) << error;
}

// A hive with a value of each kind in several keys, as the program writes it.
HiveKey EveryKindOfValue() {
  HiveKey root;
  root.SetValue("At the root", REG_SZ, {'r', 0});
  HiveKey& tavelon = root.OpenOrAddSubkey("Software").OpenOrAddSubkey("Tavelon").OpenOrAddSubkey("Tavelon");
  HiveKey& parameters = tavelon.OpenOrAddSubkey("Parameters");
  parameters.SetValue("SortOrder", REG_DWORD, {1, 0, 0, 0});
  parameters.SetValue("DealTool", REG_SZ, {'d', 'e', 'a', 'l', 0});
  parameters.SetValue("ToolPath", REG_EXPAND_SZ, {'%', 'H', '%', 0});
  tavelon.OpenOrAddSubkey("Split");
  HiveKey& list = tavelon.OpenOrAddSubkey("List");
  list.SetValue("State", REG_BINARY, {0x0a, 0x0b, 0x0c, 0x0d});
  list.SetValue("Columns", REG_MULTI_SZ, {'D', 'e', 'a', 'l', 0, 'N', 0, 'S', 'o', 'u', 't', 'h', 0, 0});
  list.SetValue("Stamp", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
  list.SetValue("Empty", REG_BINARY, {});
  return root;
}

// Every value of a tree by the path of its key and its name.
void CollectValues(const HiveKey& key, const std::string& path, std::map<std::string, HiveValue>* values) {
  for (const HiveValue& value : key.values) (*values)[path + "|" + value.name] = value;
  for (const HiveKey& sub : key.subkeys) CollectValues(sub, path + "\\" + sub.name, values);
}

// A settings file as a hand edit leaves it: the program's text with a comment and a blank
// line added, in either form, with LF or CRLF line ends.
std::string HandEditedFile(bool first_form, bool crlf) {
  std::string text = EncodeHive(EveryKindOfValue());
  text.insert(text.find("key "), "# edited by hand\n");
  text.insert(text.find("value \"State\""), "  \n");
  if (first_form) {
    text.replace(text.find("tavelon-registry 2"), 18, "tavelon-registry 1");
    text.erase(text.rfind("end\n"));
  }
  if (!crlf) return text;
  std::string windows;
  for (char c : text) windows += c == '\n' ? "\r\n" : std::string(1, c);
  return windows;
}

// One line of a file, without its line end, and what it holds.
struct FileLine {
  std::size_t start = 0;  // offset of its first byte in the file
  std::string text;
  std::string value;  // the value it gives as "<key path>|<name>", or empty
  bool open_ended = false;  // a value kind with no closing mark (binary, hex(N), multi_sz)
};

std::vector<FileLine> LinesOf(const std::string& file) {
  std::vector<FileLine> lines;
  std::string key_path;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find('\n', at);
    FileLine line{at, file.substr(at, end - at)};
    if (line.text.ends_with('\r')) line.text.pop_back();
    at = end + 1;
    if (line.text.starts_with("key \"")) {
      key_path.clear();
      for (std::size_t i = 5; line.text[i] != '"'; ++i) {
        key_path += line.text[i] == '\\' ? line.text[++i] : line.text[i];
      }
    } else if (line.text.starts_with("value \"")) {
      const std::size_t name_end = line.text.find('"', 7);
      line.value = (key_path.empty() ? "" : "\\" + key_path) + "|" + line.text.substr(7, name_end - 7);
      const std::string kind = line.text.substr(name_end + 2, line.text.find(' ', name_end + 2) - name_end - 2);
      line.open_ended = kind != "dword" && kind != "sz";
    }
    lines.push_back(line);
  }
  return lines;
}

// Every prefix of a file changes no value: a prefix that is damaged is refused, one whose
// lines are all whole reads with exactly the values those lines hold. With the end line,
// only the whole file (its last line end may be missing) is whole. The first form has no
// end line: a prefix ending at a line end reads as a shorter file, and so does one whose
// last line is cut after its closing quote or eight digits, or is a comment or blank; a
// binary, hex(N) or list line without its line end may be cut, and is damaged.
TEST(HiveTextTest, EveryPrefixOfAFileIsDamagedOrHoldsOnlyItsWholeLines) {
  for (bool first_form : {false, true}) {
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(first_form ? "first form" : "with end line") + (crlf ? ", CRLF" : ", LF"));
      const std::string file = HandEditedFile(first_form, crlf);
      const std::vector<FileLine> lines = LinesOf(file);
      HiveKey whole;
      std::string error;
      ASSERT_TRUE(DecodeHive(file, &whole, &error)) << error;
      std::map<std::string, HiveValue> whole_values;
      CollectValues(whole, "", &whole_values);
      for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        const std::string part_text = file.substr(0, cut);
        std::string tail = part_text.substr(part_text.rfind('\n') + 1);
        if (tail.ends_with('\r')) tail.pop_back();
        bool header_whole = false, end_whole = false, tail_readable = true;
        std::map<std::string, HiveValue> held;
        for (const FileLine& line : lines) {
          if (line.start >= cut) break;
          const bool is_tail = part_text.find('\n', line.start) == std::string::npos;
          if (is_tail && line.text.find_first_not_of(' ') != std::string::npos && line.text[0] != '#') {
            tail_readable = tail == line.text && !line.open_ended;
          }
          if (is_tail && tail != line.text) continue;
          header_whole |= line.text.starts_with("tavelon-registry");
          end_whole |= line.text == "end";
          if (!line.value.empty()) held[line.value] = whole_values.at(line.value);
        }
        const bool readable = header_whole && (first_form ? tail_readable : end_whole);
        HiveKey part;
        error.clear();
        ASSERT_EQ(DecodeHive(part_text, &part, &error), readable)
            << "cut at " << cut << ": " << error << "\n" << part_text;
        if (!readable) continue;
        std::map<std::string, HiveValue> values;
        CollectValues(part, "", &values);
        EXPECT_TRUE(values == held) << "cut at " << cut << " reads other values:\n" << part_text;
      }
    }
  }
  HiveKey back;
  std::string error;
  const std::string with_end_line = EncodeHive(EveryKindOfValue());
  EXPECT_TRUE(DecodeHive(with_end_line + "\n# a note\n", &back, &error)) << error;
  EXPECT_EQ(EncodeHive(back), with_end_line);
}

// Files written before the end line existed read as they are.
TEST(HiveTextTest, AFileOfTheFirstFormReadsWithoutAnEndLine) {
  const std::string first_form =
      "# Settings of the Tavelon dealing-machine controller, rewritten whole by the program.\n"
      "tavelon-registry 1\n"
      "key \"Software\"\n"
      "key \"Software\\\\Tavelon\\\\Tavelon\\\\Parameters\"\n"
      "value \"SortOrder\" dword 00000002\n"
      "value \"DealTool\" sz \"/usr/bin/deal\"\n";
  HiveKey root;
  std::string error;
  ASSERT_TRUE(DecodeHive(first_form, &root, &error)) << error;
  const HiveKey* parameters = platform::registry::FindKey(root, {"Software", "Tavelon", "Tavelon", "Parameters"});
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->FindValue("SortOrder")->data, (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_EQ(parameters->FindValue("DealTool")->data, (std::vector<BYTE>{'/', 'u', 's', 'r', '/', 'b', 'i', 'n', '/', 'd', 'e', 'a', 'l', 0}));
}

}  // namespace
