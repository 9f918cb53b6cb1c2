#pragma once
// Screenshots: the 800x600 picture of the game as the player sees it, saved
// as a baseline JPEG of quality 90 in "\Screenshots" below the client folder
// under the local date and time ("DD-MM-YYYY hh-mm-ss.jpg"). A second shot in
// the same second keeps the first: it is "DD-MM-YYYY hh-mm-ss (2).jpg", the
// third " (3)", and so on.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/client_folder.h"
#include "engine/bmp_writer.h"

namespace qv {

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

// The name of the n-th shot (from 1) of one second: n = 2 gives
// "24-03-2026 09-05-07 (2).jpg".
std::string ScreenshotFileName(const std::tm& local, int n);

// Writes the picture (cut to its top-left 800x600 when larger) under the
// first name of its second not taken yet and returns the console line:
// "Screen Capturada!", or the error's number, "-" and its description. The
// folder is created when missing.
std::string TakeScreenshot(const ClientFolder& folder, const RgbImage& frame, const std::tm& local);

// The screenshots of one session: each shot's console lines, and once, after
// the first shot that was written, a line that tells the player where the
// shots go.
class ScreenshotSession {
 public:
  explicit ScreenshotSession(ClientFolder folder) : folder_(std::move(folder)) {}
  std::vector<std::string> Take(const RgbImage& frame, const std::tm& local);

 private:
  ClientFolder folder_;
  bool folder_told_ = false;
};

// "Las capturas de pantalla se guardan en la carpeta <folder>." (Windows-1252).
std::string ScreenshotFolderLine(const ClientFolder& folder);

}  // namespace qv
