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
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "net/server_message_table.h"
#include "net/server_messages.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::BuildDir;

// Accepts one connection on a free loopback port and writes `block` to it
// again and again until the peer goes or the server is dropped.
class FloodServer {
 public:
  // once: the block is written once, then the connection is held open and
  // read until the peer goes.
  explicit FloodServer(std::vector<std::uint8_t> block, bool once = false)
      : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this, block = std::move(block), once] {
      asio::error_code ec;
      acceptor_.accept(socket_, ec);
      if (once) {
        asio::write(socket_, asio::buffer(block), ec);
        std::uint8_t sink[4096];
        while (!ec && !stop_) socket_.read_some(asio::buffer(sink), ec);
        closed_at_ = std::chrono::steady_clock::now();
        return;
      }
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
  // With `once`: when the peer closed the connection (read after the client
  // ended and the server thread saw it go).
  std::chrono::steady_clock::time_point ClosedAt() {
    while (closed_at_.load() == std::chrono::steady_clock::time_point{} && !stop_)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return closed_at_;
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket socket_{io_};
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::chrono::steady_clock::time_point> closed_at_{};
  std::thread thread_;
};

class HostileServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::TempDir>();
    const fs::path generator = test::DemoDataProgram();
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

// After LoggedIn, random well-formed messages of every kind the server may
// send (all but the two that end the session on purpose) for the whole run:
// the client reads them all and keeps its connection until its time is up.
TEST_F(HostileServer, EveryKindOfMessageKeepsTheConnection) {
  std::mt19937 random(20261214);
  std::vector<std::uint8_t> block = server::LoggedIn();
  while (block.size() < 512 * 1024) {
    for (const ServerMessageRow& row : kServerMessageRows) {
      const auto id = static_cast<ServerMessage>(row.number);
      if (id == ServerMessage::ForceDisconnect || id == ServerMessage::ClientCloseOrder) continue;
      const auto m = BuildServerMessage(id, RandomServerFields(id, random));
      block.insert(block.end(), m.begin(), m.end());
    }
  }
  const fs::path log = Data() / "Pasar_Archivo_Al_Soporte.log";
  fs::remove(log);
  // Sent once: after it the server keeps the connection open and quiet.
  FloodServer server(block, /*once=*/true);
  test::ChildProcess client(BuildDir() / "quorvane",
                            {"--headless", "--seconds", "4", "--data-dir", Data().string(), "--host", "127.0.0.1",
                             "--port", std::to_string(server.Port()), "--login", "prueba", "--character", "Uno",
                             "--dump", (scratch_->path() / "random.json").string()},
                            {scratch_->path() / "random.out", scratch_->path() / "random.err",
                             {"QUORVANE_PASSWORD=x", "XDG_CONFIG_HOME=" + (scratch_->path() / "config").string()},
                             {}});
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.Started());
  const std::optional<int> status = client.Wait(60s);
  ASSERT_TRUE(status.has_value()) << "the client did not end";
  EXPECT_EQ(*status, 0) << client.Err();
  // The client plays four seconds by its own clock; a connection it closed
  // after a message it could not read goes long before that.
  EXPECT_GE(server.ClosedAt() - started, 3900ms) << "the client closed the connection early";
  const std::string text = test::ReadText(log);
  EXPECT_EQ(text.find("desconocido"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv
