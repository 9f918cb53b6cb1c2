#pragma once
// Collects the support-log lines written while the object lives, so a test can
// check that bad input was reported (and how often).
#include <string>
#include <string_view>
#include <vector>

#include "base/support_log.h"

namespace qv::test {

class LogWatch {
 public:
  LogWatch() {
    SetSupportLogObserver([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogWatch() { SetSupportLogObserver({}); }
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  std::vector<std::string> lines;
};

}  // namespace qv::test
