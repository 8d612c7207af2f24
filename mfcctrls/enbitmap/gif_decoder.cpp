// GIF pictures through giflib: the first image of the file on its logical screen, with the
// transparent colour of its graphic control block left transparent. Records are read one
// by one (not slurped) so that every size is checked before anything is allocated.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "mfcctrls/enbitmap/picture_decoders.h"

namespace enbitmap {
namespace {

struct Reader {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t position = 0;
};

int Read(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  if (wanted <= 0) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(wanted), reader->size - reader->position);
  std::memcpy(buffer, reader->bytes + reader->position, n);
  reader->position += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Reads the extension blocks after the introducer; the graphic control block may name a
// transparent colour index (-1: none).
bool ReadExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent = control.TransparentColor;
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Reads the first image's indexes into its place on the screen.
bool ReadImage(GifFileType* gif, int transparent, DecodedImage* out) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
  const GifImageDesc& desc = gif->Image;
  if (!AcceptableSize(desc.Width, desc.Height)) return false;
  const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!colors || !colors->Colors || colors->ColorCount <= 0) return false;

  std::vector<GifPixelType> indexes(static_cast<std::size_t>(desc.Width) * desc.Height);
  auto read_row = [&](int row) {
    return DGifGetLine(gif, indexes.data() + static_cast<std::size_t>(row) * desc.Width, desc.Width) != GIF_ERROR;
  };
  if (desc.Interlace) {
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < desc.Height; row += kStep[pass])
        if (!read_row(row)) return false;
  } else {
    for (int row = 0; row < desc.Height; ++row)
      if (!read_row(row)) return false;
  }

  for (int row = 0; row < desc.Height; ++row) {
    long long y = static_cast<long long>(desc.Top) + row;
    if (y < 0 || y >= out->height) continue;
    for (int col = 0; col < desc.Width; ++col) {
      long long x = static_cast<long long>(desc.Left) + col;
      if (x < 0 || x >= out->width) continue;
      int index = indexes[static_cast<std::size_t>(row) * desc.Width + col];
      if (index == transparent || index >= colors->ColorCount) continue;
      const GifColorType& c = colors->Colors[index];
      out->argb[static_cast<std::size_t>(y) * out->width + x] =
          0xFF000000u | static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
    }
  }
  return true;
}

}  // namespace

bool DecodeGif(const std::uint8_t* bytes, std::size_t size, DecodedImage* out) {
  if (!bytes || size == 0) return false;
  Reader reader{bytes, size};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, Read, &error));
  if (!gif || !AcceptableSize(gif->SWidth, gif->SHeight)) return false;
  out->width = gif->SWidth;
  out->height = gif->SHeight;
  out->argb.assign(static_cast<std::size_t>(out->width) * out->height, 0);  // transparent until drawn

  int transparent = NO_TRANSPARENT_COLOR;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return false;
    if (record == EXTENSION_RECORD_TYPE && !ReadExtension(gif.get(), &transparent)) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return ReadImage(gif.get(), transparent, out);
  } while (record != TERMINATE_RECORD_TYPE);
  return false;  // no image in the file
}

}  // namespace enbitmap
