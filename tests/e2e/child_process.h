#pragma once
// A program the end-to-end tests start: its output goes to files, and the
// object kills and reaps it when it goes, so no test leaves a process behind
// however it ends (a failed assertion returns early, an exception unwinds).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::test {

struct ChildOptions {
  std::filesystem::path out, err;         // standard output and error; the same file: both in one
  std::vector<std::string> env;           // NAME=VALUE, added or replacing
  std::filesystem::path cwd;              // empty: the test's own
};

class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args, const ChildOptions& o)
      : out_(o.out), err_(o.err) {
    // Two opens of one file would write over each other; one descriptor
    // shared keeps both streams, interleaved as they came.
    const bool one_file = out_ == err_;
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& extra : o.env) replaced |= entry.rfind(extra.substr(0, extra.find('=') + 1), 0) == 0;
      if (!replaced) env_text.push_back(entry);
    }
    env_text.insert(env_text.end(), o.env.begin(), o.env.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    // fork and exec rather than posix_spawn, to tie the child's life to the
    // test's: PR_SET_PDEATHSIG kills it even when the test itself is killed
    // (a ctest time-out), which no destructor would see. Between fork and
    // exec only async-signal-safe calls run.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = one_file ? out : open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
      if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(127);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    pid_ = pid > 0 ? pid : 0;
  }
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
    }
    return !exited_;
  }

  // The exit status (128 + signal for a signal), or nothing when it did not
  // end within the limit; it is left running then.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!exited_) return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

  // The exit status once it ended, or nothing while it runs (or never ran).
  std::optional<int> Status() { return Wait(std::chrono::milliseconds(0)); }

  void Signal(int signal) {
    if (Running()) kill(pid_, signal);
  }
  // Asks it to end as it would be asked at shutdown.
  void Terminate() { Signal(SIGTERM); }
  void Kill() {
    if (Running()) {
      kill(pid_, SIGKILL);
      int status = 0;
      if (waitpid(pid_, &status, 0) == pid_) {
        exited_ = true;
        status_ = status;
      }
    }
  }

  std::string Out() const { return Read(out_); }
  std::string Err() const { return Read(err_); }

 private:
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path out_, err_;
  pid_t pid_ = 0;
  bool exited_ = false;
  int status_ = 0;
};

}  // namespace qv::test
