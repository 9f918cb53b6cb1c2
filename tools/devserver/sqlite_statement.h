#pragma once
// The SQLite statement and transaction the account store's files share.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "account_store.h"

namespace qv::devserver {

// A prepared statement, finalised on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, std::string_view text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }
  void Run() { Step(); }
  // Ready to run again with new values: one statement serves a whole batch
  // instead of being parsed again for each row.
  Statement& Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
  }
  // False when a uniqueness rule refused the row (the name is taken).
  bool Insert() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return true;
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
    Fail();
  }
  int Int(int col) { return sqlite3_column_int(stmt_, col); }
  std::int64_t Int64(int col) { return sqlite3_column_int64(stmt_, col); }
  sqlite3_stmt* Raw() { return stmt_; }
  // Read by its byte count: texts stored as blobs may hold 0 bytes.
  std::string Text(int col) {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  [[noreturn]] void Fail() {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
 public:
  explicit Transaction(AccountStore& store, void (AccountStore::*exec)(const char*)) : store_(store), exec_(exec) {
    (store_.*exec_)("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (open_) {
      try {
        (store_.*exec_)("ROLLBACK");
      } catch (const std::exception&) {
        // Nothing was written; the error that brought us here is reported.
      }
    }
  }
  void Commit() {
    (store_.*exec_)("COMMIT");
    open_ = false;
  }

 private:
  AccountStore& store_;
  void (AccountStore::*exec_)(const char*);
  bool open_ = true;
};

}  // namespace qv::devserver
