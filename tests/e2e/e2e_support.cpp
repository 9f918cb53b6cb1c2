/*
 * Supports the end-to-end tests: it finds the build's programs, reads files and JSON dumps, and
 * polls a condition with a time bound. It also runs helper programs, and starts a scripted
 * headless client and collects its dump. DevServerProcess starts the development server on a port
 * the OS picks, and learns that port from the server's first line of output. DemoKitServer::Start
 * first runs the demo-data generator, then starts the server on that data. End stops the server
 * before the scratch folder is destroyed.
 */
#include "e2e/e2e_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "build_config.h"

namespace qv::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  // An empty QV_BUILD_DIR counts as unset.
  return build && *build ? fs::path(build) : fs::path(build::kBinaryDir);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file opens a failed stream, so the range is empty and so is the string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One last check after the deadline, so a condition that came true during the final sleep still
  // counts; a zero limit still calls `done` once.
  return done();
}

// With no callback and exceptions off, bad JSON gives a discarded value instead of throwing.
nlohmann::json ReadDump(const fs::path& file) { return nlohmann::json::parse(ReadText(file), nullptr, false); }

std::unique_ptr<ChildProcess> StartScriptedClient(const ScriptedClientPlace& place, const std::string& run,
                                                  const std::string& account, const std::string& character,
                                                  const std::string& password, const std::string& script) {
  // Each run gets its own home, so runs sharing a place never share an XDG_CONFIG_HOME.
  const fs::path home = place.folder / ("home_" + run), script_file = place.folder / (run + ".script");
  fs::create_directories(home);
  std::ofstream(script_file) << script;
  return std::make_unique<ChildProcess>(
      BuildDir() / "quorvane",
      std::vector<std::string>{"--headless", "--data-dir", place.data.string(), "--host", "127.0.0.1", "--port",
                               std::to_string(place.port), "--seconds", "120", "--dump",
                               (place.folder / (run + ".json")).string(), "--script", script_file.string(), "--login",
                               account, "--character", character},
      ChildOptions{place.folder / (run + ".out"), place.folder / (run + ".err"),
                   {"QUORVANE_PASSWORD=" + password, "XDG_CONFIG_HOME=" + (home / "config").string()},
                   {}});
}

nlohmann::json FinishScriptedClient(const ScriptedClientPlace& place, const std::string& run, ChildProcess& client,
                                    const fs::path& server_err) {
  // An empty optional from a client still running after 110 s compares unequal to 0, so a hang
  // fails here too.
  EXPECT_EQ(client.Wait(110s), 0) << run << ": " << client.Err() << "\nserver:\n" << ReadText(server_err);
  auto dump = ReadDump(place.folder / (run + ".json"));
  EXPECT_FALSE(dump.is_discarded()) << run << " left no dump";
  // Callers get an object either way.
  return dump.is_discarded() ? nlohmann::json::object() : dump;
}

bool ConsoleHas(const nlohmann::json& dump, std::string_view text) {
  for (const auto& line : dump["console"])
    if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

const nlohmann::json* Named(const nlohmann::json& list, std::string_view name) {
  for (const auto& entry : list)
    if (entry["name"] == name) return &entry;
  return nullptr;
}

fs::path DemoDataProgram() { return BuildDir() / "tools" / "demodata" / "quorvane-demodata"; }

int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& log,
               std::chrono::milliseconds limit) {
  ChildProcess child(program, args, {log, log, {}, {}});
  // An empty status, from a start failure or a timeout, becomes -1.
  return child.Wait(limit).value_or(-1);
}

namespace {

// The port of the server's first line, "listening on ADDRESS:PORT", once
// that line is whole; 0 before.
std::uint16_t ListeningPort(const std::string& out) {
  const auto end = out.find('\n');
  if (!out.starts_with("listening on") || end == std::string::npos) return 0;
  const auto colon = out.rfind(':', end);
  const int port = std::atoi(out.c_str() + colon + 1);
  return port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0;
}

std::vector<std::string> ListenFirst(const std::vector<std::string>& args) {
  // Port 0 lets the OS choose a free port.
  std::vector<std::string> all{"--listen", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

}  // namespace

fs::path DevServerProcess::Program() { return BuildDir() / "tools" / "devserver" / "quorvane-devserver"; }

DevServerProcess::DevServerProcess(const std::vector<std::string>& args, const ChildOptions& options,
                                   std::chrono::milliseconds limit)
    : process_(Program(), ListenFirst(args), options) {
  WaitFor(
      [&] {
        port_ = ListeningPort(process_.Out());
        // A server that already ended stops the wait, so a failed start does not cost the whole
        // limit.
        return port_ != 0 || !process_.Running();
      },
      limit);
}

DevServerProcess::~DevServerProcess() { Stop(5s); }

std::optional<int> DevServerProcess::Stop(std::chrono::milliseconds limit) {
  process_.Terminate();
  const std::optional<int> status = process_.Wait(limit);
  // Kill runs whatever the wait returned, so a server that ignored the termination does not
  // outlive the call.
  process_.Kill();
  return status;
}

void DemoKitServer::Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  ASSERT_TRUE(fs::exists(DemoDataProgram())) << DemoDataProgram();
  // The data must exist before the server is pointed at it.
  ChildProcess gen(DemoDataProgram(), {data.string()}, {scratch.path() / "gen.out", scratch.path() / "gen.err", {}, {}});
  ASSERT_EQ(gen.Wait(120s), 0) << ReadText(scratch.path() / "gen.err");

  ASSERT_TRUE(fs::exists(DevServerProcess::Program())) << DevServerProcess::Program();
  std::vector<std::string> all{"--data-dir", data.string()};
  all.insert(all.end(), args.begin(), args.end());
  server = std::make_unique<DevServerProcess>(all, ChildOptions{ServerOut(), ServerErr(), env, {}});
  ASSERT_TRUE(server->Started());
  port = server->Port();
  ASSERT_NE(port, 0) << ReadText(ServerErr());
}

void DemoKitServer::End(std::unique_ptr<DemoKitServer>& kit) {
  if (kit && kit->server) {
    EXPECT_EQ(kit->server->Stop(10s), 0) << "the server stops cleanly";
  }
  // The members are destroyed in reverse order, so the server goes before the scratch folder that
  // holds its files.
  kit.reset();
}

}  // namespace qv::test
