// The character market's tables: publications, the characters each holds,
// and offers. Every value from a player goes in through a bound parameter.
#include <algorithm>
#include <cctype>
#include <set>

#include "account_store.h"
#include "sqlite_statement.h"

namespace qv::devserver {
namespace {

// Splits a dash-joined list of names, the form in which offers keep their characters. An empty
// string gives no names, "Ana-Bo" gives "Ana" and "Bo", and two dashes in a row give an empty name
// between them. The loop stops at the piece after the last dash.
std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= joined.size() && !joined.empty()) {
    const std::size_t end = joined.find('-', start);
    out.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Joins names with a dash between them, the inverse of Split. For example, {"Ana", "Bo"} becomes
// "Ana-Bo", and an empty list becomes an empty string.
std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : "-") + n;
  return out;
}

}  // namespace

// market_characters is keyed on the character alone, so a character sits in at most one
// publication, and position keeps the order it was listed in. An offer instead keeps its
// characters in one dash-joined column. UNIQUE (publication, account) allows one offer per account
// on each publication, which PutOffer's conflict clause relies on.
void AccountStore::CreateMarketTables() {
  Exec(
      "CREATE TABLE IF NOT EXISTS market_publications ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL UNIQUE COLLATE NOCASE, title TEXT NOT NULL,"
      " gold INTEGER NOT NULL, coins INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS market_characters ("
      " character TEXT PRIMARY KEY COLLATE NOCASE, publication INTEGER NOT NULL, position INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS market_offers ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, publication INTEGER NOT NULL, account TEXT NOT NULL COLLATE NOCASE,"
      " payer TEXT NOT NULL, characters TEXT NOT NULL, UNIQUE (publication, account));");
}

// Returns the owning account, or nothing when no character has that name.
std::optional<std::string> AccountStore::AccountOf(std::string_view character) {
  return Text("SELECT account FROM characters WHERE name = ?", character, 0);
}

std::vector<MarketPublicationRecord> AccountStore::MarketPublications() {
  std::vector<MarketPublicationRecord> out;
  {
    // This statement is scoped so that its reads finish before the per-publication queries below
    // start.
    Statement s(db_, "SELECT id, account, title, gold, coins FROM market_publications ORDER BY id");
    while (s.Step()) {
      MarketPublicationRecord p;
      p.id = s.Int(0);
      p.account = s.Text(1);
      p.title = s.Text(2);
      p.gold = s.Int(3);
      p.coins = s.Int(4);
      out.push_back(std::move(p));
    }
  }
  // Runs one query per publication to fill in its characters in their listed order.
  for (auto& p : out) {
    Statement s(db_, "SELECT character FROM market_characters WHERE publication = ? ORDER BY position");
    s.Bind(1, p.id);
    while (s.Step()) p.characters.push_back(s.Text(0));
  }
  return out;
}

bool AccountStore::CharacterOnMarket(std::string_view character) {
  // Publications are checked through the keyed column. Offers hold names in a joined column, so
  // each one is split and compared ignoring ASCII case, to match the tables' NOCASE comparison.
  if (Text("SELECT character FROM market_characters WHERE character = ?", character, 0)) return true;
  Statement s(db_, "SELECT characters FROM market_offers");
  while (s.Step())
    for (const auto& name : Split(s.Text(0)))
      if (name.size() == character.size() &&
          std::equal(name.begin(), name.end(), character.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          }))
        return true;
  return false;
}

bool AccountStore::Publish(const MarketPublicationRecord& p) {
  Transaction t(*this, &AccountStore::Exec);
  // The UNIQUE account column makes this insert fail for an account that already has a
  // publication, which yields false.
  Statement s(db_, "INSERT INTO market_publications (account, title, gold, coins) VALUES (?, ?, ?, ?)");
  s.Bind(1, p.account).Bind(2, p.title).Bind(3, p.gold).Bind(4, p.coins);
  if (!s.Insert()) return false;
  // The new publication's id links its character rows to it.
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  int position = 0;
  for (const auto& c : p.characters) {
    Statement add(db_, "INSERT INTO market_characters (character, publication, position) VALUES (?, ?, ?)");
    // Positions count from 0 in the order given, and MarketPublications reads the characters back
    // in that order.
    add.Bind(1, c).Bind(2, id).Bind(3, position++);
    if (!add.Insert()) return false;  // the transaction rolls back
  }
  t.Commit();
  return true;
}

bool AccountStore::Withdraw(std::string_view account) {
  // Text returns the id as a string, so it is parsed back to an integer for each delete. The
  // lookup happens before the transaction, so an account with no publication opens none.
  const auto id = Text("SELECT id FROM market_publications WHERE account = ?", account, 0);
  if (!id) return false;
  Transaction t(*this, &AccountStore::Exec);
  // The characters and offers are deleted before the publication row itself, and all three deletes
  // share one transaction.
  for (const char* sql : {"DELETE FROM market_characters WHERE publication = ?",
                          "DELETE FROM market_offers WHERE publication = ?",
                          "DELETE FROM market_publications WHERE id = ?"}) {
    Statement s(db_, sql);
    s.Bind(1, std::stoll(*id));
    s.Run();
  }
  t.Commit();
  return true;
}

void AccountStore::PutOffer(const MarketOfferRecord& o) {
  Statement s(db_,
              "INSERT INTO market_offers (publication, account, payer, characters) VALUES (?, ?, ?, ?)"
              " ON CONFLICT (publication, account) DO UPDATE SET payer = excluded.payer,"
              " characters = excluded.characters");
  // When the same account offers again, the conflict clause keeps the row and its id and rewrites
  // only the payer and the characters.
  s.Bind(1, o.publication).Bind(2, o.account).Bind(3, o.payer).Bind(4, Join(o.characters));
  s.Run();
}

namespace {
// Shared reader for both offer queries. Each query selects the offer's columns and then the
// publication's account as column 5, which becomes seller.
std::vector<MarketOfferRecord> ReadOffers(sqlite3* db, const char* sql, std::string_view account) {
  Statement s(db, sql);
  s.Bind(1, account);
  std::vector<MarketOfferRecord> out;
  while (s.Step()) {
    MarketOfferRecord o;
    o.id = s.Int(0);
    o.publication = s.Int(1);
    o.account = s.Text(2);
    o.payer = s.Text(3);
    o.characters = Split(s.Text(4));
    o.seller = s.Text(5);
    out.push_back(std::move(o));
  }
  return out;
}
}  // namespace

std::vector<MarketOfferRecord> AccountStore::OffersBy(std::string_view account) {
  return ReadOffers(db_,
                    "SELECT o.id, o.publication, o.account, o.payer, o.characters, p.account FROM market_offers o"
                    " JOIN market_publications p ON p.id = o.publication WHERE o.account = ? ORDER BY o.id",
                    account);
}

std::vector<MarketOfferRecord> AccountStore::OffersFor(std::string_view seller) {
  return ReadOffers(db_,
                    "SELECT o.id, o.publication, o.account, o.payer, o.characters, p.account FROM market_offers o"
                    " JOIN market_publications p ON p.id = o.publication WHERE p.account = ? ORDER BY o.id",
                    seller);
}

bool AccountStore::CompleteSale(const MarketPublicationRecord& p, const MarketOfferRecord& o,
                                const std::vector<CharacterRecord>& also, const std::vector<GroundRecord>& ground) {
  // Every check below runs inside the transaction, so a false return leaves nothing written.
  Transaction t(*this, &AccountStore::Exec);
  // Free slots of each account, taken in order as characters arrive.
  const auto free_slots = [&](std::string_view account) {
    // Slot 0 lies outside 1..kMaxCharactersPerAccount, so a character parked there does not use up
    // a slot.
    std::set<int> used;
    Statement s(db_, "SELECT slot FROM characters WHERE account = ?");
    s.Bind(1, account);
    while (s.Step()) used.insert(s.Int(0));
    std::vector<int> free;
    for (int slot = 1; slot <= kMaxCharactersPerAccount; ++slot)
      if (!used.count(slot)) free.push_back(slot);
    return free;
  };
  // Each character must still belong to its side: one deleted or sold
  // meanwhile calls the sale off.
  const auto belongs = [&](const std::string& character, const std::string& account) {
    Statement s(db_, "SELECT account FROM characters WHERE name = ?");
    s.Bind(1, character);
    if (!s.Step()) return false;
    const std::string owner = s.Text(0);
    return std::equal(owner.begin(), owner.end(), account.begin(), account.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  for (const auto& c : p.characters)
    if (!belongs(c, p.account)) return false;
  for (const auto& c : o.characters)
    if (!belongs(c, o.account)) return false;
  // For example, a buyer holding 8 characters who offers 1 for a publication of 2 gets 0 + 1 < 2,
  // so the sale fails. Offering 2 for 2 passes the check.
  std::vector<int> buyer_free = free_slots(o.account), seller_free = free_slots(p.account);
  // Slots the leaving characters give up count for the other side's arrivals.
  if (buyer_free.size() + o.characters.size() < p.characters.size() ||
      seller_free.size() + p.characters.size() < o.characters.size())
    return false;
  const auto move = [&](const std::string& character, const std::string& to, std::vector<int>& free) {
    Statement s(db_, "UPDATE characters SET account = ?, slot = ? WHERE name = ?");
    s.Bind(1, to).Bind(2, free.front()).Bind(3, character);
    s.Run();
    free.erase(free.begin());
  };
  // First the slots the two sides free, then the arrivals take them.
  std::vector<std::pair<std::string, std::string>> moves;
  for (const auto& c : p.characters) moves.emplace_back(c, o.account);
  for (const auto& c : o.characters) moves.emplace_back(c, p.account);
  for (const auto& [c, to] : moves) {
    // Every moving character is parked at slot 0 first, which frees its slot before any arrival is
    // placed. This lets a full account receive as many characters as it sends.
    Statement park(db_, "UPDATE characters SET slot = 0 WHERE name = ?");
    park.Bind(1, c);
    park.Run();
  }
  // The free slots are recomputed after parking and are then taken lowest first, in move order.
  buyer_free = free_slots(o.account);
  seller_free = free_slots(p.account);
  for (const auto& [c, to] : moves) move(c, to, to == o.account ? buyer_free : seller_free);
  for (const char* sql : {"DELETE FROM market_characters WHERE publication = ?",
                          "DELETE FROM market_offers WHERE publication = ?",
                          "DELETE FROM market_publications WHERE id = ?"}) {
    Statement s(db_, sql);
    s.Bind(1, p.id);
    s.Run();
  }
  // The price's character and ground writes share the sale's transaction.
  WriteCharacters(also, ground);
  t.Commit();
  // Offers elsewhere that named a character now sold are void.
  std::vector<std::int64_t> stale;
  {
    // After the commit, offers on other publications that list a character the buyer just gave up
    // are found, matching names exactly, and deleted one by one outside the transaction.
    Statement s(db_, "SELECT id, characters FROM market_offers");
    while (s.Step())
      for (const auto& name : Split(s.Text(1)))
        if (std::find(o.characters.begin(), o.characters.end(), name) != o.characters.end()) stale.push_back(s.Int(0));
  }
  for (std::int64_t id : stale) {
    Statement s(db_, "DELETE FROM market_offers WHERE id = ?");
    s.Bind(1, id);
    s.Run();
  }
  return true;
}

}  // namespace qv::devserver
