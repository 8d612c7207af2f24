// Reads an arbitrary hive file. Whatever it holds must be refused with a message or read
// into a tree that writes back as text which reads again to the same tree. A file read
// well, cut short, must be refused or give only values exactly as the whole file has them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/registry/hive_text.h"

namespace {

using platform::registry::HiveKey;
using platform::registry::HiveValue;

void CollectValues(const HiveKey& key, const std::string& path, std::map<std::string, HiveValue>* values) {
  for (const HiveValue& value : key.values) (*values)[path + "|" + value.name] = value;
  for (const HiveKey& sub : key.subkeys) CollectValues(sub, path + "\\" + sub.name, values);
}

void CheckCut(std::string_view text, const std::map<std::string, HiveValue>& whole) {
  HiveKey part;
  std::string error;
  if (!platform::registry::DecodeHive(text, &part, &error)) return;
  std::map<std::string, HiveValue> values;
  CollectValues(part, "", &values);
  for (const auto& [name, value] : values) {
    auto found = whole.find(name);
    if (found == whole.end() || !(found->second == value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::registry::DecodeHive;
  using platform::registry::EncodeHive;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  HiveKey root;
  std::string error;
  if (!DecodeHive(input, &root, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string text = EncodeHive(root);
  HiveKey again;
  if (!DecodeHive(text, &again, &error) || EncodeHive(again) != text) std::abort();
  std::map<std::string, HiveValue> whole;
  CollectValues(root, "", &whole);
  for (std::size_t cut : {size - 1, size / 2, size / 3}) CheckCut(input.substr(0, cut), whole);
  return 0;
}
