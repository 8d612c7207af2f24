// The core and safe-core conversion: the file without its first 44 bytes, packed with
// RleEncode2 behind a 256-byte header, in 256-byte blocks whose unused rest is 0xFF.
#include <vector>

#include "common/fileutil/checksum.h"
#include "common/firmware/image_conversion.h"
#include "common/firmware/rle_codecs.h"
#include "common/log/log.h"

using namespace firmware;

namespace {

// The raw part of the core file: everything after its first 44 bytes.
bool ReadRawCore(InputFile& in, const char* name, std::vector<BYTE>* raw) {
  std::uint64_t size = in.Size();
  if (size > kCoreSkippedBytes + kCoreRawMax) {
    LOG_W("Buffer is to small for file %s\n", name);
    return false;
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(size));
  if (!in.Read(bytes.data(), static_cast<DWORD>(size))) {
    LOG_W("Could not open sourcefile %s\n", name);
    return false;
  }
  if (size > kCoreSkippedBytes) raw->assign(bytes.begin() + kCoreSkippedBytes, bytes.end());
  return true;
}

std::vector<BYTE> CoreImage(const std::vector<BYTE>& raw, const std::vector<BYTE>& packed, DWORD type) {
  DWORD p = static_cast<DWORD>(packed.size());
  DWORD r = static_cast<DWORD>(raw.size());
  // A packed size that is a multiple of the block size is followed by a whole 0xFF block.
  DWORD blocks = p / kCoreBlockSize + 1;
  std::vector<BYTE> image(kCoreHeaderSize + blocks * kCoreBlockSize, 0xFF);
  std::fill(image.begin(), image.begin() + kCoreHeaderSize, 0);
  PutLe32(image, 0, kCoreMagic);
  PutLe32(image, 4, p);
  PutLe32(image, 8, r);
  PutLe32(image, 12, type);
  PutLe32(image, 20, ByteSum(raw.data(), r));
  std::copy(packed.begin(), packed.end(), image.begin() + kCoreHeaderSize);
  return image;
}

}  // namespace

BOOL ConvertCoreImage(const char* coreFile, const char* imageFile, DWORD type, ImageCreation creation) {
  InputFile in(coreFile);
  if (!in.IsOpen()) {
    LOG_W("Could not open sourcefile %s\n", coreFile);
    return FALSE;
  }
  std::vector<BYTE> raw;
  if (!ReadRawCore(in, coreFile, &raw)) return FALSE;
  DWORD r = static_cast<DWORD>(raw.size());
  LOG_T("Uncompressed file is size %i\n", static_cast<int>(r));
  LOG_T("Uncompressed checksum is %08X\n", ByteSum(raw.data(), r));

  std::vector<BYTE> packed(RleEncodeBound(2, r));
  packed.resize(RleEncode2(raw.data(), packed.data(), r));
  LOG_T("Compressed file size is %i\n", static_cast<int>(packed.size()));
  // The machine unpacks from a buffer of this size.
  if (packed.size() > kCorePackedMax) {
    LOG_W("Buffer is to small for file %s\n", coreFile);
    return FALSE;
  }

  std::vector<BYTE> image = CoreImage(raw, packed, type);
  if (!WriteImageFile(imageFile, image, creation)) return FALSE;
  DWORD sum = ByteSum(image.data() + kCoreHeaderSize, static_cast<DWORD>(image.size() - kCoreHeaderSize));
  LOG_T("Overall checksum is %08X\n", sum);
  return TRUE;
}
