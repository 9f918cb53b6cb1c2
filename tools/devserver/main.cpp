// quorvane-devserver: a development game server. The network and the game run
// on one thread; password hashing, which takes a tenth of a second by design,
// runs on a few worker threads so no player waits for another's login. It
// serves the world of a client folder to clients on loopback, keeps accounts
// in an SQLite file, and logs one line per connection event and refused
// message.
#include <asio.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "base/client_folder.h"
#include "build_config.h"
#include "net_server.h"
#include "server_log.h"

namespace qv::devserver {
namespace {

using asio::ip::tcp;

// With port 0, --listen lets the system pick a free port.
constexpr std::uint16_t kDefaultPort = 7666;
// The number of worker threads given to NetServer for password hashing.
constexpr int kHashWorkers = 2;
constexpr std::size_t kDefaultMaxConnections = 256;
constexpr std::size_t kDefaultMaxPerAddress = 16;

struct Options {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = kDefaultPort;
  std::string data_dir = "data";
  std::string db = "devserver.db";
  bool verbose = false;
  std::string demo_account, demo_character;
  std::string demo_gm_account, demo_gm_character;
  // The demo's tour: gold for the ferry, a clan founder, a market keeper.
  bool demo_tour = false;
  std::string demo_founder = "Fundador";
  std::vector<std::string> game_masters;  // accounts given the role at start
  std::string log_file;  // empty: standard error
  // The world's default is in milliseconds; the option is in seconds.
  long login_timeout_s = DevWorld::kDefaultLoginTimeoutMs / 1000;
  std::size_t max_connections = kDefaultMaxConnections;
  std::size_t max_per_address = kDefaultMaxPerAddress;
  // The cheapest password hashes the library allows, so a load test can log
  // hundreds of bots in quickly; never for a database real players use.
  bool cheap_hashes = false;
};

// Points at the log only while Run's ServerLog exists; LogLine drops lines when it is null.
ServerLog* g_log = nullptr;

void LogLine(const std::string& text) {
  if (g_log) g_log->Line(text);
}

const char* kUsage =
    "Usage: quorvane-devserver [options]\n"
    "The Quorvane KV development game server: serves the world of a client folder's maps\n"
    "to game clients over TCP, with accounts and characters kept in an SQLite file.\n"
    "\n"
    "Options:\n"
    "  --listen ADDR:PORT    address to listen on (default 127.0.0.1:7666; port 0 picks a free one)\n"
    "  --data-dir DIR        client folder whose maps make the world (default ./data)\n"
    "  --db FILE             account database (default devserver.db)\n"
    "  --demo-account NAME   create this account when missing, with the password in\n"
    "                        QV_DEMO_PASSWORD and one character (--demo-character)\n"
    "  --demo-character NAME\n"
    "                        the demo account's character (default Demo)\n"
    "  --demo-tour           ready the demo account for the tour: on the first run its\n"
    "                        characters get gold for the ferry there and back and a\n"
    "                        clan founder (--demo-founder) joins them; a market keeper's\n"
    "                        account keeps a character on the market\n"
    "  --demo-founder NAME   the tour's founder (default Fundador)\n"
    "  --demo-gm-account NAME\n"
    "                        as --demo-account, with the password in QV_DEMO_GM_PASSWORD\n"
    "                        and the game-master role\n"
    "  --demo-gm-character NAME\n"
    "                        the demo game master's character (default Guardian)\n"
    "  --game-master ACCOUNT\n"
    "                        give ACCOUNT the game-master role (kept in the database;\n"
    "                        may be given more than once)\n"
    "  --log FILE            write the log to FILE (owner-only, rotated to FILE.1 at 8 MiB)\n"
    "                        instead of standard error\n"
    "  --login-timeout SECS  close connections not logged in SECS after their accept,\n"
    "                        whatever they send (default 60; 0: never)\n"
    "  --max-connections N   connections at most (default 256); when full, the oldest\n"
    "                        one not logged in makes room for a newcomer\n"
    "  --max-per-address N   connections at most from one address (default 16)\n"
    "  --verbose             log every message by name\n"
    "  --cheap-hashes-for-load-tests\n"
    "                        hash passwords at the cheapest cost the library allows,\n"
    "                        so load tests log in hundreds of bots quickly; only for a\n"
    "                        throwaway database (its hashes are easy to search)\n"
    "  -h, --help            show this text and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QV_DEMO_PASSWORD      the password of --demo-account\n"
    "  QV_DEMO_GM_PASSWORD   the password of --demo-gm-account\n"
    "\n"
    "On start it prints \"listening on ADDR:PORT\" on standard output; SIGINT\n"
    "or SIGTERM ends it.\n";

// Only digits are accepted, and at most 9 of them, so 999,999,999 is the largest value and strtol
// cannot overflow. The range check comes afterwards.
bool ParseCount(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtol(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

bool ParseListen(const std::string& text, Options& o) {
  // Splitting at the last colon lets the address part itself contain colons.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  o.listen_address = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  // Up to five digits, then a check that the value is at most 65535; 0 is allowed.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = std::strtol(port.c_str(), nullptr, 10);
  if (n > 65535) return false;
  o.port = static_cast<std::uint16_t>(n);
  return !o.listen_address.empty();
}

// Exit codes: 0 for help or version, 2 for a bad option or a missing demo password, 1 for no maps
// or an exception, 3 when a demo account or game-master role cannot be set up.
int Run(int argc, char** argv) {
  Options o;
  o.demo_character = "Demo";
  o.demo_gm_character = "Guardian";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value. It fails when the value is missing or empty.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    std::string listen;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("quorvane-devserver %d.%d.%d\n", qv::build::kVersionMajor, qv::build::kVersionMinor,
                  qv::build::kVersionRevision);
      return 0;
    } else if (arg == "--listen") {
      ok = value(listen) && ParseListen(listen, o);
    } else if (arg == "--data-dir") {
      ok = value(o.data_dir);
    } else if (arg == "--db") {
      ok = value(o.db);
    } else if (arg == "--demo-account") {
      ok = value(o.demo_account);
    } else if (arg == "--demo-character") {
      ok = value(o.demo_character);
    } else if (arg == "--demo-tour") {
      o.demo_tour = true;
    } else if (arg == "--demo-founder") {
      ok = value(o.demo_founder);
    } else if (arg == "--demo-gm-account") {
      ok = value(o.demo_gm_account);
    } else if (arg == "--demo-gm-character") {
      ok = value(o.demo_gm_character);
    } else if (arg == "--game-master") {
      std::string account;
      ok = value(account);
      o.game_masters.push_back(account);
    } else if (arg == "--log") {
      ok = value(o.log_file);
    } else if (arg == "--login-timeout") {
      std::string text;
      // Up to a day; 0 means connections are never closed for not logging in.
      ok = value(text) && ParseCount(text, 0, 86400, o.login_timeout_s);
    } else if (arg == "--max-connections" || arg == "--max-per-address") {
      std::string text;
      long n = 0;
      ok = value(text) && ParseCount(text, 1, 100000, n);
      (arg == "--max-connections" ? o.max_connections : o.max_per_address) = static_cast<std::size_t>(n);
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--cheap-hashes-for-load-tests") {
      o.cheap_hashes = true;
    } else {
      // Any option not named above is refused.
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quorvane-devserver: bad option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  try {
    // An empty path writes the log to standard error.
    ServerLog log(o.log_file);
    g_log = &log;
    // `unset` is declared after `log`, so it is destroyed first and clears g_log before the log
    // goes away. This holds on every return and on exceptions.
    struct Unset {
      ~Unset() { g_log = nullptr; }
    } unset;
    const ClientFolder folder(o.data_dir);
    WorldMaps maps = LoadWorldMaps(folder);
    // An empty world ends the run before the database is opened.
    if (maps.maps.empty()) {
      std::fprintf(stderr, "quorvane-devserver: no maps in %s (\\RECURSOS\\MAPAS\\Mapa1.map)\n", o.data_dir.c_str());
      return 1;
    }
    // The cost chosen here is stored with every hash made from now on.
    AccountStore store(o.db, o.cheap_hashes ? CheapestCost() : InteractiveCost());
    if (o.cheap_hashes) LogLine("password hashes at the cheapest cost: for load tests on a throwaway database only");
    DevWorld world(store, std::move(maps), LogLine, o.verbose);
    world.SetLoginTimeout(o.login_timeout_s * 1000);
    if (!o.demo_account.empty()) {
      const char* password = std::getenv("QV_DEMO_PASSWORD");
      if (!password || !*password) {
        std::fprintf(stderr, "quorvane-devserver: --demo-account needs QV_DEMO_PASSWORD\n");
        return 2;
      }
      // Serving on without the account would leave the demo's client waiting
      // for a login that can only fail.
      if (!world.EnsureAccount(o.demo_account, password, o.demo_character)) {
        LogLine("demo account " + o.demo_account + " could not be made ready (another password?)");
        return 3;
      }
      // The tour is prepared only for the demo account; if preparing it fails, the run ends with
      // 3.
      if (o.demo_tour && !world.PrepareDemoTour(o.demo_account, o.demo_founder)) return 3;
    }
    if (!o.demo_gm_account.empty()) {
      const char* password = std::getenv("QV_DEMO_GM_PASSWORD");
      if (!password || !*password) {
        std::fprintf(stderr, "quorvane-devserver: --demo-gm-account needs QV_DEMO_GM_PASSWORD\n");
        return 2;
      }
      if (!world.EnsureAccount(o.demo_gm_account, password, o.demo_gm_character)) {
        LogLine("demo account " + o.demo_gm_account + " could not be made ready (another password?)");
        return 3;
      }
      // Adding the game-master account to the list lets the loop below give it the role like any
      // --game-master account.
      o.game_masters.push_back(o.demo_gm_account);
    }
    for (const std::string& account : o.game_masters) {
      // A named account that does not exist stops the run rather than serving without it.
      if (!store.SetGameMaster(account, true)) {
        LogLine("no account " + account + " to make a game master");
        return 3;
      }
      LogLine("account " + account + " is a game master");
    }
    asio::io_context io;
    NetServer server(io, world, tcp::endpoint(asio::ip::make_address(o.listen_address), o.port),
                     {o.max_connections, o.max_per_address}, LogLine, kHashWorkers);
    asio::signal_set signals(io, SIGINT, SIGTERM);
    // A signal stops the server, which lets io.run return once no work is left.
    signals.async_wait([&](const asio::error_code&, int) { server.Stop(); });
    server.Start();
    // The first line on standard output is for scripts that asked for port 0.
    std::printf("listening on %s:%u\n", o.listen_address.c_str(), static_cast<unsigned>(server.Port()));
    // Flushing makes the line reach a script reading through a pipe at once.
    std::fflush(stdout);
    LogLine("serving " + o.data_dir + " with accounts in " + o.db);
    // Runs the network and the game on this thread until the server stops.
    io.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane-devserver: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace qv::devserver

int main(int argc, char** argv) { return qv::devserver::Run(argc, argv); }
