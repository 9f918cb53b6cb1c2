#pragma once
// Screenshots: the 800x600 picture of the game as the player sees it, saved
// as a baseline JPEG of quality 90 in "\Screenshots" below the client folder
// under the local date and time ("DD-MM-YYYY hh-mm-ss.jpg"). A second shot in
// the same second replaces the first.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bmp_writer.h"

namespace qv {

class ClientFolder;

inline constexpr std::string_view kScreenshotsFolder = "\\Screenshots";
inline constexpr int kScreenshotQuality = 90;
inline constexpr int kScreenshotWidth = 800;
inline constexpr int kScreenshotHeight = 600;
inline constexpr std::string_view kScreenshotTaken = "Screen Capturada!";
// The number every failure of the JPEG writing carries.
inline constexpr int kJpegErrorNumber = 26001;
inline constexpr int kFolderErrorNumber = 75;

// "24-03-2026 09-05-07.jpg"
std::string ScreenshotFileName(const std::tm& local);

struct ScreenshotError {
  int number = 0;
  std::string description;  // Windows-1252
};

// A baseline JPEG of the picture; empty with `error` set when it cannot be
// made (an empty or inconsistent picture, the encoder failing).
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality, ScreenshotError* error);

// Writes the picture (cut to its top-left 800x600 when larger) and returns
// the console line: "Screen Capturada!", or the error's number, "-" and its
// description. The folder is created when missing; the file replaced.
std::string TakeScreenshot(const ClientFolder& folder, const RgbImage& frame, const std::tm& local);

}  // namespace qv
