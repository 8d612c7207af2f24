// The user-code conversions: the legacy hexadecimal text and the raw binary form both
// become the same upload image.
#include <vector>

#include "common/fileutil/checksum.h"
#include "common/firmware/image_conversion.h"
#include "common/log/log.h"

using firmware::ImageCreation;
using firmware::InputFile;

namespace {

// The legacy text of the largest image: a word of four digits and a blank, perhaps a line
// feed, per two image bytes, and a first line of reasonable length.
constexpr std::uint64_t kLegacyTextMax = 3ull * firmware::kUserCodeImageMax + 4096;

// Header, block header and image bytes; the fields the layout leaves open are zero.
// Returns the length written, or 0.
DWORD WriteUserCodeImage(const std::vector<BYTE>& image, const char* imageFile, ImageCreation creation) {
  using namespace firmware;
  DWORD n = static_cast<DWORD>(image.size());
  std::vector<BYTE> file(kUserCodeHeaderSize + kBlockHeaderSize, 0);
  PutLe32(file, 0, kUserCodeMagic);
  PutLe32(file, 8, (n + 32) / 4096 + 1);
  PutLe32(file, 12, kUserCodeFixed);
  DWORD sum = ByteSum(image.data(), n);
  PutLe32(file, kUserCodeHeaderSize, sum);
  PutLe32(file, kUserCodeHeaderSize + 4, n);
  LOG_T("CRC is %X\n", sum);
  file.insert(file.end(), image.begin(), image.end());
  if (!firmware::WriteImageFile(imageFile, file, creation)) return 0;
  return static_cast<DWORD>(file.size());
}

// Reads the whole file after the size check, with the entries the conversions give.
bool ReadSource(const char* name, std::uint64_t limit, std::vector<BYTE>* bytes) {
  InputFile in(name);
  if (!in.IsOpen()) {
    LOG_W("Error opening %s \n", name);
    return false;
  }
  std::uint64_t size = in.Size();
  LOG_T("Filesize is %i\n", static_cast<int>(size));
  if (size > limit) {
    LOG_W("Buffer is to small for file %s\n", name);
    return false;
  }
  bytes->resize(static_cast<std::size_t>(size));
  if (!in.Read(bytes->data(), static_cast<DWORD>(size))) {
    LOG_W("Error reading %s\n", name);
    return false;
  }
  LOG_T("Done reading file into buffer\n");
  return true;
}

// The words of a legacy text into image bytes, low byte first. The text must be exact: a
// character that is not a hexadecimal digit would otherwise become a wrong firmware image
// whose byte sum still matches.
bool ScanLegacyText(const std::vector<BYTE>& text, const char* name, std::vector<BYTE>* image, int* lines) {
  // The first line holds the image's address, which the machine does not need.
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\n') ++at;
  if (at == text.size()) {
    LOG_W("Error no line feed in %s\n", name);
    return false;
  }
  ++at;
  int line = 2;
  auto charAt = [&text](std::size_t i) { return i < text.size() ? static_cast<char>(text[i]) : '\0'; };
  while (at < text.size()) {
    DWORD word = 0;
    for (int i = 0; i < 4; ++i, ++at) {
      char c = charAt(at);
      if (!IsHexDigit(c)) {
        LOG_W("%u\n", static_cast<unsigned>(static_cast<BYTE>(c)));
        LOG_W("Error expected hex digit in line %i\n", line);
        return false;
      }
      word = word << 4 | HexDigitValue(c);
    }
    char c = charAt(at);
    if (c != ' ') {
      LOG_W("%u\n", static_cast<unsigned>(static_cast<BYTE>(c)));
      LOG_W("Error expected space in line %i\n", line);
      return false;
    }
    ++at;
    if (charAt(at) == '\n') {
      ++at;
      ++line;
    }
    if (image->size() + 2 > firmware::kUserCodeImageMax) {
      LOG_W("Buffer is to small for file %s\n", name);
      return false;
    }
    image->push_back(static_cast<BYTE>(word));
    image->push_back(static_cast<BYTE>(word >> 8));
  }
  *lines = line;
  return true;
}

}  // namespace

DWORD ConvertNios1Image(const char* textFile, const char* imageFile, ImageCreation creation) {
  std::vector<BYTE> text;
  if (!ReadSource(textFile, kLegacyTextMax, &text)) return 0;
  std::vector<BYTE> image;
  int lines = 0;
  if (!ScanLegacyText(text, textFile, &image, &lines)) return 0;
  LOG_T("Read %i lines \n", lines);
  LOG_T("Done scanning file\n");
  DWORD written = WriteUserCodeImage(image, imageFile, creation);
  if (written) LOG_T("Read %i lines -> into %i bytes\n", lines, static_cast<int>(image.size()));
  return written;
}

DWORD ConvertNios2Image(const char* rawFile, const char* imageFile, ImageCreation creation) {
  std::vector<BYTE> image;
  if (!ReadSource(rawFile, firmware::kUserCodeImageMax, &image)) return 0;
  return WriteUserCodeImage(image, imageFile, creation);
}
