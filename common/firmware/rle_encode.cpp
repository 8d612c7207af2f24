// The three run-length encoders. Each scans its input once; bytes that start no run go
// into a literal group whose code byte is reserved when its first byte is written and
// filled in when the group closes.
#include "common/firmware/rle_codecs.h"

namespace {

// The output with the literal group being collected.
class RleWriter {
 public:
  // A group's code byte is its byte count plus codeBase; it holds at most maxGroup bytes.
  RleWriter(BYTE* output, DWORD maxGroup, BYTE codeBase) : m_out(output), m_maxGroup(maxGroup), m_codeBase(codeBase) {}

  void Literal(BYTE b) {
    if (m_groupCount == 0) m_groupCode = m_size++;
    m_out[m_size++] = b;
    if (++m_groupCount == m_maxGroup) CloseGroup();
  }
  void CloseGroup() {
    if (m_groupCount == 0) return;
    m_out[m_groupCode] = static_cast<BYTE>(m_groupCount + m_codeBase);
    m_groupCount = 0;
  }
  void Byte(BYTE b) { m_out[m_size++] = b; }
  void Word16(DWORD n) {
    Byte(static_cast<BYTE>(n));
    Byte(static_cast<BYTE>(n >> 8));
  }
  void Word32(DWORD n) {
    Word16(n);
    Word16(n >> 16);
  }
  DWORD Finish() {
    CloseGroup();
    return m_size;
  }

 private:
  BYTE* m_out;
  DWORD m_maxGroup;
  BYTE m_codeBase;
  DWORD m_size = 0;
  DWORD m_groupCode = 0;
  DWORD m_groupCount = 0;
};

// Length of the run of input[i] from i, at most limit bytes, never past the end.
DWORD RunLength(const BYTE* input, DWORD i, DWORD length, DWORD limit) {
  DWORD n = 1;
  while (n < limit && i + n < length && input[i + n] == input[i]) ++n;
  return n;
}

// Variants 1 and 2 stop a run here; variant 3's length fields are 16 bits, so longer runs
// are split into runs this long and the rest.
constexpr DWORD kRle2MaxRun = 65521;
constexpr DWORD kRle3MaxRun = 65535;
constexpr DWORD kUnlimited = 0xFFFFFFFFu;

bool SingleBit(BYTE b) { return b != 0 && (b & (b - 1)) == 0; }

BYTE BitIndex(BYTE b) {
  BYTE k = 0;
  while ((b >> k) != 1) ++k;
  return k;
}

}  // namespace

DWORD RleEncode1(const BYTE* input, BYTE* output, DWORD length) {
  RleWriter out(output, 127, 0);
  for (DWORD i = 0; i < length;) {
    BYTE b = input[i];
    bool run = i + 2 < length && input[i + 1] == b && input[i + 2] == b;
    if (!run) {
      out.Literal(b);
      ++i;
      continue;
    }
    DWORD n = RunLength(input, i, length, kUnlimited);
    out.CloseGroup();
    if (n < 256 && b == 0) {
      out.Byte(0x00);
      out.Byte(static_cast<BYTE>(n));
    } else if (n < 256 && b == 0x20) {
      out.Byte(0x82);
      out.Byte(static_cast<BYTE>(n));
    } else if (n < 128) {
      out.Byte(static_cast<BYTE>(0x80 | n));
      out.Byte(b);
    } else if (n < 256) {
      out.Byte(0x80);
      out.Byte(static_cast<BYTE>(n));
      out.Byte(b);
    } else {
      out.Byte(0x81);
      out.Word32(n);
      out.Byte(b);
    }
    i += n;
  }
  return out.Finish();
}

DWORD RleEncode2(const BYTE* input, BYTE* output, DWORD length) {
  RleWriter out(output, 127, 0);
  for (DWORD i = 0; i < length;) {
    BYTE b = input[i];
    DWORD n = i + 1 < length && input[i + 1] == b ? RunLength(input, i, length, kRle2MaxRun) : 1;
    // A short run of a non-zero byte costs more as a run than as literals.
    bool run = b == 0 ? n >= 2 : n >= 4;
    if (!run) {
      out.Literal(b);
      ++i;
      continue;
    }
    out.CloseGroup();
    if (b != 0 && n < 256) {
      out.Byte(0x00);
      out.Byte(static_cast<BYTE>(n));
      out.Byte(b);
    } else if (b != 0) {
      out.Byte(0x00);
      out.Byte(0x00);
      out.Word16(n);
      out.Byte(b);
    } else if (n < 128) {
      out.Byte(static_cast<BYTE>(0x80 | n));
    } else if (n < 256) {
      out.Byte(0x81);
      out.Byte(static_cast<BYTE>(n));
    } else {
      out.Byte(0x80);
      out.Word16(n);
    }
    i += n;
  }
  return out.Finish();
}

DWORD RleEncode3(const BYTE* input, BYTE* output, DWORD length) {
  RleWriter out(output, 120, 7);
  for (DWORD i = 0; i < length;) {
    BYTE b = input[i];
    if (b == 0) {
      DWORD n = RunLength(input, i, length, kRle3MaxRun);
      out.CloseGroup();
      if (n < 127) {
        out.Byte(static_cast<BYTE>((n + 1) | 0x80));
      } else if (n < 381) {
        out.Byte(0x81);
        out.Byte(static_cast<BYTE>(n - 127));
      } else {
        out.Byte(0x80);
        out.Word16(n);
      }
      i += n;
      continue;
    }
    if (SingleBit(b)) {
      out.CloseGroup();
      out.Byte(BitIndex(b));
      ++i;
      continue;
    }
    bool run = i + 3 < length && input[i + 1] == b && input[i + 2] == b && input[i + 3] == b;
    if (!run) {
      out.Literal(b);
      ++i;
      continue;
    }
    DWORD n = RunLength(input, i, length, kRle3MaxRun);
    out.CloseGroup();
    out.Byte(0x81);
    if (n < 256) {
      out.Byte(0xFE);
      out.Byte(static_cast<BYTE>(n));
    } else {
      out.Byte(0xFF);
      out.Word16(n);
    }
    out.Byte(b);
    i += n;
  }
  return out.Finish();
}
