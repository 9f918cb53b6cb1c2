/*
 * Funnels every error line through one function-local static SupportLog guarded by a mutex, which
 * the free functions at the end forward to. Log trims an over-long text, Record folds a line equal
 * to the last one into a counter, and Write appends "time text" with CRLF to the file, rotating it
 * when the next line would pass the size limit; with no file set, lines go to standard error. The
 * static's destructor writes any pending count and closes the file at program end.
 */
#include "base/support_log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>

#include "base/client_folder.h"
#include "base/private_file.h"

namespace qv {
namespace {

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &local);
  return buf;
}

class SupportLog {
 public:
  ~SupportLog() {
    std::lock_guard lock(mutex_);
    WriteRepeats();
    Close();
  }

  void SetFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    // A pending repeat count belongs to the old destination, so it is written there before the
    // switch; clearing last_ keeps the first line in the new file from being counted as a repeat.
    WriteRepeats();
    Close();
    file_ = std::move(file);
    last_.clear();
  }

  void SetObserver(std::function<void(std::string_view)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
  }

  void SetLimits(const SupportLogLimits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }

  void Log(std::string_view text) {
    // The observer is copied under the lock and called after the lock is released, so an observer
    // that logs again does not wait on the mutex; it receives the uncut text.
    std::function<void(std::string_view)> observer;
    {
      std::lock_guard lock(mutex_);
      observer = observer_;
      // With max_line_bytes 2048, a 5000-byte text keeps its first 2048 bytes followed by a note
      // giving 5000.
      if (text.size() > limits_.max_line_bytes) {
        std::string cut(text.substr(0, limits_.max_line_bytes));
        cut += "... (" + std::to_string(text.size()) + " bytes)";
        Record(cut);
      } else {
        Record(text);
      }
    }
    if (observer) observer(text);
  }

  void Flush() {
    std::lock_guard lock(mutex_);
    WriteRepeats();
    if (out_) std::fflush(out_);
  }

 private:
  void Record(std::string_view text) {
    if (!last_.empty() && text == last_) {
      ++repeats_;
      return;
    }
    WriteRepeats();
    last_.assign(text);
    Write(Timestamp() + " " + last_);
  }

  void WriteRepeats() {
    if (repeats_ == 0) return;
    const std::int64_t n = repeats_;
    repeats_ = 0;
    Write(Timestamp() + " La l\xEDnea anterior se repiti\xF3 " + std::to_string(n) + " veces m\xE1s.");
  }

  void Write(const std::string& line) {
    if (file_.empty()) {
      std::cerr << line << '\n';
      return;
    }
    if (!out_ && !Open()) return;
    // The 2 counts the CRLF added below. Rotation happens before the line is written, so a line
    // that would overflow goes first into the fresh file.
    if (written_ + static_cast<std::int64_t>(line.size()) + 2 > limits_.max_file_bytes) Rotate();
    if (!out_) return;
    std::fputs(line.c_str(), out_);
    std::fputs("\r\n", out_);
    // Flushed at once: the line is most needed when the client is about to
    // go down.
    std::fflush(out_);
    written_ += static_cast<std::int64_t>(line.size()) + 2;
  }

  bool Open() {
    MakePrivateFile(file_);
    out_ = std::fopen(file_.c_str(), "ab");
    if (!out_) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    written_ = ec ? 0 : static_cast<std::int64_t>(size);
    return true;
  }

  void Close() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
  }

  void Rotate() {
    Close();
    std::error_code ec;
    // If the rename fails, the current file is deleted instead, so the reopened file does not keep
    // growing past the limit.
    std::filesystem::rename(file_, std::filesystem::path(file_.string() + ".1"), ec);
    if (ec) std::filesystem::remove(file_, ec);
    Open();
  }

  std::mutex mutex_;
  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  std::int64_t written_ = 0;
  std::string last_;
  std::int64_t repeats_ = 0;
  SupportLogLimits limits_;
  std::function<void(std::string_view)> observer_;
};

SupportLog& Log() {
  static SupportLog log;
  return log;
}

}  // namespace

void SetSupportLogFolder(const ClientFolder& folder) { Log().SetFile(folder.ResolveForWrite(kSupportLogFile)); }

void SetSupportLogObserver(std::function<void(std::string_view)> observer) { Log().SetObserver(std::move(observer)); }

void SetSupportLogLimits(const SupportLogLimits& limits) { Log().SetLimits(limits); }

void LogError(std::string_view text) { Log().Log(text); }

void FlushSupportLog() { Log().Flush(); }

}  // namespace qv
