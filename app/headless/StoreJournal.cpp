/*
 * Records each store write before and after it happens, so that a later reading can tell values
 * that landed from values in doubt when a process ended. JournalStore wraps another store and logs
 * L on opening, W and D around a write, B before a batch begins and C after it is committed.
 * readJournal replays these lines, carrying each write from pending through the batch, if one is
 * open, to landed, or to inFlight when its process ended first. The tags mean something only while
 * they keep this order around the inner calls.
 */
#include "app/headless/StoreJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "engine/services/Log.h"

namespace app {

namespace {

// Fields are split at white space and records at newlines, so both are written as hex: "a b"
// becomes "a%20b". '%' is escaped to keep decoding unambiguous.
std::string escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  // Unsigned matters: where char is signed, bytes from 0x80 up would be negative and pass the test
  // for control characters.
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == 0x7f) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

std::optional<std::string> unescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two characters must follow the '%': "%2" is refused, "%20" just fits.
    if (i + 2 >= s.size()) return std::nullopt;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // Both digits must be used; "%2g" stops after one and is refused.
    if (ec != std::errc() || p != s.data() + i + 3) return std::nullopt;
    out += char(v);
    i += 2;
  }
  return out;
}

}  // namespace

// The cases follow the order of types inside StoredValue, as does the switch in
// JournalStore::write. std::get throws on a mismatch, so a reordering must change both.
std::string journalValue(const bv::StoredValue& v) {
  switch (v.index()) {
    case 0: return std::get<bool>(v) ? "b 1" : "b 0";
    case 1: return "i " + std::to_string(std::get<int>(v));
    case 2: {
      char buf[48];
      // to_chars gives the shortest text that reads back as the same float, whatever the locale.
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
      return "f " + std::string(buf, ec == std::errc() ? end : buf);
    }
    default: return "s " + escape(std::get<std::string>(v));
  }
}

// Numbers must use up the whole text, so "12x" gives nullopt. Empty text is valid for type "s" and
// gives an empty string.
std::optional<bv::StoredValue> parseJournalValue(const std::string& type,
                                                 const std::string& text) {
  if (type == "b" && (text == "0" || text == "1")) return bv::StoredValue(text == "1");
  if (type == "i") {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && p == text.data() + text.size()) return bv::StoredValue(v);
    return std::nullopt;
  }
  if (type == "f") {
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && p == text.data() + text.size()) return bv::StoredValue(v);
    return std::nullopt;
  }
  if (type == "s") {
    auto s = unescape(text);
    if (s) return bv::StoredValue(*s);
  }
  return std::nullopt;
}

JournalStore::JournalStore(bv::SettingsStore& inner, const std::string& file, bv::Log* log)
    : inner_(inner) {
  // Appending keeps the lines of earlier processes, which readJournal tells apart by their L.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // With no file, fd_ stays negative and line() does nothing, but writes still reach the inner
  // store.
  if (fd_ < 0) {
    if (log)
      log->printf("JOURNAL: cannot open [%s] (%s); store writes are not journalled", file.c_str(),
                  std::strerror(errno));
    return;
  }
  line("L");
}

JournalStore::~JournalStore() {
  if (fd_ >= 0) ::close(fd_);
}

void JournalStore::line(const std::string& text) {
  if (fd_ < 0) return;
  std::string whole = text + "\n";
  // O_APPEND and one write: the line lands whole or, when the process dies inside the call,
  // not at all or cut short without its newline
  const char* p = whole.data();
  size_t left = whole.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    // An interrupted call wrote nothing and is tried again; a partial one goes on from where it
    // stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= size_t(n);
  }
}

void JournalStore::write(const std::string& key, const bv::StoredValue& v) {
  // Logged before the inner call, so a process that dies inside it leaves a W without a D.
  line("W " + escape(key) + " " + journalValue(v));
  switch (v.index()) {
    case 0: inner_.setBool(key, std::get<bool>(v)); break;
    case 1: inner_.setInt(key, std::get<int>(v)); break;
    case 2: inner_.setFloat(key, std::get<float>(v)); break;
    default: inner_.setString(key, std::get<std::string>(v)); break;
  }
  line("D");
}

void JournalStore::setBool(const std::string& key, bool v) { write(key, bv::StoredValue(v)); }
void JournalStore::setInt(const std::string& key, int v) { write(key, bv::StoredValue(v)); }
void JournalStore::setFloat(const std::string& key, float v) { write(key, bv::StoredValue(v)); }
void JournalStore::setString(const std::string& key, const std::string& v) {
  write(key, bv::StoredValue(v));
}

void JournalStore::beginBatch() {
  line("B");
  inner_.beginBatch();
}

void JournalStore::commitBatch() {
  // Committed first and logged second: if the process dies during the commit, the batch reads as
  // in doubt, not as landed.
  inner_.commitBatch();
  line("C");
}

JournalReading readJournal(const std::string& text) {
  JournalReading r;
  struct Write {
    std::string key;
    bv::StoredValue value;
  };
  std::optional<Write> pending;  // announced, not yet returned
  std::vector<Write> batch;      // returned inside a batch that has not been committed
  int depth = 0;

  auto landed = [&](const Write& w) {
    r.landed[w.key] = w.value;
    r.inFlight.erase(w.key);  // a later write that landed settles any earlier doubt
  };
  // the process that wrote the lines so far is gone: whatever it had not finished is in doubt
  auto endProcess = [&] {
    // For "L", "W k i 5" and then the end, 5 goes to inFlight under k; with a "D" after the W it
    // would have landed.
    if (pending) {
      r.endedInsideWrite = true;
      r.inFlight[pending->key].push_back(pending->value);
    }
    for (auto& w : batch) r.inFlight[w.key].push_back(w.value);
    // Nested batches left open count once, whatever the depth.
    if (depth > 0) ++r.batchesOpenAtEnd;
    pending.reset();
    batch.clear();
    depth = 0;
  };

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // cut short by the kill
    std::istringstream in(text.substr(start, end - start));
    start = end + 1;
    std::string tag;
    in >> tag;
    if (tag == "L") {
      // The first L has no process before it to close.
      if (r.processes > 0) endProcess();
      ++r.processes;
    } else if (tag == "W") {
      std::string key, type, value;
      in >> key >> type >> value;
      auto k = unescape(key);
      auto v = parseJournalValue(type, value);
      if (pending) {
        // a write that never returned while the process went on cannot be; count it in doubt
        r.inFlight[pending->key].push_back(pending->value);
      }
      pending.reset();
      // A write whose key or value cannot be read is still counted, but leaves nothing pending, so
      // its D is skipped.
      if (k && v) pending = Write{*k, *v};
      ++r.writes;
    } else if (tag == "D") {
      if (!pending) continue;
      // Inside a batch, D shows only that the setter returned; the value waits for the commit.
      if (depth > 0) batch.push_back(*pending);
      else landed(*pending);
      pending.reset();
    } else if (tag == "B") {
      ++depth;
    } else if (tag == "C") {
      // Only the outermost C commits: B B C C takes depth through 1, 2, 1, 0. A C without a B is
      // ignored. Writes land in order, so the last value for a key wins.
      if (depth > 0 && --depth == 0) {
        for (auto& w : batch) landed(w);
        batch.clear();
        ++r.batchesCommitted;
      }
    }
  }
  // The end of the text counts as the end of the last process; after a clean finish nothing is
  // pending or open, so this adds no doubt.
  endProcess();
  return r;
}

}  // namespace app
