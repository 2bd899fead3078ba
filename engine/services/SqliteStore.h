// The settings store on an SQLite file in WAL mode: one table of key -> (type, value).
//
// Durability: every write outside a batch is its own transaction, committed before the call
// returns. With the default Sync::Normal the commit is in the WAL file (the kernel's page
// cache) when the call returns, so it survives the process being killed at any later moment;
// Sync::Full also waits for the disk, which only matters for power loss.
//
// A file that is not a readable database (random bytes, a truncated or damaged database, a
// directory) is moved aside to "<file>.corrupt-<n>" with a log line naming both paths, and a
// fresh store is started. When no file can be opened at all the store lives in memory for the
// session and says so in the log; the game never sees a failure.
//
// One store is used from one thread. Several stores (or processes) may open the same file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bv {

class SqliteStore final : public SettingsStore {
 public:
  enum class Sync {
    Normal,  // survives a crash of the process (the requirement)
    Full,    // also survives power loss; each write waits for the disk
  };
  struct Options {
    Sync sync = Sync::Normal;
    int busyTimeoutMs = 5000;  // how long a write waits for another connection's transaction
  };

  // opens or creates `path`, creating its parent folders; `log` may be null
  SqliteStore(std::string path, Log* log, Options options);
  SqliteStore(std::string path, Log* log) : SqliteStore(std::move(path), log, Options{}) {}
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // $XDG_DATA_HOME/bloomveil/settings.db, else ~/.local/share/bloomveil/settings.db
  static std::string defaultPath();

  const std::string& path() const { return path_; }
  // false when the file could not be used and the values live in memory only
  bool isPersistent() const { return persistent_; }
  // where a corrupt file was moved at open, empty when none was
  const std::string& movedAsideTo() const { return movedAside_; }

  bool getBool(const std::string& key) const override;
  int getInt(const std::string& key) const override;
  float getFloat(const std::string& key) const override;
  std::string getString(const std::string& key) const override;
  // the value with the type it was written with, nullopt when absent
  std::optional<StoredValue> get(const std::string& key) const;

  void setBool(const std::string& key, bool v) override;
  void setInt(const std::string& key, int v) override;
  void setFloat(const std::string& key, float v) override;
  void setString(const std::string& key, const std::string& v) override;
  bool remove(const std::string& key);

  // every write is already durable when it returns; inside a batch nothing is, until the
  // outermost commitBatch, so flush has nothing to do either way
  void flush() override {}
  // nested begins are counted; only the outermost commit ends the transaction
  void beginBatch() override;
  void commitBatch() override;
  int batchDepth() const { return batchDepth_; }

  // every key with its typed value, ordered by key
  std::vector<std::pair<std::string, StoredValue>> all() const override;

 private:
  struct Statements;
  bool openAt(const std::string& file, std::string& why);
  void openInMemory();
  void close();
  std::string moveAside(const std::string& why);
  bool exec(const char* sql, std::string* why = nullptr, std::string* firstValue = nullptr);
  void write(const std::string& key, const StoredValue& v);
  void logError(const char* what, const std::string& key) const;

  std::string path_;
  Log* log_;
  Options options_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> stmts_;
  bool persistent_ = false;
  std::string movedAside_;
  int batchDepth_ = 0;
};

}  // namespace bv
