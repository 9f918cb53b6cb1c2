/*
 * Compresses an RGB picture to JPEG in memory with libjpeg. The library's default error exit is
 * replaced by a handler that prints the message and longjmps back into EncodeJpeg. EncodeJpeg then
 * destroys the encoder, frees the output buffer and returns an empty vector.
 */
#include "jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace qv::demo {
namespace {

// base must stay the first member, so the jpeg_error_mgr pointer the library passes back can be
// cast to the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  std::fprintf(stderr, "quorvane-demodata: jpeg: %s\n", text);
  // This jumps to the setjmp in EncodeJpeg instead of returning to the library.
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Rgb.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3)
    return {};
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  // The library owns the output buffer until jpeg_destroy; nothing with a
  // destructor lives between setjmp and a possible longjmp.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // setjmp returns nonzero only when OnError jumps back here.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.Width);
  info.image_height = static_cast<JDIMENSION>(image.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour fields must be set before this call.
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(image.Width) * 3;
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const; each row is the next_scanline-th run of Width * 3 bytes.
    JSAMPROW row = const_cast<JSAMPROW>(image.Rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the buffer is freed.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace qv::demo
