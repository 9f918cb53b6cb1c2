// The development server killed outright (SIGKILL) in the middle of flows
// that move value between owners: the ground and two players, a trade
// between players, the keepers (merchant, bank, smith, carpenter, exchange
// keeper) and a market sale. After each kill the database is read as the
// next start would find it: gold and every object are conserved across
// characters, banks and the ground (or, with a keeper, changed by whole
// requests only), and nothing a player was told is missing. Protocol bots
// drive the server one step at a time, each step once the one before was
// answered; each run kills it at a random step, as soon as the step is sent
// or once it is answered, so the kill lands at a different point of the flow.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "account_store.h"
#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "keepers.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "object_catalogue.h"
#include "social_data.h"
#include "trade.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Write = std::function<void(clsByteQueue&)>;

constexpr const char* kPassword = "clave-de-caida";

// A logged-in player as the protocol sees it: requests out, the server's
// messages in, each described as "Name field=value ...".
class Bot {
 public:
  Bot(std::uint16_t port, const Placed& who) : name_(who.name) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    Send([&](clsByteQueue& q) { msg::AccountLoginChar(q, AccountOf(who), kPassword, who.name); });
    in_world_ = WaitFor("Bienvenido a Quorvane, " + name_ + ".", 1);
  }
  ~Bot() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool InWorld() const { return in_world_; }
  // The last messages seen and what could not be read, for a failure's report.
  std::string Seen() const {
    std::string out = name_ + ": " + std::to_string(pending_.size()) + " bytes unread";
    for (std::size_t i = seen_.size() > 8 ? seen_.size() - 8 : 0; i < seen_.size(); ++i) out += "\n  " + seen_[i];
    if (!pending_.empty()) out += "\n  next message number " + std::to_string(pending_[0]);
    return out;
  }
  void Send(const Write& write) {
    clsByteQueue q;
    write(q);
    const auto bytes = q.Bytes();
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }
  // Reads what the server sent until it is gone (killed): everything that
  // left it counts as told.
  void Drain() { WaitFor(std::string(1, '\0'), 1, 10s); }
  // Messages seen so far holding `text`.
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& m : seen_) n += m.find(text) != std::string::npos;
    return n;
  }
  // Reads until `count` messages hold `text`, the server is gone or the limit passes.
  bool WaitFor(const std::string& text, int count, std::chrono::milliseconds limit = 30s) {
    const auto until = Clock::now() + limit;
    while (Count(text) < count && !closed_ && Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      pending_.insert(pending_.end(), buffer, buffer + n);
      std::span<const std::uint8_t> rest(pending_);
      while (!rest.empty()) {
        const auto m = DecodeServerMessage(rest);
        if (m.status != ServerDecodeStatus::Ok) break;
        seen_.push_back(std::string(m.row->name) + " " + FormatServerFields(m.fields));
        rest = rest.subspan(m.size);
      }
      pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(rest.size()));
    }
    return Count(text) >= count;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool in_world_ = false, closed_ = false;
  std::vector<std::uint8_t> pending_;
  std::vector<std::string> seen_;
};

// Gold and objects by owner, as the database holds them: "gold:NAME",
// "bank_gold:NAME", "inv:NAME:OBJECT", "bank:NAME:OBJECT", "ground:OBJECT".
using Ledger = std::map<std::string, std::int64_t>;

Ledger Read(const fs::path& db, const std::vector<const Placed*>& people) {
  ds::AccountStore store(db.string(), ds::CheapestCost());
  Ledger l;
  for (const Placed* p : people)
    for (const auto& r : store.Characters(AccountOf(*p))) {
      l["gold:" + r.name] += r.gold;
      l["bank_gold:" + r.name] += r.bank_gold;
      for (const auto& i : r.inventory) l["inv:" + r.name + ":" + std::to_string(i.object)] += i.amount;
      for (const auto& i : r.bank) l["bank:" + r.name + ":" + std::to_string(i.object)] += i.amount;
    }
  for (const auto& g : store.Ground().value_or(std::vector<ds::GroundRecord>{})) l["ground:" + std::to_string(g.object)] += g.amount;
  std::erase_if(l, [](const auto& e) { return e.second == 0; });
  return l;
}

// Totals across owners: "gold" (purses, vaults and ground gold) and "object:N".
Ledger Totals(const Ledger& l) {
  Ledger t;
  for (const auto& [key, v] : l) {
    const auto last = key.rfind(':');
    const std::string object = key.substr(last + 1);
    if (key.starts_with("gold:") || key.starts_with("bank_gold:") || key == "ground:1") t["gold"] += v;
    else t["object:" + object] += v;
  }
  std::erase_if(t, [](const auto& e) { return e.second == 0; });
  return t;
}

std::string Show(const Ledger& l) {
  std::string out;
  for (const auto& [k, v] : l) out += k + "=" + std::to_string(v) + " ";
  return out;
}

Write Click(int x, int y) { return [=](clsByteQueue& q) { msg::ClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); }; }
Write DoubleClick(int x, int y) {
  return [=](clsByteQueue& q) { msg::DoubleClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); };
}

class DevServerCrash : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<TempDir>();
    ChildProcess gen(DemoDataProgram(), {(kit_->path() / "data").string()},
                     {kit_->path() / "gen.out", kit_->path() / "gen.err", {}, {}});
    ASSERT_TRUE(gen.Wait(120s).has_value()) << ReadText(kit_->path() / "gen.err");
  }
  static void TearDownTestSuite() { kit_.reset(); }

  fs::path Db() const { return scratch_.path() / "accounts.db"; }
  std::uint16_t Start() {
    server_ = std::make_unique<DevServerProcess>(
        std::vector<std::string>{"--data-dir", (kit_->path() / "data").string(), "--db", Db().string(), "--log",
                                 (scratch_.path() / "server.log").string(), "--cheap-hashes-for-load-tests"},
        ChildOptions{scratch_.path() / ("server" + std::to_string(++starts_) + ".out"), scratch_.path() / "server.err", {}, {}});
    return server_->Port();
  }
  std::string Diagnostics() const {
    const std::string log = ReadText(scratch_.path() / "server.log");
    return ReadText(scratch_.path() / "server.err") + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
  // A random number in 0..most.
  int KillAfter(int most) { return std::uniform_int_distribution<int>(0, most)(rng_); }

  struct Step {
    Bot* bot;
    Write request;
    std::string answer;  // a text of the message that answers it
  };
  // Runs the steps in order, each once the one before was answered, and
  // kills the server at a random step: as soon as it is sent, or once it is
  // answered. Then reads what the server sent before it died. The number of
  // steps run (the last one included).
  int RunAndKill(const std::vector<Step>& steps, const std::vector<Bot*>& bots) {
    const int stop = KillAfter(static_cast<int>(steps.size()) - 1);
    const bool after_answer = KillAfter(1) == 1;
    for (int i = 0; i <= stop; ++i) {
      const Step& st = steps[static_cast<std::size_t>(i)];
      const int answered = st.bot->Count(st.answer);
      st.bot->Send(st.request);
      if (i < stop || after_answer) {
        EXPECT_TRUE(st.bot->WaitFor(st.answer, answered + 1)) << "step " << i << "\n" << st.bot->Seen();
      }
    }
    server_->Kill();
    for (Bot* b : bots) b->Drain();
    return stop + 1;
  }

  // A keeper's request sent up to `count` times, each once the one before was
  // answered (`ack`), with the server killed at a random one of them. The
  // player's figures must then have moved by whole requests (`delta` each),
  // at least as many as were answered and no more than were sent.
  void KeeperRuns(const Placed& who, const std::vector<Write>& setup, const Write& request, const std::string& ack,
                  const Ledger& delta, int runs, int count) {
    SeedCharacters(Db(), kPassword, {&who});
    const auto deadline = Clock::now() + 3min;
    for (int run = 0; run < runs && Clock::now() < deadline; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      const std::uint16_t port = Start();
      ASSERT_NE(port, 0) << Diagnostics();
      Bot bot(port, who);
      ASSERT_TRUE(bot.InWorld()) << bot.Seen() << "\n" << Diagnostics();
      // Read once the server has laid the ground in the database.
      const Ledger before = Read(Db(), {&who});
      for (const Write& w : setup) bot.Send(w);
      const int sent = RunAndKill(std::vector<Step>(static_cast<std::size_t>(count), Step{&bot, request, ack}), {&bot});
      const int answered = bot.Count(ack);
      const Ledger after = Read(Db(), {&who});
      // How many requests the database holds, read off the first figure they move.
      const auto& [key, step] = *delta.begin();
      const auto at = [](const Ledger& l, const std::string& k) { return l.count(k) ? l.at(k) : 0; };
      const std::int64_t done = (at(after, key) - at(before, key)) / step;
      EXPECT_GE(done, answered) << "answered requests lost: " << Show(before) << "-> " << Show(after);
      EXPECT_LE(done, sent);
      Ledger expected = before;
      for (const auto& [k, d] : delta) expected[k] += d * done;
      std::erase_if(expected, [](const auto& e) { return e.second == 0; });
      EXPECT_EQ(Show(after), Show(expected)) << "not a whole number of requests";
    }
  }

  static std::unique_ptr<TempDir> kit_;
  TempDir scratch_;
  std::unique_ptr<DevServerProcess> server_;
  int starts_ = 0;
  std::mt19937 rng_{std::random_device{}()};
};

std::unique_ptr<TempDir> DevServerCrash::kit_;

// The duplication through the ground: a sword dropped by one player and picked up by the
// other, back and forth through the ground, killed anywhere: the sword is
// in the database once, and so is every other object and coin.
TEST_F(DevServerCrash, TheGroundBetweenTwoPlayersNeitherDuplicatesNorLoses) {
  const Placed ana{"Ana", 60, 56, 0, {{1, {ds::kSwordObject, 1}}}};
  const Placed beto{"Beto", 61, 56, 0, {}};
  SeedCharacters(Db(), kPassword, {&ana, &beto});
  std::optional<Ledger> totals;
  const auto deadline = Clock::now() + 3min;
  for (int run = 0; run < 16 && Clock::now() < deadline; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0) << Diagnostics();
    Bot a(port, ana), b(port, beto);
    ASSERT_TRUE(a.InWorld() && b.InWorld()) << a.Seen() << "\n" << b.Seen() << "\n" << Diagnostics();
    // The first start lays the maps' ground in the database: count from there.
    if (!totals) totals = Totals(Read(Db(), {&ana, &beto}));
    // The round starts wherever the last kill left the sword; every step is
    // answered with the actor's inventory slot.
    const Ledger now = Read(Db(), {&ana, &beto});
    const std::string sword = std::to_string(ds::kSwordObject);
    int start = now.count("inv:Ana:" + sword) ? 0 : now.count("inv:Beto:" + sword) ? 3 : -1;
    for (const auto& g : ds::AccountStore(Db().string(), ds::CheapestCost()).Ground().value_or(std::vector<ds::GroundRecord>{}))
      if (g.object == ds::kSwordObject && g.y == 56 && (g.x == 60 || g.x == 61)) start = g.x == 61 ? 1 : 4;
    ASSERT_NE(start, -1) << "the sword is lost: " << Show(now);
    const Write pick = [](clsByteQueue& q) { msg::PickUpItem(q); };
    const Step to_beto{&a, [](clsByteQueue& q) { msg::DropItemAt(q, 61, 56, 1, 1); }, "InventorySlot"};
    const Step beto_picks{&b, pick, "InventorySlot"};
    const Step to_ana{&b, [](clsByteQueue& q) { msg::DropItemAt(q, 60, 56, 1, 1); }, "InventorySlot"};
    const Step ana_picks{&a, pick, "InventorySlot"};
    // The picker then leaves, which writes it at once: the way a pick-up
    // could reach the database before the drop it took from.
    const Write quit = [](clsByteQueue& q) { msg::QuitGame(q); };
    const Step beto_quits{&b, quit, "ForceDisconnect"}, ana_quits{&a, quit, "ForceDisconnect"};
    const Step* cycle[] = {&to_beto, &beto_picks, &beto_quits, &to_ana, &ana_picks, &ana_quits};
    std::vector<Step> steps;
    for (int i = start; steps.empty() || steps.back().answer != "ForceDisconnect"; ++i) steps.push_back(*cycle[i]);
    RunAndKill(steps, {&a, &b});
    const Ledger after = Read(Db(), {&ana, &beto});
    EXPECT_EQ(Show(Totals(after)), Show(*totals));
    // A picker who was let go holds the sword he picked up.
    for (const auto& [bot, name] : {std::pair{&a, "Ana"}, std::pair{&b, "Beto"}})
      if (bot->Count("ForceDisconnect") > 0) {
        EXPECT_EQ(after.count("inv:" + std::string(name) + ":" + sword), 1u) << Show(after);
      }
  }
}

// A trade of a sword for gold, killed at a random step: both sides or neither.
TEST_F(DevServerCrash, APlayerTradeIsWholeOrNotAtAll) {
  const Placed ana{"Ana", 60, 56, 500, {{1, {ds::kSwordObject, 1}}}};
  const Placed beto{"Beto", 61, 56, 500, {}};
  SeedCharacters(Db(), kPassword, {&ana, &beto});
  std::optional<Ledger> totals;
  const auto deadline = Clock::now() + 3min;
  for (int run = 0; run < 6 && Clock::now() < deadline; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0) << Diagnostics();
    Bot a(port, ana), b(port, beto);
    ASSERT_TRUE(a.InWorld() && b.InWorld()) << a.Seen() << "\n" << b.Seen() << "\n" << Diagnostics();
    const Ledger before = Read(Db(), {&ana, &beto});
    if (!totals) totals = Totals(before);
    const bool ana_sells = before.count("inv:Ana:" + std::to_string(ds::kSwordObject)) > 0;
    Bot& seller = ana_sells ? a : b;
    Bot& buyer = ana_sells ? b : a;
    const int stop = KillAfter(5);
    // Each step waits for the answer the next one needs.
    const std::vector<std::function<bool()>> steps{
        [&] {
          a.Send(Click(61, 56));
          a.Send([](clsByteQueue& q) { msg::NpcTradeOpen(q); });
          b.Send(Click(60, 56));
          b.Send([](clsByteQueue& q) { msg::NpcTradeOpen(q); });
          return a.WaitFor("UserTradeOpened", 1) && b.WaitFor("UserTradeOpened", 1);
        },
        [&] {
          seller.Send([](clsByteQueue& q) { msg::PlayerTradeOffer(q, 1, 1, 1); });
          buyer.Send([](clsByteQueue& q) { msg::PlayerTradeOffer(q, ds::kGoldMarkerSlot, 100, ds::kTradeGoldCell); });
          return a.WaitFor("UserTradePeerOffer", 1) && b.WaitFor("UserTradePeerOffer", 1);
        },
        [&] {
          a.Send([](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
          b.Send([](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
          return a.WaitFor("UserTradePeerConfirmed", 1) && b.WaitFor("UserTradePeerConfirmed", 1);
        },
        [&] {
          a.Send([](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
          return b.WaitFor("ha aceptado tu oferta", 1);
        },
        [&] {
          b.Send([](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
          return true;  // killed at once, or once both are told
        },
        [&] { return a.WaitFor("El comercio se ha realizado", 1) && b.WaitFor("El comercio se ha realizado", 1); },
    };
    for (int i = 0; i < static_cast<int>(steps.size()) && i <= stop; ++i) ASSERT_TRUE(steps[static_cast<std::size_t>(i)]()) << i;
    server_->Kill();
    a.Drain();
    b.Drain();
    const bool told = a.Count("El comercio se ha realizado") + b.Count("El comercio se ha realizado") > 0;
    const Ledger after = Read(Db(), {&ana, &beto});
    EXPECT_EQ(Show(Totals(after)), Show(*totals));
    const bool swapped = after != before;
    EXPECT_TRUE(!told || swapped) << "a trade both were told of is missing";
    if (swapped) {
      Ledger expected = before;
      const std::string sword = ":" + std::to_string(ds::kSwordObject);
      const std::string from = ana_sells ? "Ana" : "Beto", to = ana_sells ? "Beto" : "Ana";
      expected["inv:" + from + sword] -= 1;
      expected["inv:" + to + sword] += 1;
      expected["gold:" + from] += 100;
      expected["gold:" + to] -= 100;
      std::erase_if(expected, [](const auto& e) { return e.second == 0; });
      EXPECT_EQ(Show(after), Show(expected));
    }
  }
}

// Merchant, bank, smith, carpenter and exchange keeper: a burst of one
// request each, killed after a random number of answers.
TEST_F(DevServerCrash, KeepersAnswerOnlyWhatTheDatabaseHolds) {
  const int apple = ds::kAppleObject;
  const std::string apples = std::to_string(apple);
  const std::int64_t buy = ds::BuyPrice(ds::ObjectInfoOf(apple).value, 1);
  const std::int64_t sell = ds::SellPrice(ds::ObjectInfoOf(apple).value, 1);
  {
    SCOPED_TRACE("merchant buys");
    const Placed p{"Compra", 54, 52, 5000, {}};
    KeeperRuns(p, {Click(55, 52), DoubleClick(55, 52)}, [](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 1); },
               "Has comprado", {{"inv:Compra:" + apples, 1}, {"gold:Compra", -buy}}, 3, 15);
  }
  {
    SCOPED_TRACE("merchant sells");
    const Placed p{"Venta", 54, 52, 0, {{1, {apple, 200}}}};
    KeeperRuns(p, {Click(55, 52), DoubleClick(55, 52)}, [](clsByteQueue& q) { msg::NpcTradeSell(q, 1, 1); },
               "Has vendido", {{"inv:Venta:" + apples, -1}, {"gold:Venta", sell}}, 3, 15);
  }
  {
    SCOPED_TRACE("bank gold");
    const Placed p{"Ahorro", 53, 49, 5000, {}};
    KeeperRuns(p, {Click(53, 48)}, [](clsByteQueue& q) { msg::BankDepositGold(q, 7); }, "Has depositado",
               {{"bank_gold:Ahorro", 7}, {"gold:Ahorro", -7}}, 3, 15);
  }
  {
    SCOPED_TRACE("bank items");
    const Placed p{"Boveda", 53, 49, 0, {{1, {apple, 200}}}};
    KeeperRuns(p, {Click(53, 48)}, [](clsByteQueue& q) { msg::BankDepositItem(q, 1, 2); }, "BankRefresh",
               {{"bank:Boveda:" + apples, 2}, {"inv:Boveda:" + apples, -2}}, 3, 15);
  }
  const auto recipe_delta = [](const std::string& name, const std::vector<ds::Material>& used, int product, int amount) {
    Ledger d{{"inv:" + name + ":" + std::to_string(product), amount}};
    for (const ds::Material& m : used) d["inv:" + name + ":" + std::to_string(m.object)] -= m.amount;
    return d;
  };
  // Materials for 40 requests: three runs of at most ten.
  const auto pack = [](int tool, const std::vector<ds::Material>& used) {
    std::map<int, std::pair<int, int>> inventory;
    if (tool) inventory[1] = {tool, 1};
    for (const ds::Material& m : used) inventory[static_cast<int>(inventory.size()) + 1] = {m.object, m.amount * 40};
    return inventory;
  };
  {
    SCOPED_TRACE("smith");
    const ds::Recipe& r = ds::SmithWeapons()[0];
    const Placed p{"Forja", 48, 49, 0, pack(r.tool, r.materials)};
    KeeperRuns(p, {Click(47, 49)}, [&](clsByteQueue& q) { msg::ForgeItem(q, static_cast<msg::Integer>(r.product)); },
               "Has construido", recipe_delta("Forja", r.materials, r.product, 1), 3, 10);
  }
  {
    SCOPED_TRACE("carpenter");
    const ds::Recipe& r = ds::CarpentryRecipesList()[0];
    const Placed p{"Talla", 46, 52, 0, pack(r.tool, r.materials)};
    KeeperRuns(p, {Click(45, 52)}, [&](clsByteQueue& q) { msg::CarveItem(q, static_cast<msg::Integer>(r.product)); },
               "Has construido", recipe_delta("Talla", r.materials, r.product, 1), 3, 10);
  }
  {
    SCOPED_TRACE("exchange keeper");
    const ds::ExchangeOffer& o = ds::ExchangeOffers()[0];
    const Placed p{"Canje", 52, 56, 0, pack(0, o.required)};
    KeeperRuns(p, {Click(52, 57)},
               [&](clsByteQueue& q) {
                 msg::ExchangeObject(q, static_cast<msg::Integer>(o.prize), static_cast<msg::Integer>(o.required[0].object),
                                     static_cast<msg::Integer>(o.number));
               },
               "Has canjeado", recipe_delta("Canje", o.required, o.prize, o.prize_amount), 3, 10);
  }
}

// A quest handed in (three apples for gold and a potion) and a duel given
// up (the stake goes to the winner), killed at a random step.
TEST_F(DevServerCrash, QuestRewardsAndDuelStakesAreWholeWhenAnswered) {
  const ds::QuestDefinition& q = ds::kQuests[1];
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("quest run " + std::to_string(run));
    fs::remove(Db());
    const Placed p{"Recado", ds::kQuestGiverX - 1, ds::kQuestGiverY, 5, {{1, {q.item, q.item_amount * 2}}}, {{q.number, ds::kQuestActive, 0}}};
    KeeperRuns(p, {Click(ds::kQuestGiverX, ds::kQuestGiverY)}, [](clsByteQueue& out) { msg::QuestRequest(out); },
               "Has completado la misi",
               {{"gold:Recado", q.gold}, {"inv:Recado:" + std::to_string(q.item), -q.item_amount},
                {"inv:Recado:" + std::to_string(q.reward_item), q.reward_amount}},
               1, 1);
  }
  fs::remove(Db());
  const Placed ana{"Ana", 60, 56, 500, {}};
  const Placed beto{"Beto", 61, 56, 500, {}};
  SeedCharacters(Db(), kPassword, {&ana, &beto});
  for (int run = 0; run < 4; ++run) {  // Ana's purse pays four stakes at most
    SCOPED_TRACE("duel run " + std::to_string(run));
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0) << Diagnostics();
    Bot a(port, ana), b(port, beto);
    ASSERT_TRUE(a.InWorld() && b.InWorld()) << a.Seen() << "\n" << b.Seen() << "\n" << Diagnostics();
    const Ledger before = Read(Db(), {&ana, &beto});
    RunAndKill({{&a, [](clsByteQueue& out) { msg::DuelChallenge(out, 100, 0, 0, "Beto"); }, "Has desafiado a Beto"},
                {&b, [](clsByteQueue& out) { msg::DuelAccept(out, "Ana"); }, "Comienza el duelo"},
                {&a, [](clsByteQueue& out) { msg::DuelLeave(out); }, "Te has rendido"}},
               {&a, &b});
    const bool told = a.Count("Te has rendido") + b.Count("Ganas el duelo") > 0;
    const Ledger after = Read(Db(), {&ana, &beto});
    EXPECT_EQ(Show(Totals(after)), Show(Totals(before)));
    const bool paid = after != before;
    EXPECT_TRUE(!told || paid) << "a duel both were told of is unpaid";
    if (paid) {
      Ledger expected = before;
      expected["gold:Ana"] -= 100;
      expected["gold:Beto"] += 100;
      EXPECT_EQ(Show(after), Show(expected));
    }
  }
}

// A market sale: the seller in the world accepts an offer whose
// price the buyer (out of the world) pays; killed at once or after the
// answer, the characters and the price change owners together.
TEST_F(DevServerCrash, AMarketSaleMovesThePriceWithTheCharacters) {
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(Db());
    const Placed seller{"Vendedora", 50, 55, 0, {}};
    const Placed sold{"Bruno", 0, 0, 0, {}, {}, 3, 18, "Vendedora"};
    const Placed buyer{"Compradora", 0, 0, 5000, {}};
    SeedCharacters(Db(), kPassword, {&seller, &sold, &buyer});
    {
      ds::AccountStore store(Db().string(), ds::CheapestCost());
      ASSERT_TRUE(store.Publish({0, "vendedora", "Bruno", 5000, 0, {"Bruno"}}));
      store.PutOffer({0, store.MarketPublications().at(0).id, "compradora", "Compradora", {}, "vendedora"});
    }
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0) << Diagnostics();
    Bot bot(port, seller);
    ASSERT_TRUE(bot.InWorld()) << bot.Seen() << "\n" << Diagnostics();
    bot.Send([](clsByteQueue& q) { msg::MarketAcceptOffer(q, kPassword, 0); });
    bot.WaitFor("La venta se realiz", KillAfter(1));
    server_->Kill();
    bot.Drain();
    const bool told = bot.Count("La venta se realiz") > 0;
    ds::AccountStore store(Db().string(), ds::CheapestCost());
    const bool moved = store.AccountOf("Bruno").value_or("") == "compradora";
    EXPECT_TRUE(!told || moved) << "a sale the seller was told of is missing";
    const Ledger l = Read(Db(), {&seller, &buyer});
    const auto at = [&](const std::string& k) { return l.count(k) ? l.at(k) : 0; };
    EXPECT_EQ(at("gold:Vendedora"), moved ? 5000 : 0);
    EXPECT_EQ(at("gold:Compradora"), moved ? 0 : 5000);
  }
}

}  // namespace
}  // namespace qv::test
