// A journal of settings writes, for runs that are killed on purpose: a store that passes every
// call on to the real one and appends a line to a file before and after each write, so whoever
// killed the process can tell which writes had completed and which one was in flight.
//
// Lines, each written whole with one write(2) and never buffered:
//   W <key> <type> <value>   a write is about to start (type b, i, f or s)
//   D                        the write just announced has returned
//   B / C                    a batch begins / a batch commit has returned
//   L                        a new process took the journal over
// Keys and values are escaped (%XX for '%', blanks and control bytes), so a line has no blanks
// inside its fields. A line cut short by the kill has no newline and is ignored by the reader.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Services.h"

namespace app {

class JournalStore final : public bv::SettingsStore {
 public:
  // appends to `file`; `inner` is not owned. If the file cannot be opened the store still
  // works and says so in `log`.
  JournalStore(bv::SettingsStore& inner, const std::string& file, bv::Log* log);
  ~JournalStore() override;
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;

  bool getBool(const std::string& key) const override { return inner_.getBool(key); }
  int getInt(const std::string& key) const override { return inner_.getInt(key); }
  float getFloat(const std::string& key) const override { return inner_.getFloat(key); }
  std::string getString(const std::string& key) const override { return inner_.getString(key); }
  void setBool(const std::string& key, bool v) override;
  void setInt(const std::string& key, int v) override;
  void setFloat(const std::string& key, float v) override;
  void setString(const std::string& key, const std::string& v) override;
  void flush() override { inner_.flush(); }
  void beginBatch() override;
  void commitBatch() override;
  std::vector<std::pair<std::string, bv::StoredValue>> all() const override {
    return inner_.all();
  }

 private:
  void write(const std::string& key, const bv::StoredValue& v);
  void line(const std::string& text);

  bv::SettingsStore& inner_;
  int fd_ = -1;
};

// What a journal says about the writes of the processes that wrote it.
struct JournalReading {
  // per key, the value of the last write that is known to have landed
  std::map<std::string, bv::StoredValue> landed;
  // per key, values of writes that may or may not have landed: the write in flight at the end,
  // and every write of a batch whose commit had not returned
  std::map<std::string, std::vector<bv::StoredValue>> inFlight;
  int processes = 0;           // L lines
  int writes = 0;              // W lines
  int batchesOpenAtEnd = 0;    // B without its C when the journal ends
  int batchesCommitted = 0;
  bool endedInsideWrite = false;
};

// reads the whole text of a journal, every process that appended to it in order
JournalReading readJournal(const std::string& text);

// the value as the journal writes it ("b 1", "i -3", "f 0.5", "s a%20b"), and back
std::string journalValue(const bv::StoredValue& v);
std::optional<bv::StoredValue> parseJournalValue(const std::string& type, const std::string& text);

}  // namespace app
