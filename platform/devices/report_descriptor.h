// What the device layer needs of a HID report descriptor: whether reports carry a report-id
// byte, and the longest input and output report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::devices {

struct ReportLayout {
  bool numbered = false;       // reports start with their report id
  size_t input_bytes = 0;      // longest input report, without the id byte
  size_t output_bytes = 0;     // longest output report, without the id byte
};

constexpr size_t kMaxReportBytes = 16384;

// false for a descriptor that ends inside an item, nests Push/Pop too deep or describes
// reports longer than kMaxReportBytes.
bool ParseReportDescriptor(std::string_view descriptor, ReportLayout* layout);

}  // namespace platform::devices
