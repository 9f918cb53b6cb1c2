// The real client against a server that floods it with valid messages the
// client is slow to follow or must refuse. However fast the server sends, the
// client's loop keeps running: it ends when its time is up, within a bounded
// memory and with a support log that stays small.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_dir.h"
#include "build_config.h"
#include "e2e/child_process.h"
#include "net/server_messages.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  return build && *build ? fs::path(build) : fs::path(build::kBinaryDir);
}

// Accepts one connection on a free loopback port and writes `block` to it
// again and again until the peer goes or the server is dropped.
class FloodServer {
 public:
  explicit FloodServer(std::vector<std::uint8_t> block)
      : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this, block = std::move(block)] {
      asio::error_code ec;
      acceptor_.accept(socket_, ec);
      while (!ec && !stop_) asio::write(socket_, asio::buffer(block), ec);
    });
  }
  ~FloodServer() {
    stop_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    thread_.join();
  }
  std::uint16_t Port() const { return port_; }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket socket_{io_};
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class HostileServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::TempDir>();
    const fs::path generator = BuildDir() / "tools" / "demodata" / "quorvane-demodata";
    test::ChildProcess gen(generator, {Data().string()},
                           {scratch_->path() / "gen.out", scratch_->path() / "gen.err", {}, {}});
    ASSERT_EQ(gen.Wait(120s), 0) << gen.Err();
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  static fs::path Data() { return scratch_->path() / "data"; }

  static inline std::unique_ptr<test::TempDir> scratch_;
};

std::vector<std::uint8_t> Repeated(const std::vector<std::uint8_t>& message, std::size_t at_least) {
  std::vector<std::uint8_t> block;
  while (block.size() < at_least) block.insert(block.end(), message.begin(), message.end());
  return block;
}

TEST_F(HostileServer, AFloodNeitherHoldsTheLoopNorFillsTheDisk) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> message;
  } cases[] = {
      {"the map changed again and again", server::MapChange(1, "Pueblo", 0)},
      {"a step of character -5", server::CharStep(-5, 50, 50)},
      {"32 KB notices", server::ErrorNotice(std::string(32 * 1024, 'x'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = Data() / "Pasar_Archivo_Al_Soporte.log";
    fs::remove(log);
    fs::remove(fs::path(log.string() + ".1"));
    FloodServer server(Repeated(c.message, 256 * 1024));
    const auto started = std::chrono::steady_clock::now();
    test::ChildProcess client(BuildDir() / "quorvane",
                              {"--headless", "--seconds", "3", "--data-dir", Data().string(), "--host", "127.0.0.1",
                               "--port", std::to_string(server.Port()), "--login", "prueba", "--character", "Uno"},
                              {scratch_->path() / "client.out", scratch_->path() / "client.err",
                               {"QUORVANE_PASSWORD=x", "XDG_CONFIG_HOME=" + (scratch_->path() / "config").string()},
                               {}});
    ASSERT_TRUE(client.Started());
    // Three seconds of play; the margin is for a loaded machine, not for the
    // flood: a client the flood holds never ends at all.
    const std::optional<int> status = client.Wait(60s);
    ASSERT_TRUE(status.has_value()) << "the client did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
    std::error_code ec;
    const auto size = fs::exists(log) ? fs::file_size(log, ec) : 0;
    const auto older = fs::exists(log.string() + ".1") ? fs::file_size(log.string() + ".1", ec) : 0;
    EXPECT_LE(size + older, 2u * 1024 * 1024 + 4096) << "support log";
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "largest child's resident size in KiB";
  }
}

}  // namespace
}  // namespace qv
