#pragma once
// What the end-to-end tests share: where the programs under test were built,
// reading what they wrote, waiting for an event with a bound, running a
// program to its end, and the development server on a free port.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/child_process.h"

namespace qv::test {

// The build whose programs are tested: QV_BUILD_DIR when set, else the one
// these tests were built in.
std::filesystem::path BuildDir();

// A file's whole contents; empty when it is missing.
std::string ReadText(const std::filesystem::path& file);

// Polls `done` until it holds or `limit` passes; whether it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The client's --dump file; discarded (is_discarded()) when it is not JSON.
nlohmann::json ReadDump(const std::filesystem::path& file);
// Whether a line of the dump's console holds `text`.
bool ConsoleHas(const nlohmann::json& dump, std::string_view text);
// The entry of a dump's list (windows, controls, characters) with that
// "name", or null.
const nlohmann::json* Named(const nlohmann::json& list, std::string_view name);

// Where a headless scripted client of a suite's server runs: the client
// folder, the server's port, and the folder for its files.
struct ScriptedClientPlace {
  std::filesystem::path data;
  std::uint16_t port = 0;
  std::filesystem::path folder;  // RUN.script, RUN.json (the dump), RUN.out, RUN.err, home_RUN
};
// Starts a headless client that logs in as `account` and `character` with
// `password` (for at most 120 s), plays `script` and writes its dump on
// leaving; `run` names its files.
std::unique_ptr<ChildProcess> StartScriptedClient(const ScriptedClientPlace& place, const std::string& run,
                                                  const std::string& account, const std::string& character,
                                                  const std::string& password, const std::string& script);
// Waits for such a client to end by itself, expects status 0 (showing its
// errors and `server_err` otherwise) and returns its dump (an empty object
// when it left none).
nlohmann::json FinishScriptedClient(const ScriptedClientPlace& place, const std::string& run, ChildProcess& client,
                                    const std::filesystem::path& server_err);

// The demo-data generator; its one argument is the folder to write.
std::filesystem::path DemoDataProgram();

// Runs a program to its end with standard output and error both in `log`:
// its exit status (128 + signal for a signal), or -1 when it could not start
// or did not end within `limit` (it is killed then).
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& log, std::chrono::milliseconds limit = std::chrono::minutes(2));

// The development server on a free loopback port ("--listen 127.0.0.1:0"
// before the given arguments). The constructor waits, within `limit`, for
// the line it prints once listening; Port() is 0 when that never came (it
// did not start, ended or stayed silent). When the object goes the server is
// asked to stop and, if it has not within a few seconds, killed.
class DevServerProcess {
 public:
  DevServerProcess(const std::vector<std::string>& args, const ChildOptions& options,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
  ~DevServerProcess();
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  static std::filesystem::path Program();

  std::uint16_t Port() const { return port_; }
  bool Started() const { return process_.Started(); }
  bool Running() { return process_.Running(); }
  // SIGTERM, then up to `limit` for it to end: its exit status, or nothing
  // when it was still running (it is killed then).
  std::optional<int> Stop(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Ends it outright, with no chance to save or say goodbye.
  void Kill() { process_.Kill(); }
  std::string Out() const { return process_.Out(); }
  std::string Err() const { return process_.Err(); }

 private:
  ChildProcess process_;
  std::uint16_t port_ = 0;
};

// A suite's demo kit, made once in a scratch folder ("data" below it), and
// the development server on it, for the suite's static state.
struct DemoKitServer {
  // Makes the kit and starts the server with `args` after "--data-dir DATA";
  // a fatal failure when either does not come up.
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // The suite's end: the server must stop cleanly; then the folder goes.
  static void End(std::unique_ptr<DemoKitServer>& kit);

  std::filesystem::path ServerOut() const { return scratch.path() / "server.out"; }
  std::filesystem::path ServerErr() const { return scratch.path() / "server.err"; }

  TempDir scratch;
  std::filesystem::path data = scratch.path() / "data";
  std::unique_ptr<DevServerProcess> server;
  std::uint16_t port = 0;
};

}  // namespace qv::test
