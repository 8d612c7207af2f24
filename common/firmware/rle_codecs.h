// Three byte-oriented run-length codecs, the machine's wire formats for packed firmware
// images. Variant 2 packs the core and safe-core images; variants 1 and 3 complete the set.
// Multi-byte length fields are little-endian.
//
// Encoders write into a buffer the caller sizes with RleEncodeBound. Decoders never read
// past their input and never write past their output: an input that ends inside a code,
// or that would decode to more than the output holds, gives kRleDecodeError.
#pragma once

#include "platform/types/wintypes.h"

// Result of a decoder for a broken input or a full output.
constexpr DWORD kRleDecodeError = 0xFFFFFFFFu;
// Capacity for the decoders' three-argument form, whose caller guarantees the room.
constexpr DWORD kRleTrustedOutput = 0xFFFFFFFFu;

// The largest output of each encoder for length input bytes. Variants 1 and 2 add one
// code byte per literal group of up to 127 bytes; in variant 3 a zero or single-bit byte
// closes a literal group, so alternating bytes grow by half.
constexpr DWORD RleEncodeBound(int variant, DWORD length) {
  return variant == 3 ? length + length / 2 + 2 : length + length / 127 + 2;
}

// Encode length bytes of input into output; return the number of bytes written.
DWORD RleEncode1(const BYTE* input, BYTE* output, DWORD length);
DWORD RleEncode2(const BYTE* input, BYTE* output, DWORD length);
DWORD RleEncode3(const BYTE* input, BYTE* output, DWORD length);

// Decode length bytes of input into at most capacity bytes of output; return the number
// of bytes written, or kRleDecodeError.
DWORD RleDecode1(const BYTE* input, BYTE* output, DWORD length, DWORD capacity);
DWORD RleDecode2(const BYTE* input, BYTE* output, DWORD length, DWORD capacity);
DWORD RleDecode3(const BYTE* input, BYTE* output, DWORD length, DWORD capacity);

// The same for a caller that provides room for the whole decoded size; the input is
// still checked.
inline DWORD RleDecode1(const BYTE* input, BYTE* output, DWORD length) {
  return RleDecode1(input, output, length, kRleTrustedOutput);
}
inline DWORD RleDecode2(const BYTE* input, BYTE* output, DWORD length) {
  return RleDecode2(input, output, length, kRleTrustedOutput);
}
inline DWORD RleDecode3(const BYTE* input, BYTE* output, DWORD length) {
  return RleDecode3(input, output, length, kRleTrustedOutput);
}
