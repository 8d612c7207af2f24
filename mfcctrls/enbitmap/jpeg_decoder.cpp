// JPEG pictures through libjpeg-turbo. The library reports errors by a long jump back into
// DecodeJpeg, never by ending the program; only C frames of the library lie between.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "mfcctrls/enbitmap/picture_decoders.h"

namespace enbitmap {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}  // warnings are not reported anywhere

}  // namespace

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, DecodedImage* out) {
  if (!bytes || size == 0 || size > 0xFFFFFFFFu) return false;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  // The pixels are written straight into the result, so nothing needs unwinding here.
  out->argb.clear();
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    out->argb.clear();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !AcceptableSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_BGRA;  // with alpha 255: our 0xAARRGGBB words in memory
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || !AcceptableSize(info.output_width, info.output_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->argb.resize(static_cast<std::size_t>(out->width) * out->height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->argb.data() + static_cast<std::size_t>(info.output_scanline) * out->width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace enbitmap
