// The three run-length decoders. They read codes until the input is used up and refuse,
// with kRleDecodeError, an input that ends inside a code or that decodes to more than the
// output holds: a damaged image must never write past its buffer.
#include <cstring>

#include "common/firmware/rle_codecs.h"

namespace {

// A bounds-checked cursor over the input and the output. Once m_failed is set, each later Fill and
// Copy does nothing, so a code may read all its fields first and Result reports the failure once.
class RleReader {
 public:
  RleReader(const BYTE* input, DWORD length, BYTE* output, DWORD capacity)
      : m_in(input), m_length(length), m_out(output), m_capacity(capacity) {}

  bool AtEnd() const { return m_pos == m_length; }
  bool Failed() const { return m_failed; }
  DWORD Result() const { return m_failed ? kRleDecodeError : m_size; }

  // The next input byte; 0 and a failure when the input has ended.
  BYTE Byte() {
    if (m_pos == m_length) {
      m_failed = true;
      return 0;
    }
    return m_in[m_pos++];
  }
  // Little-endian. The low byte goes into a variable first because the evaluation order of the |
  // operands is unspecified. For example, 34 12 gives 0x1234.
  DWORD Word16() {
    DWORD low = Byte();
    return low | static_cast<DWORD>(Byte()) << 8;
  }
  DWORD Word32() {
    DWORD low = Word16();
    return low | Word16() << 16;
  }

  void Fill(DWORD n, BYTE b) {
    if (m_failed || !Room(n)) return;
    std::memset(m_out + m_size, b, n);
    m_size += n;
  }
  void Copy(DWORD n) {
    // The subtraction form cannot overflow, since m_pos never passes m_length.
    if (m_failed || n > m_length - m_pos) {
      m_failed = true;
      return;
    }
    if (!Room(n)) return;
    std::memcpy(m_out + m_size, m_in + m_pos, n);
    m_size += n;
    m_pos += n;
  }

 private:
  bool Room(DWORD n) {
    // The same subtraction guard keeps m_size at or below m_capacity.
    if (n <= m_capacity - m_size) return true;
    m_failed = true;
    return false;
  }

  const BYTE* m_in;
  DWORD m_length;
  BYTE* m_out;
  DWORD m_capacity;
  DWORD m_pos = 0;
  DWORD m_size = 0;
  bool m_failed = false;
};

// 01–7F copy that many literal bytes. 00 fills zeros, 82 fills spaces, 80 and 81 take an 8-bit or
// 32-bit count and then a byte, and 83–FF carry the count in their low seven bits. For example, 85
// 41 gives five 0x41.
void DecodeCode1(RleReader& in, BYTE code) {
  if (code >= 0x01 && code <= 0x7F) return in.Copy(code);
  switch (code) {
    case 0x00: return in.Fill(in.Byte(), 0x00);
    case 0x80: {
      DWORD n = in.Byte();
      // The count is read into a variable so that it is taken from the input before the fill byte.
      return in.Fill(n, in.Byte());
    }
    case 0x81: {
      DWORD n = in.Word32();
      return in.Fill(n, in.Byte());
    }
    case 0x82: return in.Fill(in.Byte(), 0x20);
    default: return in.Fill(code & 0x7Fu, in.Byte());
  }
}

void DecodeCode2(RleReader& in, BYTE code) {
  if (code >= 0x01 && code <= 0x7F) return in.Copy(code);
  switch (code) {
    case 0x00: {
      DWORD n = in.Byte();
      // A zero count byte means that a 16-bit count follows. For example, 00 00 10 27 41 gives
      // 10000 bytes of 0x41.
      if (n == 0) n = in.Word16();
      return in.Fill(n, in.Byte());
    }
    case 0x80: return in.Fill(in.Word16(), 0x00);
    case 0x81: return in.Fill(in.Byte(), 0x00);
    default: return in.Fill(code & 0x7Fu, 0x00);
  }
}

void DecodeCode3(RleReader& in, BYTE code) {
  // Codes 00–07 give one byte with that bit set, so 03 gives 0x08. Codes 08–7F copy code minus 7
  // bytes. Codes 82–FF give (code−1)&0x7F zeros, so 85 gives four.
  if (code <= 0x07) return in.Fill(1, static_cast<BYTE>(1u << code));
  if (code <= 0x7F) return in.Copy(code - 7u);
  switch (code) {
    case 0x80: return in.Fill(in.Word16(), 0x00);
    case 0x81: {
      DWORD m = in.Byte();
      if (m <= 0xFD) return in.Fill(m + 127, 0x00);
      DWORD n = m == 0xFE ? in.Byte() : in.Word16();
      return in.Fill(n, in.Byte());
    }
    default: return in.Fill((code - 1u) & 0x7Fu, 0x00);
  }
}

// Reads one code byte per round. An empty input returns 0, and a code cut short by the input's end
// fails.
DWORD Decode(const BYTE* input, BYTE* output, DWORD length, DWORD capacity, void (*decodeCode)(RleReader&, BYTE)) {
  RleReader in(input, length, output, capacity);
  while (!in.AtEnd() && !in.Failed()) decodeCode(in, in.Byte());
  return in.Result();
}

}  // namespace

DWORD RleDecode1(const BYTE* input, BYTE* output, DWORD length, DWORD capacity) {
  return Decode(input, output, length, capacity, DecodeCode1);
}

DWORD RleDecode2(const BYTE* input, BYTE* output, DWORD length, DWORD capacity) {
  return Decode(input, output, length, capacity, DecodeCode2);
}

DWORD RleDecode3(const BYTE* input, BYTE* output, DWORD length, DWORD capacity) {
  return Decode(input, output, length, capacity, DecodeCode3);
}
