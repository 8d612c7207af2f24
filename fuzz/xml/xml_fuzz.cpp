// Feeds arbitrary bytes to the XML store from memory: the scanner's token loop, the parser
// with and without a key table, the element search, and writing what was parsed back
// into a small buffer and into a large one, which must parse again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlscanner.h"
#include "common/xml/xmlstreams.h"

namespace {

void QuietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  LogSetFlags(0x20, 0x20 | 0x1);  // no console, no trace ring: only speed matters here
}

void ScanAll(const char* text, DWORD length) {
  XmlScanner<XmlMemStream> scanner;
  scanner.Stream().Open(text, length);
  // Every token takes at least one character or ends the input; the bound only guards.
  for (DWORD i = 0; i <= 2 * length + 4; ++i) {
    int token = scanner.GetToken();
    if (token <= 0) break;
    (void)scanner.GetValue();
    (void)scanner.GetTagName();
  }
}

void Walk(xml& tree) {
  tree.GoRoot();
  char value[64];
  tree.GetValue(nullptr, value);
  int handle = tree.FindFirstMatch("^[A-Z]");
  while (tree.FindNext(handle)) tree.GetValue(nullptr, value, sizeof value);
  tree.FindClose(handle);
  tree.TraversAndPrint(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  const char* text = reinterpret_cast<const char*>(data);
  DWORD length = static_cast<DWORD>(size);
  ScanAll(text, length);

  xml tree;
  bool parsed = tree.LoadFromBuffer(text, length, xml::kNoContentsLimit, xml::kNoLevelLimit, 0);
  if (parsed) Walk(tree);
  char small[64];
  tree.SaveToBuffer(small, sizeof small);
  if (parsed) {
    std::vector<char> large(size * 8 + 256);
    int written = tree.SaveToBuffer(large.data(), static_cast<int>(large.size()));
    if (written <= 0) __builtin_trap();
    // What the store wrote, it reads back: every name it holds is an XML name.
    xml again;
    if (!again.LoadFromBuffer(large.data(), static_cast<DWORD>(written - 1), xml::kNoContentsLimit, xml::kNoLevelLimit, 0))
      __builtin_trap();
  }

  xml keyed;
  keyed.SetKey("ID", 2);
  if (keyed.LoadFromBuffer(text, length, xml::kNoContentsLimit, xml::kNoLevelLimit, 1)) keyed.FindByKey("1");

  xml element;
  element.LoadElementFromBuffer("B", text, length);
  return 0;
}
