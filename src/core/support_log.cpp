/*
 * Appends timestamped error lines to one file, or to standard error until a folder is set. A
 * single process-wide state holds the file path and an optional observer, and each LogError call
 * tells the observer first, then writes its line.
 */
#include "core/support_log.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/client_folder.h"

namespace qv {
namespace {

struct SupportLogState {
  std::filesystem::path file;
  std::function<void(std::string_view)> observer;
};

// A function-local static exists from its first use, whatever order other statics start in.
SupportLogState& State() {
  static SupportLogState state;
  return state;
}

// Day, month, year, then a 24-hour time, all in local time.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &local);
  return buf;
}

}  // namespace

void SetSupportLogFolder(const ClientFolder& folder) {
  State().file = folder.Resolve("\\Pasar_Archivo_Al_Soporte.log");
}

void SetSupportLogObserver(std::function<void(std::string_view)> observer) {
  State().observer = std::move(observer);
}

void LogError(std::string_view text) {
  auto& state = State();
  if (state.observer) state.observer(text);
  const std::string line = Timestamp() + " " + std::string(text);
  if (state.file.empty()) {
    std::cerr << line << '\n';
    return;
  }
  // The file is opened afresh for each line, so no handle stays open between errors, and a failed
  // open drops the line without a word.
  std::ofstream out(state.file, std::ios::app | std::ios::binary);
  if (out) out << line << "\r\n";
}

}  // namespace qv
