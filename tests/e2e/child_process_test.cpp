// The programs a test starts end with it: when the object goes, and when the
// test's process is killed outright (a time-out), which no destructor sees.
#include "e2e/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "base/temp_dir.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// Running, not merely waiting to be reaped (a zombie has ended).
bool Alive(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

bool GoneWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (Alive(pid) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  return !Alive(pid);
}

TEST(ChildProcess, EndsWithItsObject) {
  TempDir dir;
  pid_t pid = 0;
  {
    ChildProcess sleeper("/bin/sleep", {"30"}, {dir.path() / "out", dir.path() / "err", {}, {}});
    ASSERT_TRUE(sleeper.Started());
    pid = sleeper.Pid();
    EXPECT_TRUE(sleeper.Running());
    EXPECT_FALSE(sleeper.Wait(50ms).has_value());
  }
  EXPECT_FALSE(Alive(pid)) << "killed and reaped";
}

// Standard output and error named as one file both land in it, neither
// writing over the other; a program asked to end reports the signal.
TEST(ChildProcess, SharedLogAndTerminate) {
  TempDir dir;
  const auto log = dir.path() / "log";
  {
    ChildProcess both("/bin/sh", {"-c", "echo to-out; echo to-err >&2; echo again"}, {log, log, {}, {}});
    EXPECT_EQ(both.Wait(10s), 0);
  }
  std::ifstream in(log);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "to-out\nto-err\nagain\n");

  ChildProcess sleeper("/bin/sleep", {"30"}, {dir.path() / "out", dir.path() / "err", {}, {}});
  EXPECT_FALSE(sleeper.Status().has_value()) << "still running";
  sleeper.Terminate();
  EXPECT_EQ(sleeper.Wait(10s), 128 + SIGTERM);
  EXPECT_EQ(sleeper.Status(), 128 + SIGTERM);
}

TEST(ChildProcess, EndsWhenTheTestIsKilled) {
  TempDir dir;
  const auto pid_file = dir.path() / "pid";
  // A stand-in for a test process: it starts a child, says its number, and
  // is then killed without a chance to clean up.
  const pid_t test = fork();
  if (test == 0) {
    ChildProcess sleeper("/bin/sleep", {"30"}, {dir.path() / "out", dir.path() / "err", {}, {}});
    std::ofstream(pid_file) << sleeper.Pid() << "\n";
    pause();
    _exit(0);
  }
  ASSERT_GT(test, 0);
  pid_t child = 0;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (child == 0 && std::chrono::steady_clock::now() < until) {
    std::ifstream in(pid_file);
    std::string line;
    if (std::getline(in, line) && !line.empty()) child = static_cast<pid_t>(std::stol(line));
    else std::this_thread::sleep_for(10ms);
  }
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_GT(child, 0);
  // The orphan is reparented and reaped by the system once it dies.
  EXPECT_TRUE(GoneWithin(child, 10s));
}

}  // namespace
}  // namespace qv::test
