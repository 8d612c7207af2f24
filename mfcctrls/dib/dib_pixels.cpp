// Pixel and colour access of CDibData, through the row table.
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "mfcctrls/dib/dib_data.h"
#include "platform/types/winerror.h"

namespace {

// GetPixelValue's answer where there is no pixel. A 32-bit pixel of all ones has the
// same value, so inside this class a pixel is read as an optional value instead.
constexpr DWORD kNoPixelValue = 0xFFFFFFFF;

// An 8-bit channel fitted to a mask: a positive loss drops low bits, a negative one (a
// mask wider than 8 bits) widens the channel.
DWORD FitChannel(BYTE channel, WORD shift, short loss) {
  DWORD fitted = loss >= 0 ? DWORD{channel} >> loss : DWORD{channel} << -loss;
  return fitted << shift;
}

BYTE ReadChannel(DWORD value, DWORD mask, WORD shift, short loss) {
  DWORD part = (value & mask) >> shift;
  return static_cast<BYTE>((loss >= 0 ? part << loss : part >> -loss) & 0xFF);
}

}  // namespace

void CDibData::UpdateRowTable() {
  if (!m_pHeader) return;
  const DibInfo info(*m_pHeader);
  const SIZE_T size = ::GlobalSize(m_hDib);
  // A header changed past what the block holds addresses nothing: no table, no pixels.
  const bool held = info.valid && info.bitsOffset <= size;
  m_pBits = held ? reinterpret_cast<BYTE*>(m_pHeader) + info.bitsOffset : nullptr;
  // The colour table follows the header's used-colour count, so that neither the table
  // nor the pixel accessors reach past the colours the DIB now has.
  m_nColors = held ? info.colorCount : 0;
  m_pColorTable = held && info.colorTableOffset != 0
                      ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pHeader) + info.colorTableOffset)
                      : nullptr;
  if (!m_ppRows) return;
  const LONG height = m_pHeader->biHeight;
  const std::uint64_t rows = DibRowCount(height);
  if (!held || !info.RowsAddressable(size)) {
    m_ppRows.reset();
    m_nRows = 0;
    return;
  }
  // The pixels are addressed as the header now lays them out, whatever it said at the attach.
  m_wBitCount = info.bitCount;
  if (rows != m_nRows) {
    m_ppRows.reset(new (std::nothrow) BYTE*[rows == 0 ? 1 : rows]);
    m_nRows = m_ppRows ? rows : 0;
    if (!m_ppRows) return;
  }
  for (std::uint64_t i = 0; i < rows; ++i) {
    std::uint64_t row = height <= 0 ? i : rows - 1 - i;
    m_ppRows[i] = m_pBits + row * info.stride;
  }
}

std::optional<DWORD> CDibData::ReadPixelValue(int x, int y) const {
  if (!m_ppRows || x < 0 || y < 0 || x >= m_pHeader->biWidth || std::uint64_t(y) >= m_nRows) {
    return std::nullopt;
  }
  const BYTE* p = m_ppRows[y] + (std::size_t(m_wBitCount) * x) / 8;
  switch (m_wBitCount) {
    case 1: return (*p >> (7 - x % 8)) & 0x1;
    case 2: return (*p >> (2 * (3 - x % 4))) & 0x3;
    case 4: return x % 2 == 0 ? *p >> 4 : *p & 0xF;
    case 8: return *p;
    case 16: return DWORD{p[0]} | DWORD{p[1]} << 8;
    case 24: return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16;
    case 32: return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
    default: return std::nullopt;
  }
}

DWORD CDibData::GetPixelValue(int x, int y) const { return ReadPixelValue(x, y).value_or(kNoPixelValue); }

BOOL CDibData::SetPixelValue(int x, int y, DWORD value) {
  if (!m_ppRows || x < 0 || y < 0 || x >= m_pHeader->biWidth || std::uint64_t(y) >= m_nRows) {
    return FALSE;
  }
  BYTE* p = m_ppRows[y] + (std::size_t(m_wBitCount) * x) / 8;
  // A value wider than the pixel keeps only the pixel's bits, so no neighbour changes.
  auto put_bits = [p](int bits, int shift, DWORD v) {
    const BYTE mask = static_cast<BYTE>(((1u << bits) - 1) << shift);
    *p = static_cast<BYTE>((*p & ~mask) | ((v << shift) & mask));
  };
  switch (m_wBitCount) {
    case 1: put_bits(1, 7 - x % 8, value); break;
    case 2: put_bits(2, 2 * (3 - x % 4), value); break;
    case 4: put_bits(4, x % 2 == 0 ? 4 : 0, value); break;
    case 8: p[0] = static_cast<BYTE>(value); break;
    case 16:
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      break;
    case 24:
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      p[2] = static_cast<BYTE>(value >> 16);
      break;
    case 32:
      for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
      break;
    default: return FALSE;
  }
  return TRUE;
}

bool CDibData::ChannelMasked() const {
  return m_wBitCount == 16 || (m_wBitCount == 32 && m_pHeader->biCompression == BI_BITFIELDS);
}

COLORREF CDibData::GetPixel(int x, int y) const {
  const std::optional<DWORD> read = ReadPixelValue(x, y);
  if (!read) return CLR_INVALID;
  const DWORD value = *read;
  if (m_wBitCount <= 8) {
    // The drawing layer fills a table shorter than the depth's with black, so an index
    // past it is drawn black and a copy made through it (a compressed save) holds black
    // there: it reads as black here too, and every conversion keeps what is shown.
    if (!m_pColorTable || value >= m_nColors) return RGB(0, 0, 0);
    const RGBQUAD& c = m_pColorTable[value];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  if (ChannelMasked()) {
    return RGB(ReadChannel(value, m_dwMasks[0], m_wShifts[0], m_wLosses[0]),
               ReadChannel(value, m_dwMasks[1], m_wShifts[1], m_wLosses[1]),
               ReadChannel(value, m_dwMasks[2], m_wShifts[2], m_wLosses[2]));
  }
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

BOOL CDibData::SetPixel(int x, int y, COLORREF colour) {
  if (colour == CLR_INVALID || !m_ppRows) return FALSE;
  const BYTE red = GetRValue(colour);
  const BYTE green = GetGValue(colour);
  const BYTE blue = GetBValue(colour);
  if (m_wBitCount <= 8) {
    if (!m_pColorTable || m_nColors == 0) return FALSE;
    int index = FindNearestColor(colour);
    return index >= 0 && SetPixelValue(x, y, static_cast<DWORD>(index));
  }
  if (ChannelMasked()) {
    DWORD value = (FitChannel(red, m_wShifts[0], m_wLosses[0]) & m_dwMasks[0]) |
                  (FitChannel(green, m_wShifts[1], m_wLosses[1]) & m_dwMasks[1]) |
                  (FitChannel(blue, m_wShifts[2], m_wLosses[2]) & m_dwMasks[2]);
    return SetPixelValue(x, y, value);
  }
  return SetPixelValue(x, y, DWORD{blue} | DWORD{green} << 8 | DWORD{red} << 16);
}

BOOL CDibData::GetColorTable(UINT first, UINT count, RGBQUAD* buffer) const {
  if (!m_hDib) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (count == 0 || !buffer) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!m_pColorTable || count > m_nColors || first > m_nColors - count) return FALSE;
  std::memcpy(buffer, m_pColorTable + first, std::size_t{count} * sizeof(RGBQUAD));
  return TRUE;
}

BOOL CDibData::SetColorTable(UINT first, UINT count, const RGBQUAD* buffer) {
  if (!m_hDib) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (count == 0 || !buffer) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!m_pColorTable || count > m_nColors || first > m_nColors - count) return FALSE;
  std::memcpy(m_pColorTable + first, buffer, std::size_t{count} * sizeof(RGBQUAD));
  return TRUE;
}

int CDibData::FindNearestColor(const RGBQUAD* colour) const {
  if (!m_pColorTable || !colour) return -1;
  DWORD candidates = m_pHeader->biClrUsed != 0 ? m_pHeader->biClrUsed : m_nColors;
  if (candidates > m_nColors) candidates = m_nColors;
  int best = -1;
  int best_distance = 0;
  for (DWORD i = 0; i < candidates; ++i) {
    const RGBQUAD& c = m_pColorTable[i];
    int distance = std::abs(c.rgbRed - colour->rgbRed) + std::abs(c.rgbGreen - colour->rgbGreen) +
                   std::abs(c.rgbBlue - colour->rgbBlue);
    if (best < 0 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

int CDibData::FindNearestColor(COLORREF colour) const {
  RGBQUAD quad{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
  return FindNearestColor(&quad);
}
