/*
 * Turns the current frame into a JPEG file in the screenshots folder and returns a console line.
 * TakeScreenshot creates the folder, crops the frame with TopLeft, and encodes it in memory with
 * EncodeJpeg. It then writes the file under the first free name of that second. ScreenshotSession
 * wraps this and adds the folder line once per session.
 */
#include "app/screenshots.h"

// jpeglib.h needs the standard types declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "base/client_folder.h"
#include "base/text_encoding.h"

namespace qv {
namespace {

// Names one second may take before the last is reused.
constexpr int kMaxShotsPerSecond = 99;

// base must stay the first member: JumpOnError casts the library's err pointer back to the whole
// struct to reach the jump buffer and the message buffer.
struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The library's own handler ends the process; this one goes back to the
// writer with the library's message instead.
[[noreturn]] void JumpOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Pads to two digits: 5 gives "05", and 12 stays "12".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

RgbImage TopLeft(const RgbImage& frame, int width, int height) {
  // A frame of exactly the asked size is returned whole. Otherwise each side is the smaller of the
  // two, so a smaller frame is cut to its own size and never padded.
  if (frame.Width == width && frame.Height == height) return frame;
  const int w = std::min(frame.Width, width), h = std::min(frame.Height, height);
  RgbImage cut(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are packed RGB at 3 bytes a pixel. In a 1024-wide frame, row y starts at byte y*3072,
    // and only its first w*3 bytes are copied.
    const auto from = frame.Rgb.begin() + static_cast<std::ptrdiff_t>(y) * frame.Width * 3;
    std::copy(from, from + static_cast<std::ptrdiff_t>(w) * 3,
              cut.Rgb.begin() + static_cast<std::ptrdiff_t>(y) * w * 3);
  }
  return cut;
}

}  // namespace

std::string ScreenshotFileName(const std::tm& local) { return ScreenshotFileName(local, 1); }

std::string ScreenshotFileName(const std::tm& local, int n) {
  // tm_mon counts from 0 and tm_year from 1900: tm_mday 24, tm_mon 2 and tm_year 126 give
  // "24-03-2026".
  return TwoDigits(local.tm_mday) + "-" + TwoDigits(local.tm_mon + 1) + "-" + std::to_string(local.tm_year + 1900) +
         " " + TwoDigits(local.tm_hour) + "-" + TwoDigits(local.tm_min) + "-" + TwoDigits(local.tm_sec) +
         (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ".jpg";
}

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality, ScreenshotError* error) {
  const auto fail = [&](std::string description) {
    if (error) *error = ScreenshotError{kJpegErrorNumber, std::move(description)};
    return std::vector<std::uint8_t>{};
  };
  // Requires exactly Width*Height*3 bytes, so the scanline loop below never reads past the buffer.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Rgb.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3)
    return fail("La imagen no tiene pixeles que guardar");

  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Nothing with a destructor is made between setjmp and a possible longjmp.
  if (setjmp(errors.jump)) {
    // After a library error, the compressor and any partial output buffer are released before the
    // empty result is returned.
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return fail(std::string("No se pudo escribir la imagen: ") + errors.message);
  }
  jpeg_create_compress(&info);
  // jpeg_mem_dest lets libjpeg allocate and grow buffer itself, which is why it is released with
  // free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.Width);
  info.image_height = static_cast<JDIMENSION>(image.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // jpeg_set_defaults must come first because it resets the quality. TRUE keeps the quantisation
  // tables within baseline limits.
  jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  const auto stride = static_cast<std::size_t>(image.Width) * 3;
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const rows; next_scanline moves on by one with each jpeg_write_scanlines
    // call.
    JSAMPROW row = const_cast<JSAMPROW>(image.Rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

std::string TakeScreenshot(const ClientFolder& folder, const RgbImage& frame, const std::tm& local) {
  const auto failed = [](const ScreenshotError& e) { return std::to_string(e.number) + "-" + e.description; };
  const std::filesystem::path dir = folder.Resolve(kScreenshotsFolder);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories reports through ec instead of throwing. The is_directory test also catches
  // a path that exists but is not a folder.
  if (ec || !std::filesystem::is_directory(dir))
    return failed({kFolderErrorNumber, "No se pudo crear la carpeta " + Utf8ToCp1252(dir.string())});

  ScreenshotError error;
  const std::vector<std::uint8_t> jpeg =
      EncodeJpeg(TopLeft(frame, kScreenshotWidth, kScreenshotHeight), kScreenshotQuality, &error);
  if (jpeg.empty()) return failed(error);
  // A player who presses the key again within the second wants both
  // pictures. Past kMaxShotsPerSecond the last name is written over, so a
  // stuck key cannot fill the disk with one second's names.
  std::filesystem::path file = dir / ScreenshotFileName(local);
  // Names go 1, 2, … up to kMaxShotsPerSecond. An error from exists ends the search at the current
  // name.
  for (int n = 2; n <= kMaxShotsPerSecond && std::filesystem::exists(file, ec); ++n)
    file = dir / ScreenshotFileName(local, n);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  out.close();
  // The stream is checked after close, so a failed flush also counts as a failure.
  if (!out) return failed({kJpegErrorNumber, "No se pudo escribir " + Utf8ToCp1252(file.string())});
  return std::string(kScreenshotTaken);
}

std::string ScreenshotFolderLine(const ClientFolder& folder) {
  return "Las capturas de pantalla se guardan en la carpeta " +
         Utf8ToCp1252(folder.Resolve(kScreenshotsFolder).string()) + ".";
}

std::vector<std::string> ScreenshotSession::Take(const RgbImage& frame, const std::tm& local) {
  std::vector<std::string> lines{TakeScreenshot(folder_, frame, local)};
  // The folder line follows only a shot that was written, and only the first such shot of the
  // session.
  if (!folder_told_ && lines.front() == kScreenshotTaken) {
    folder_told_ = true;
    lines.push_back(ScreenshotFolderLine(folder_));
  }
  return lines;
}

}  // namespace qv
