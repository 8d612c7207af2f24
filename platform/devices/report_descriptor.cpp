/*
 * Walks a HID report descriptor item by item, tracking the global Report Size, Report Count and
 * Report ID, with Push and Pop saving and restoring them. Each Input or Output main item adds size
 * times count bits to its report id's total. The largest total per direction, rounded up to bytes,
 * becomes the layout, and any Report ID item marks reports as numbered.
 */
#include "platform/devices/report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::devices {
namespace {

struct Globals {
  std::uint32_t report_size = 0;   // bits per field
  std::uint32_t report_count = 0;  // fields
  std::uint32_t report_id = 0;
};

// Item types and tags of the short-item encoding.
constexpr int kMain = 0;
constexpr int kGlobal = 1;
constexpr int kInput = 8, kOutput = 9;
constexpr int kReportSize = 7, kReportId = 8, kReportCount = 9, kPush = 10, kPop = 11;

}  // namespace

bool ParseReportDescriptor(std::string_view descriptor, ReportLayout* layout) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(descriptor.data());
  size_t size = descriptor.size();
  Globals globals;
  std::vector<Globals> stack;
  std::map<std::uint32_t, std::uint64_t> input_bits, output_bits;
  *layout = ReportLayout{};
  for (size_t i = 0; i < size;) {
    unsigned prefix = bytes[i];
    if (prefix == 0xFE) {  // long item: size byte, tag byte, data
      // A long item has a three-byte header, prefix, size and tag, followed by as many data bytes
      // as its size byte gives; it is skipped whole.
      if (i + 2 >= size) return false;
      i += 3 + bytes[i + 1];
      if (i > size) return false;
      continue;
    }
    // Size code 3 means 4 bytes. Prefix 0x75 has code 1, type 1 (global) and tag 7, Report Size;
    // 0x95 is Report Count; 0x81 is a main Input item with one data byte.
    size_t data_size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (i + 1 + data_size > size) return false;
    std::uint32_t value = 0;
    // Item data is little-endian.
    for (size_t b = 0; b < data_size; ++b) value |= static_cast<std::uint32_t>(bytes[i + 1 + b]) << (8 * b);
    int type = (prefix >> 2) & 3;
    int tag = (prefix >> 4) & 0xF;
    i += 1 + data_size;
    if (type == kGlobal) {
      switch (tag) {
        case kReportSize: globals.report_size = value; break;
        case kReportCount: globals.report_count = value; break;
        case kReportId:
          globals.report_id = value;
          layout->numbered = true;
          break;
        case kPush:
          if (stack.size() >= 16) return false;
          stack.push_back(globals);
          break;
        case kPop:
          if (stack.empty()) return false;
          globals = stack.back();
          stack.pop_back();
          break;
        default: break;
      }
    } else if (type == kMain && (tag == kInput || tag == kOutput)) {
      auto& bits = tag == kInput ? input_bits : output_bits;
      // Report Size 8 and Report Count 64 add 512 bits under the current id; the 64-bit product
      // cannot overflow from two 32-bit values. Unnumbered descriptors collect everything under id
      // 0.
      bits[globals.report_id] += static_cast<std::uint64_t>(globals.report_size) * globals.report_count;
    }
  }
  // Id 1 with 520 bits gives 65 bytes and id 2 with 16 bits gives 2, so input_bytes is 65.
  for (const auto& [id, bits] : input_bits) layout->input_bytes = std::max<size_t>(layout->input_bytes, (bits + 7) / 8);
  for (const auto& [id, bits] : output_bits) layout->output_bytes = std::max<size_t>(layout->output_bytes, (bits + 7) / 8);
  // The kernel never hands out longer reports; larger claims are a broken descriptor.
  return layout->input_bytes <= kMaxReportBytes && layout->output_bytes <= kMaxReportBytes;
}

}  // namespace platform::devices
