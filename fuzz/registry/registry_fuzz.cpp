// Reads an arbitrary hive file. Whatever it holds must be refused with a message or read
// into a tree that writes back as text which reads again to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/hive_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::registry::DecodeHive;
  using platform::registry::EncodeHive;
  platform::registry::HiveKey root;
  std::string error;
  if (!DecodeHive(std::string_view(reinterpret_cast<const char*>(data), size), &root, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string text = EncodeHive(root);
  platform::registry::HiveKey again;
  if (!DecodeHive(text, &again, &error) || EncodeHive(again) != text) std::abort();
  return 0;
}
