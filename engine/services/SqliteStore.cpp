#include "engine/services/SqliteStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

namespace bv {

namespace fs = std::filesystem;

namespace {

// pause between two tries of a set-up step that another connection holds up
constexpr int kSetUpRetryMs = 10;

// the variant's index is the stored type tag: 0 bool, 1 int, 2 float, 3 string
enum Tag { TagBool = 0, TagInt = 1, TagFloat = 2, TagString = 3 };

std::string_view trimmed(std::string_view s) {
  const char* space = " \t\r\n";
  size_t b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(space);
  return s.substr(b, e - b + 1);
}

// the whole text as a number ("true"/"false" count as 1/0), or nullopt
std::optional<double> parseNumber(const std::string& text) {
  std::string_view s = trimmed(text);
  if (s == "true") return 1.0;
  if (s == "false") return 0.0;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// truncation toward zero, clamped to int's range; NaN reads 0
int truncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool asBool(const StoredValue& v) {
  switch (v.index()) {
    case TagBool: return std::get<bool>(v);
    case TagInt: return std::get<int>(v) != 0;
    case TagFloat: return std::get<float>(v) != 0 && !std::isnan(std::get<float>(v));
    default: {
      auto n = parseNumber(std::get<std::string>(v));
      return n && *n != 0 && !std::isnan(*n);
    }
  }
}

int asInt(const StoredValue& v) {
  switch (v.index()) {
    case TagBool: return std::get<bool>(v) ? 1 : 0;
    case TagInt: return std::get<int>(v);
    case TagFloat: return truncateToInt(std::get<float>(v));
    default: return truncateToInt(parseNumber(std::get<std::string>(v)).value_or(0));
  }
}

float asFloat(const StoredValue& v) {
  switch (v.index()) {
    case TagBool: return std::get<bool>(v) ? 1.0f : 0.0f;
    case TagInt: return static_cast<float>(std::get<int>(v));
    case TagFloat: return std::get<float>(v);
    default: return static_cast<float>(parseNumber(std::get<std::string>(v)).value_or(0));
  }
}

std::string asString(const StoredValue& v) {
  switch (v.index()) {
    case TagBool: return std::get<bool>(v) ? "true" : "false";
    case TagInt: return std::to_string(std::get<int>(v));
    case TagFloat: {
      // shortest text that reads back as the same float
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
      return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    default: return std::get<std::string>(v);
  }
}

// a row's (type, value) columns as a typed value; rows edited by hand with an unknown tag are
// read by the value's own SQLite type
std::optional<StoredValue> decode(sqlite3_stmt* st, int tagCol, int valueCol) {
  int colType = sqlite3_column_type(st, valueCol);
  auto text = [&] {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, valueCol));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, valueCol))) : std::string();
  };
  auto clampInt = [](sqlite3_int64 i) {
    return int(std::clamp<sqlite3_int64>(i, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
  };
  switch (sqlite3_column_int(st, tagCol)) {
    case TagBool: return StoredValue(sqlite3_column_int64(st, valueCol) != 0);
    case TagInt: return StoredValue(clampInt(sqlite3_column_int64(st, valueCol)));
    case TagFloat:
      // SQLite keeps no NaN: it stores NULL, which reads back as NaN
      if (colType == SQLITE_NULL) return StoredValue(std::numeric_limits<float>::quiet_NaN());
      return StoredValue(static_cast<float>(sqlite3_column_double(st, valueCol)));
    case TagString: return StoredValue(text());
    default:
      switch (colType) {
        case SQLITE_INTEGER: return StoredValue(clampInt(sqlite3_column_int64(st, valueCol)));
        case SQLITE_FLOAT:
          return StoredValue(static_cast<float>(sqlite3_column_double(st, valueCol)));
        case SQLITE_NULL: return std::nullopt;
        default: return StoredValue(text());
      }
  }
}

bool isCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

struct SqliteStore::Statements {
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* list = nullptr;
  ~Statements() {
    for (auto* s : {select, upsert, erase, list}) sqlite3_finalize(s);
  }
};

SqliteStore::SqliteStore(std::string path, Log* log, Options options)
    : path_(std::move(path)), log_(log), options_(options) {
  if (path_.empty() || path_ == ":memory:") {
    if (log_) log_->write("STORE: no store file given; settings are kept in memory only");
    openInMemory();
    return;
  }
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) {
      if (log_)
        log_->printf("STORE: cannot create folder [%s] (%s); settings are kept in memory only",
                     parent.c_str(), ec.message().c_str());
      openInMemory();
      return;
    }
  }

  std::string why;
  if (fs::is_directory(path_, ec)) {
    why = "it is a directory";
  } else if (openAt(path_, why)) {
    return;
  } else if (why.empty()) {
    openInMemory();  // the file is fine but out of reach; it is left as it is
    return;
  }
  movedAside_ = moveAside(why);
  if (movedAside_.empty() || !openAt(path_, why)) openInMemory();
}

SqliteStore::~SqliteStore() {
  if (batchDepth_ > 0) {
    if (log_) log_->printf("STORE: [%s] closed inside a batch; committing it", path_.c_str());
    batchDepth_ = 1;
    commitBatch();
  }
  close();
}

std::string SqliteStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // relative XDG paths are invalid and ignored
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "bloomveil" / "settings.db").string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else {
    passwd pw{}, *found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) home = ".";
  return (fs::path(home) / ".local" / "share" / "bloomveil" / "settings.db").string();
}

// Looks at an existing file through a read-only connection, which never changes the file nor
// removes its WAL, so a culprit is moved aside as it was found. Returns false with `why` set when
// the file is not a usable store; anything else (no file yet, no access) is left to the real open.
static bool checkFile(const std::string& file, std::string& why) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return true;
  }
  sqlite3_extended_result_codes(db, 1);
  auto firstValue = [db](const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = t ? t : "";
    }
    sqlite3_finalize(st);
    return rc;
  };
  std::string verdict, tables;
  // a damaged or truncated database often opens fine and fails only on the pages it lost
  int rc = firstValue("PRAGMA quick_check(1)", verdict);
  if (rc != SQLITE_ROW) {
    if (isCorruption(rc) || isCorruption(sqlite3_extended_errcode(db))) why = sqlite3_errmsg(db);
  } else if (verdict != "ok") {
    why = "integrity check: " + verdict;
  } else if (firstValue("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                        "name = 'settings'",
                        tables) == SQLITE_ROW &&
             tables == "1") {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr) !=
        SQLITE_OK)
      why = std::string("not a settings store: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return why.empty();
}

// Opens the file for use. On failure `why` says what is wrong with the file when it is not a
// usable store (so it is moved aside); it stays empty when the file is fine but cannot be
// reached (permissions, another process holding a lock), which must not cost the player's data.
bool SqliteStore::openAt(const std::string& file, std::string& why) {
  why.clear();
  if (file != ":memory:" && !checkFile(file, why)) return false;
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    if (log_)
      log_->printf("STORE: cannot open [%s] (%s); settings are kept in memory only", file.c_str(),
                   db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

  std::string err;
  auto fail = [&](const char* step) {
    if (isCorruption(sqlite3_extended_errcode(db_))) {
      why = err;
    } else if (log_) {
      log_->printf("STORE: cannot %s [%s] (%s); settings are kept in memory only", step,
                   file.c_str(), err.c_str());
    }
    close();
    return false;
  };

  // switching a fresh file to WAL while another connection sets it up can answer "locked"
  // without going through the busy handler, so the set-up waits out such a lock itself
  auto setUp = [&](const char* sql, std::string* firstValue) {
    for (int waited = 0;; waited += kSetUpRetryMs) {
      if (firstValue) firstValue->clear();
      if (exec(sql, &err, firstValue)) return true;
      int code = sqlite3_errcode(db_);
      if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || waited >= options_.busyTimeoutMs)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(kSetUpRetryMs));
    }
  };
  std::string mode;
  if (!setUp("PRAGMA journal_mode=WAL", &mode)) return fail("open");
  if (mode != "wal" && file != ":memory:" && log_)
    log_->printf("STORE: [%s] runs in journal mode %s, not wal", file.c_str(), mode.c_str());
  if (!setUp(options_.sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
             nullptr))
    return fail("open");
  if (!setUp("CREATE TABLE IF NOT EXISTS settings("
             "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
             nullptr))
    return fail("set up");

  stmts_ = std::make_unique<Statements>();
  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } prepared[] = {
      {&stmts_->select, "SELECT type, value FROM settings WHERE key = ?1"},
      {&stmts_->upsert, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
      {&stmts_->erase, "DELETE FROM settings WHERE key = ?1"},
      {&stmts_->list, "SELECT key, type, value FROM settings ORDER BY key"},
  };
  for (auto& p : prepared) {
    if (sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr) !=
        SQLITE_OK) {
      err = sqlite3_errmsg(db_);
      return fail("prepare");
    }
  }
  persistent_ = file != ":memory:";
  return true;
}

void SqliteStore::openInMemory() {
  close();
  std::string why;
  if (!openAt(":memory:", why) && log_)
    log_->printf("STORE: cannot start even an in-memory store (%s)", why.c_str());
  persistent_ = false;
}

void SqliteStore::close() {
  stmts_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
}

// renames the file and its WAL and index beside it, keeping them together under one new name;
// returns the new name, or empty when it could not be moved
std::string SqliteStore::moveAside(const std::string& why) {
  std::error_code ec;
  std::string target;
  for (int n = 1;; ++n) {
    target = path_ + ".corrupt-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(target, ec))) break;
  }
  fs::rename(path_, target, ec);
  if (ec) {
    if (log_)
      log_->printf(
          "STORE: [%s] is not a usable database (%s) and cannot be moved aside to [%s] "
          "(%s); settings are kept in memory only",
          path_.c_str(), why.c_str(), target.c_str(), ec.message().c_str());
    return {};
  }
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code sideEc;
    if (fs::exists(path_ + side, sideEc)) fs::rename(path_ + side, target + side, sideEc);
  }
  if (log_)
    log_->printf(
        "STORE: [%s] is not a usable database (%s); moved it aside to [%s] and started "
        "a fresh store",
        path_.c_str(), why.c_str(), target.c_str());
  return target;
}

bool SqliteStore::exec(const char* sql, std::string* why, std::string* firstValue) {
  char* msg = nullptr;
  auto keepFirst = [](void* out, int columns, char** values, char**) {
    auto* s = static_cast<std::string*>(out);
    if (s->empty() && columns > 0 && values[0]) *s = values[0];
    return 0;
  };
  int rc = sqlite3_exec(db_, sql, firstValue ? +keepFirst : nullptr, firstValue, &msg);
  if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

void SqliteStore::logError(const char* what, const std::string& key) const {
  if (log_)
    log_->printf("STORE: cannot %s [%s] in [%s] (%s)", what, key.c_str(), path_.c_str(),
                 db_ ? sqlite3_errmsg(db_) : "no database");
}

std::optional<StoredValue> SqliteStore::get(const std::string& key) const {
  if (!stmts_) return std::nullopt;
  sqlite3_stmt* st = stmts_->select;
  sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
  std::optional<StoredValue> out;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    out = decode(st, 0, 1);
  } else if (rc != SQLITE_DONE) {
    logError("read", key);
  }
  // resetting ends the read transaction, so other connections can checkpoint
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return out;
}

bool SqliteStore::getBool(const std::string& key) const {
  auto v = get(key);
  return v ? asBool(*v) : false;
}
int SqliteStore::getInt(const std::string& key) const {
  auto v = get(key);
  return v ? asInt(*v) : 0;
}
float SqliteStore::getFloat(const std::string& key) const {
  auto v = get(key);
  return v ? asFloat(*v) : 0.0f;
}
std::string SqliteStore::getString(const std::string& key) const {
  auto v = get(key);
  return v ? asString(*v) : std::string();
}

void SqliteStore::write(const std::string& key, const StoredValue& v) {
  if (!stmts_) return;
  sqlite3_stmt* st = stmts_->upsert;
  sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(st, 2, int(v.index()));
  switch (v.index()) {
    case TagBool: sqlite3_bind_int(st, 3, std::get<bool>(v) ? 1 : 0); break;
    case TagInt: sqlite3_bind_int(st, 3, std::get<int>(v)); break;
    case TagFloat: sqlite3_bind_double(st, 3, std::get<float>(v)); break;
    default: {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
  }
  if (sqlite3_step(st) != SQLITE_DONE) logError("write", key);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
}

void SqliteStore::setBool(const std::string& key, bool v) { write(key, StoredValue(v)); }
void SqliteStore::setInt(const std::string& key, int v) { write(key, StoredValue(v)); }
void SqliteStore::setFloat(const std::string& key, float v) { write(key, StoredValue(v)); }
void SqliteStore::setString(const std::string& key, const std::string& v) {
  write(key, StoredValue(v));
}

bool SqliteStore::remove(const std::string& key) {
  if (!stmts_) return false;
  sqlite3_stmt* st = stmts_->erase;
  sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  if (!ok) logError("remove", key);
  bool removed = ok && sqlite3_changes(db_) > 0;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return removed;
}

void SqliteStore::beginBatch() {
  if (batchDepth_++ > 0 || !db_) return;
  // IMMEDIATE takes the write lock now, so a batch never fails half-way for want of it
  std::string why;
  if (!exec("BEGIN IMMEDIATE", &why) && log_)
    log_->printf("STORE: cannot begin a batch in [%s] (%s); writing one by one", path_.c_str(),
                 why.c_str());
}

void SqliteStore::commitBatch() {
  if (batchDepth_ == 0) {
    if (log_) log_->printf("STORE: commitBatch without beginBatch in [%s] ignored", path_.c_str());
    return;
  }
  if (--batchDepth_ > 0 || !db_) return;
  if (sqlite3_get_autocommit(db_)) return;  // the begin failed; each write already landed
  std::string why;
  if (!exec("COMMIT", &why)) {
    if (log_)
      log_->printf("STORE: cannot commit a batch in [%s] (%s); none of it is kept", path_.c_str(),
                   why.c_str());
    exec("ROLLBACK");
  }
}

std::vector<std::pair<std::string, StoredValue>> SqliteStore::all() const {
  std::vector<std::pair<std::string, StoredValue>> out;
  if (!stmts_) return out;
  sqlite3_stmt* st = stmts_->list;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string key = k ? std::string(k, size_t(sqlite3_column_bytes(st, 0))) : std::string();
    if (auto v = decode(st, 1, 2)) out.emplace_back(std::move(key), std::move(*v));
  }
  if (rc != SQLITE_DONE) logError("list", "*");
  sqlite3_reset(st);
  return out;
}

}  // namespace bv
