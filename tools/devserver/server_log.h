#pragma once
// The development server's log, in UTF-8. Text from clients (account and
// character names, chat) ends up in its lines, so every line is made safe
// here: control characters and backslashes are escaped, so no client can
// start a line of its own or move a terminal's cursor, and a long line is
// cut. A flood of lines is thinned to a rate, with a count of what was left
// out, and a log file is rotated to one older file at a size cap; it is made
// readable by its owner only.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::devserver {

// `text` (Windows-1252) in UTF-8, with the control bytes 0x00-0x1F and 0x7F,
// the bytes that code page leaves undefined and the backslash written as
// \xHH, cut after `max_bytes` of output with a note of how much was left out.
std::string EscapeLogText(std::string_view text, std::size_t max_bytes);

class ServerLog {
 public:
  static constexpr std::size_t kMaxLineBytes = 512;
  static constexpr int kMaxLinesPerSecond = 200;
  static constexpr std::uintmax_t kDefaultMaxFileBytes = 8 * 1024 * 1024;
  // How the network front end's lines on refused connections start.
  static constexpr std::string_view kRefusalStart = "refused a connection";

  // An empty path writes to standard error (not rotated: the caller owns it).
  // Throws std::runtime_error when the file cannot be opened.
  explicit ServerLog(std::string path = {}, std::uintmax_t max_file_bytes = kDefaultMaxFileBytes);
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  void Line(std::string_view text);

 private:
  void Write(const std::string& line);
  // The count of lines left out since the last summary, as a line.
  void TellLeftOut();
  void Open();

  std::string path_;
  std::uintmax_t max_file_bytes_;
  int fd_ = 2;
  std::uintmax_t size_ = 0;
  std::chrono::steady_clock::time_point second_{};
  int lines_this_second_ = 0;
  long long left_out_ = 0;
  long long refusals_left_out_ = 0;
};

}  // namespace qv::devserver
