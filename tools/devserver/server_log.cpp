#include "server_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "base/text_encoding.h"

namespace qv::devserver {

std::string EscapeLogText(std::string_view text, std::size_t max_bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The world's texts are Windows-1252; the log is read as UTF-8. The few
    // bytes that code page leaves undefined stand for C1 controls, escaped
    // like the others.
    const std::string shown = Cp1252ToUtf8(text.substr(i, 1));
    const bool c1_control = shown.size() == 2 && static_cast<unsigned char>(shown[0]) == 0xC2 &&
                            static_cast<unsigned char>(shown[1]) < 0xA0;
    const bool escape = c < 0x20 || c == 0x7F || c == '\\' || c1_control;
    if (out.size() + (escape ? 4 : shown.size()) > max_bytes) break;
    if (escape) {
      out += "\\x";
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    } else {
      out += shown;
    }
  }
  if (i < text.size()) out += " [cut: " + std::to_string(text.size() - i) + " more bytes]";
  return out;
}

ServerLog::ServerLog(std::string path, std::uintmax_t max_file_bytes)
    : path_(std::move(path)), max_file_bytes_(max_file_bytes) {
  if (!path_.empty()) Open();
}

ServerLog::~ServerLog() {
  // What the last second left out is still told.
  lines_this_second_ = 0;
  TellLeftOut();
  if (fd_ > 2) ::close(fd_);
}

void ServerLog::Open() {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open the log " + path_ + ": " + std::strerror(errno));
  struct stat st {};
  size_ = ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
  fd_ = fd;
}

void ServerLog::Write(const std::string& line) {
  if (!path_.empty() && size_ + line.size() > max_file_bytes_) {
    // One older file is kept; what was older than that goes.
    ::close(fd_);
    fd_ = 2;
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    try {
      Open();
    } catch (const std::exception& e) {
      const std::string why = std::string("quorvane-devserver: ") + e.what() + "\n";
      [[maybe_unused]] auto ignored = ::write(2, why.data(), why.size());
      path_.clear();  // on to standard error
    }
  }
  std::size_t at = 0;
  while (at < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + at, line.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk or a closed pipe: the line is lost, the server goes on
    at += static_cast<std::size_t>(n);
  }
  size_ += line.size();
}

void ServerLog::TellLeftOut() {
  if (left_out_ == 0) return;
  const long long n = left_out_, refusals = refusals_left_out_;
  left_out_ = refusals_left_out_ = 0;
  Line(std::to_string(n) + " log lines left out (more than " + std::to_string(kMaxLinesPerSecond) + " a second)" +
       (refusals > 0 ? ", " + std::to_string(refusals) + " of them refused connections" : ""));
}

void ServerLog::Line(std::string_view text) {
  const auto now = std::chrono::steady_clock::now();
  if (now - second_ >= std::chrono::seconds(1)) {
    second_ = now;
    lines_this_second_ = 0;
    TellLeftOut();
  }
  if (++lines_this_second_ > kMaxLinesPerSecond) {
    ++left_out_;
    // Refusals at the connection cap come in floods, and their number is
    // what the reader of the log needs.
    if (text.starts_with(kRefusalStart)) ++refusals_left_out_;
    return;
  }
  const std::time_t wall = std::time(nullptr);
  char stamp[32];
  std::tm parts{};
  localtime_r(&wall, &parts);
  std::strftime(stamp, sizeof stamp, "%H:%M:%S ", &parts);
  Write(stamp + EscapeLogText(text, kMaxLineBytes) + "\n");
}

}  // namespace qv::devserver
