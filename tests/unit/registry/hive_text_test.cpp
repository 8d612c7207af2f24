// The text form of a hive: every malformed line is named, and the form gives back what
// was stored.
#include <gtest/gtest.h>

#include <map>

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
      {"tavelon-registry 1", "line 1: the last line does not end in a newline, the file was cut short"},
      {"tavelon-registry 1\nvalue \"v\" binary 0a0b", "line 2: the last line does not end in a newline"},
      {"tavelon-registry 1\nvalue \"v\" binary 0a0b\r", "line 2: the last line does not end in a newline"},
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

// A file cut short is refused, or gives only values exactly as the whole file holds them.
// With the end line, every cut is refused (only the last newline may be missing). The
// first form has no end line: a cut at the end of a line reads as a shorter file with
// values missing, but a cut inside a line (the text then does not end in a newline) is
// refused, so a value is never read shortened.
TEST(HiveTextTest, ACutFileIsRefusedOrGivesOnlyWholeValues) {
  const std::string with_end_line = EncodeHive(EveryKindOfValue());
  std::string first_form = with_end_line;
  first_form.replace(first_form.find("tavelon-registry 2"), 18, "tavelon-registry 1");
  first_form.erase(first_form.rfind("end\n"));
  struct Case {
    const char* form;
    std::string text;
    bool missing_values_at_line_end;
  };
  const Case cases[] = {{"with end line", with_end_line, false}, {"first form", first_form, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    HiveKey whole;
    std::string error;
    ASSERT_TRUE(DecodeHive(c.text, &whole, &error)) << error;
    ASSERT_EQ(EncodeHive(whole), with_end_line);
    std::map<std::string, HiveValue> whole_values;
    CollectValues(whole, "", &whole_values);
    for (std::size_t cut = 0; cut < c.text.size(); ++cut) {
      const std::string part_text = c.text.substr(0, cut);
      HiveKey part;
      if (!DecodeHive(part_text, &part, &error)) continue;
      std::map<std::string, HiveValue> values;
      CollectValues(part, "", &values);
      for (const auto& [name, value] : values) {
        auto found = whole_values.find(name);
        EXPECT_TRUE(found != whole_values.end() && found->second == value)
            << "cut at " << cut << ": " << name << " differs:\n" << part_text;
      }
      bool line_end = c.missing_values_at_line_end && part_text.ends_with('\n');
      EXPECT_TRUE(values == whole_values || line_end) << "cut at " << cut << " loses values:\n" << part_text;
    }
  }
  HiveKey back;
  std::string error;
  EXPECT_TRUE(DecodeHive(with_end_line.substr(0, with_end_line.size() - 1), &back, &error)) << error;
  EXPECT_EQ(EncodeHive(back), with_end_line);
  EXPECT_TRUE(DecodeHive(with_end_line + "\n# a note\n", &back, &error)) << error;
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
