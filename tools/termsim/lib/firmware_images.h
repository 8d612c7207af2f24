// The machine's checks of the firmware images the PC uploads before a programming
// command, written from the image layouts alone (independently of the program):
//   user code ("\tmp\NiosCode.bin"): u32 0x12345678, u32 0, u32 block count
//     (n + 32) / 4096 + 1, u32 0x200000, 40 zero bytes, u32 byte sum of the image, u32 n,
//     24 zero bytes, then the n image bytes;
//   core and safe core ("\tmp\flash.bin"): u32 0x11114242, u32 packed size p, u32 raw size
//     r, u32 type (0 core, 1 safe core), u32 0, u32 byte sum of the raw bytes, 232 zero
//     bytes, then p / 256 + 1 blocks of 256 bytes: the packed bytes (run-length variant 2)
//     and 0xFF up to the end;
//   microcontroller code ("\tmp\AvrCode.bin"): any bytes with a "VERSION:" text.
// All fields little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace termsim {

struct ImageCheck {
  bool ok = false;
  std::string error;    // why the image was refused
  std::string version;  // the version the image programs ("" when it carries none)
};

ImageCheck CheckUserCodeImage(const std::string& file);
ImageCheck CheckFlashImage(const std::string& file, std::uint32_t type);
ImageCheck CheckAvrCode(const std::string& file);

// The printable text after the first "VERSION:" (at most 31 bytes, up to the first byte
// that is not printable), or nothing without a marker.
std::optional<std::string> FindVersionText(const std::string& bytes);
// Run-length variant 2 unpacked; nothing when the codes are broken or give more than
// limit bytes.
std::optional<std::string> UnpackRle2(const std::string& packed, std::size_t limit);

}  // namespace termsim
