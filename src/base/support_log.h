#pragma once
// The support log "\Pasar_Archivo_Al_Soporte.log": one line per unexpected
// error, "date time text", for the player to hand to support.
//
// A server that keeps sending what the client cannot use must not fill the
// disk: the file stays open, a line equal to the one before is counted
// instead of written (the count follows as a line of its own once another
// line comes, or at the end), a line is cut at kMaxLineBytes, and a file
// that reaches kMaxFileBytes is renamed to "...log.1" (one older file kept)
// and started anew.
#include <cstdint>
#include <functional>
#include <string_view>

namespace qv {

class ClientFolder;

inline constexpr std::string_view kSupportLogFile = "\\Pasar_Archivo_Al_Soporte.log";

struct SupportLogLimits {
  std::int64_t max_file_bytes = 1024 * 1024;
  std::size_t max_line_bytes = 2048;
};

// Where LogError writes. Until set, lines go to standard error only.
void SetSupportLogFolder(const ClientFolder& folder);

// Tests can watch what is logged; pass an empty function to stop watching.
// The observer sees every call, repeats included.
void SetSupportLogObserver(std::function<void(std::string_view)> observer);

// For tests: smaller limits than the defaults.
void SetSupportLogLimits(const SupportLogLimits& limits);

// Appends one line; never fails outward. Text is Windows-1252.
void LogError(std::string_view text);

// Writes a pending repeat count and flushes; the program's end does it too.
void FlushSupportLog();

}  // namespace qv
