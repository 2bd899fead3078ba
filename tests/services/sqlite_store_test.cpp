/*
 * Runs SqliteStore against real files in a temporary directory and checks what survives closing,
 * nested batches, killed processes, damaged files and concurrent use. Most tests write through one
 * store, let it go out of scope and open a second one on the same path, so the second reading
 * comes from disk and not from the first object. The crash tests fork a child that writes and
 * reports progress over a pipe; the parent kills it at a known point and opens the file it left.
 * The shared log is part of the contract: several tests require it to stay empty, others look for
 * a particular message in it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/services/SqliteStore.h"
#include "tests/services/TempDir.h"

namespace fs = std::filesystem;
using bv::SqliteStore;
using bv::StoredValue;

namespace {

// Stricter than == for floats: comparing bytes tells -0.0f from 0.0f, which == calls equal, while
// two NaNs count as the same although == calls them different. The index check has to come first,
// because std::get<float>(b) throws when b holds another type.
bool sameValue(const StoredValue& a, const StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return (std::isnan(*fa) && std::isnan(fb)) || std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

// Picks the typed setter from the alternative the value holds, so one table of mixed values can be
// written in a loop. Strings take the final else; a new alternative in StoredValue would land
// there too and needs a branch of its own.
void put(SqliteStore& s, const std::string& key, const StoredValue& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>)
          s.setBool(key, x);
        else if constexpr (std::is_same_v<T, int>)
          s.setInt(key, x);
        else if constexpr (std::is_same_v<T, float>)
          s.setFloat(key, x);
        else
          s.setString(key, x);
      },
      v);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The generator is seeded by the caller, so the same n and seed give the same bytes on each run
// and a failure can be repeated. Each output is cut down to its low byte.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = char(rng());
  return s;
}

// runs `body` in a child process that reports through the returned pipe's read end
struct Child {
  pid_t pid = -1;
  int reports = -1;
};
// The child works on its own copy of the parent's memory, so nothing the body changes in captured
// variables comes back; the pipe is the way to report. The caller owns the result: it has to reap
// the pid and close the read end.
Child spawn(const std::function<void(int fd)>& body) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    // _exit skips exit handlers and static destructors, which belong to the parent's test run and
    // must not run a second time in the child.
    _exit(0);
  }
  // The parent has to drop its own write end. While it stayed open, nextReport would block after
  // the child's death and not see the end of the pipe.
  close(fds[1]);
  return {pid, fds[0]};
}

// An int is far below PIPE_BUF, so it goes into the pipe whole or not at all. The write blocks
// when the pipe is full, which bounds how far a child can run ahead of its reader.
void report(int fd, int value) {
  if (write(fd, &value, sizeof value) != sizeof value) _exit(3);
}

// the next report, or nullopt once the child's end is closed
std::optional<int> nextReport(int fd) {
  int value = 0;
  size_t got = 0;
  // read may deliver fewer bytes than asked for, so the int is put together across calls. The end
  // of the pipe and a read error both give nullopt, and a partly read value is dropped.
  while (got < sizeof value) {
    ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
    if (n <= 0) return std::nullopt;
    got += size_t(n);
  }
  return value;
}

// SIGKILL can't be caught, so the child's store gets no chance to run its destructor or commit.
// Waiting makes sure the process is gone, and its file locks with it, before the file is opened
// again. The read end stays open for the caller to drain and close. A failed ASSERT returns from
// this helper only, not from the test.
void killAndReap(const Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  waitpid(c.pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
}

class StoreTest : public ::testing::Test {
 protected:
  bvtest::TempDir dir;
  bv::Log log{false};
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string file = dir.file("settings.db");
};

TEST_F(StoreTest, AbsentKeysReadDefaultsAndReadingWritesNothing) {
  {
    SqliteStore s(file, &log);
    ASSERT_TRUE(s.isPersistent());
    EXPECT_FALSE(s.getBool("missing"));
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_FALSE(s.get("missing"));
    EXPECT_TRUE(s.all().empty());
  }
  // Opened after the first store has closed, so a row created by one of the reads above would show
  // up here.
  SqliteStore again(file, &log);
  EXPECT_TRUE(again.all().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, EveryTypeKeepsItsValueAcrossReopen) {
  // Edge values for each type: both ends of int, floats that text or decimal storage could easily
  // lose, and a string with a zero byte inside, given with its length so that it isn't cut at "a".
  const std::vector<std::pair<std::string, StoredValue>> rows = {
      {"bool.true", true},
      {"bool.false", false},
      {"int.zero", 0},
      {"int.negative", -1},
      {"int.max", INT_MAX},
      {"int.min", INT_MIN},
      {"float.tenth", 0.1f},
      {"float.negative-zero", -0.0f},
      {"float.tiny", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.infinity", -std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string.empty", std::string()},
      {"string.text", std::string("Level 3 \xe2\x9c\xbf done")},
      {"string.nul", std::string("a\0b", 3)},
      {"string.long", std::string(200000, 'q')},
  };
  {
    SqliteStore s(file, &log);
    for (auto& [k, v] : rows) put(s, k, v);
  }
  SqliteStore s(file, &log);
  for (auto& [k, v] : rows) {
    auto got = s.get(k);
    ASSERT_TRUE(got) << k;
    EXPECT_TRUE(sameValue(*got, v)) << k;
  }
  auto listed = s.all();
  // The loop above proves that each row is there; the equal count proves that nothing else is.
  ASSERT_EQ(listed.size(), rows.size());
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                             [](auto& a, auto& b) { return a.first < b.first; }));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, LaterWriteReplacesValueAndType) {
  SqliteStore s(file, &log);
  s.setInt("k", 5);
  s.setString("k", "five");
  EXPECT_TRUE(sameValue(*s.get("k"), StoredValue(std::string("five"))));
  s.setBool("k", true);
  // One key is one row: 5, then "five", then true replace each other, type included, and leave a
  // single entry.
  ASSERT_EQ(s.all().size(), 1u);
  EXPECT_TRUE(sameValue(s.all()[0].second, StoredValue(true)));
  EXPECT_TRUE(s.remove("k"));
  // remove tells whether there was something to remove, so the second call returns false.
  EXPECT_FALSE(s.remove("k"));
  EXPECT_EQ(s.getInt("k"), 0);
}

TEST_F(StoreTest, ReadingAnotherTypeConverts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    StoredValue stored;
    bool asBool;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // Floats go to int by dropping the fraction (-2.9 gives -2) and stop at the int limits (1e20
  // gives INT_MAX). 16777217 is 2^24 + 1, one more than a float can hold exactly, so it reads as
  // 16777216. Text counts as a number only as a whole: " 3.75 " passes with its spaces, "12abc"
  // gives 0 and not 12.
  const Row rows[] = {
      {true, true, 1, 1.0f, "true"},
      {false, false, 0, 0.0f, "false"},
      {0, false, 0, 0.0f, "0"},
      {-7, true, -7, -7.0f, "-7"},
      {16777217, true, 16777217, 16777216.0f, "16777217"},
      {2.9f, true, 2, 2.9f, "2.9"},
      {-2.9f, true, -2, -2.9f, "-2.9"},
      {0.25f, true, 0, 0.25f, "0.25"},
      {1e20f, true, INT_MAX, 1e20f, "1e+20"},
      {-1e20f, true, INT_MIN, -1e20f, "-1e+20"},
      {nan, false, 0, nan, "nan"},
      {std::string("42"), true, 42, 42.0f, "42"},
      {std::string(" 3.75 "), true, 3, 3.75f, " 3.75 "},
      {std::string("+8"), true, 8, 8.0f, "+8"},
      {std::string("-0.5"), true, 0, -0.5f, "-0.5"},
      {std::string("0"), false, 0, 0.0f, "0"},
      {std::string("true"), true, 1, 1.0f, "true"},
      {std::string("false"), false, 0, 0.0f, "false"},
      {std::string("abc"), false, 0, 0.0f, "abc"},
      {std::string("12abc"), false, 0, 0.0f, "12abc"},
      {std::string(""), false, 0, 0.0f, ""},
      {std::string("99999999999"), true, INT_MAX, 99999999999.0f, "99999999999"},
  };
  SqliteStore s(file, &log);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    std::string key = "row" + std::to_string(i);
    put(s, key, r.stored);
    EXPECT_EQ(s.getBool(key), r.asBool) << key;
    EXPECT_EQ(s.getInt(key), r.asInt) << key;
    // NaN is unequal to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(r.asFloat))
      EXPECT_TRUE(std::isnan(s.getFloat(key))) << key;
    else
      EXPECT_EQ(s.getFloat(key), r.asFloat) << key;
    EXPECT_EQ(s.getString(key), r.asString) << key;
  }
}

TEST_F(StoreTest, KeysWithQuotesAndSqlAreJustKeys) {
  // "a" stands beside "a\0b" on purpose: a store that cut keys at the zero byte would merge the
  // two and the count would drop by one.
  const std::vector<std::string> keys = {
      "'; DROP TABLE settings; --",
      "\"quoted\"",
      "it's",
      "%_*?",
      "key with spaces",
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
      "",
      std::string("a\0b", 3),
      "a",
      "Makeup_Ad_1_1') OR 1=1 --",
  };
  {
    SqliteStore s(file, &log);
    // Starting at 100 keeps each value distinct and away from 0, the default for an absent key, so
    // a failed lookup can't pass for a hit.
    for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], int(i) + 100);
  }
  SqliteStore s(file, &log);
  EXPECT_EQ(s.all().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.getInt(keys[i]), int(i) + 100) << i;
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, NestedBatchLandsOnlyAtTheOutermostCommit) {
  SqliteStore writer(file, &log);
  // A second connection to the same file sees committed data only, which makes it the witness for
  // when the batch lands.
  SqliteStore reader(file, &log);
  writer.beginBatch();
  writer.setInt("a", 1);
  writer.beginBatch();
  writer.setInt("b", 2);
  // Depth goes 1, 2 and back to 1 here. The inner commit only counts down; the one that brings the
  // depth to 0 makes both a and b visible to the reader.
  writer.commitBatch();
  EXPECT_EQ(writer.batchDepth(), 1);
  EXPECT_EQ(writer.getInt("b"), 2);  // the writer reads its own batch
  EXPECT_FALSE(reader.get("a"));
  EXPECT_FALSE(reader.get("b"));
  writer.commitBatch();
  EXPECT_EQ(reader.getInt("a"), 1);
  EXPECT_EQ(reader.getInt("b"), 2);

  writer.commitBatch();  // one too many: refused, nothing breaks
  EXPECT_TRUE(log.contains("commitBatch without beginBatch"));
  // Visible to the reader at once, which shows that the refused commit left no batch open and no
  // negative depth behind.
  writer.setInt("c", 3);
  EXPECT_EQ(reader.getInt("c"), 3);
}

TEST_F(StoreTest, ClosingInsideABatchKeepsIt) {
  {
    SqliteStore s(file, &log);
    s.beginBatch();
    s.setString("kept", "yes");
  }
  EXPECT_TRUE(log.contains("closed inside a batch"));
  EXPECT_EQ(SqliteStore(file, &log).getString("kept"), "yes");
}

TEST_F(StoreTest, ProcessKilledInsideABatchLeavesNoneOfIt) {
  // enough data to overflow the page cache, so part of the open batch reaches the WAL file
  // before the kill
  constexpr int kKeys = 20000;
  // The store is opened inside the child because an SQLite connection must not be carried across a
  // fork.
  Child c = spawn([&](int fd) {
    SqliteStore s(file, nullptr);
    s.setString("before", "landed");
    s.beginBatch();
    for (int i = 0; i < kKeys; ++i)
      s.setString("batch." + std::to_string(i), std::string(200, 'x'));
    // Sent after the last write, so the parent kills the child with the whole batch written but
    // not committed. pause() then holds the batch open; returning would destroy the store, and
    // closing keeps a batch.
    report(fd, kKeys);
    pause();
  });
  ASSERT_EQ(nextReport(c.reports), kKeys);
  killAndReap(c);
  close(c.reports);

  SqliteStore s(file, &log);
  EXPECT_TRUE(s.movedAsideTo().empty());
  EXPECT_EQ(s.getString("before"), "landed");
  EXPECT_FALSE(s.get("batch.0"));
  EXPECT_FALSE(s.get("batch." + std::to_string(kKeys - 1)));
  EXPECT_EQ(s.all().size(), 1u);
}

TEST_F(StoreTest, ProcessKilledWhileWritingKeepsEveryCompletedWrite) {
  // small and large counts: the large ones run through several WAL checkpoints
  for (int killAfter : {1, 150, 3000}) {
    SCOPED_TRACE(killAfter);
    std::string path = dir.file("killed-" + std::to_string(killAfter) + ".db");
    // Number i is reported only after setInt has returned, so each number the parent reads stands
    // for a completed write. The loop has no end; the kill stops it.
    Child c = spawn([&](int fd) {
      SqliteStore s(path, nullptr);
      for (int i = 0;; ++i) {
        s.setInt("k" + std::to_string(i), i);
        report(fd, i);
      }
    });
    int last = -1;
    // Reports count from 0, so last + 1 is the number of writes known to be complete: killAfter
    // 150 waits for report 149.
    while (last + 1 < killAfter) {
      auto r = nextReport(c.reports);
      ASSERT_TRUE(r);
      last = *r;
    }
    killAndReap(c);
    while (auto r = nextReport(c.reports)) last = *r;  // reports still in the pipe
    close(c.reports);

    SqliteStore s(path, &log);
    EXPECT_TRUE(s.movedAsideTo().empty());
    int missing = 0;
    // get is asked as well because k0 holds 0, which getInt would also return if the key were
    // missing.
    for (int i = 0; i <= last; ++i)
      if (s.getInt("k" + std::to_string(i)) != i || !s.get("k" + std::to_string(i))) ++missing;
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported writes";
    // Not an exact match: the child may have finished a write and been killed before its report
    // went out.
    EXPECT_GE(s.all().size(), size_t(last + 1));
  }
}

// a real database with enough pages that cutting it in half loses table pages
void makeDatabaseFile(const std::string& path) {
  SqliteStore s(path, nullptr);
  // One batch turns 3000 writes into a single commit. The store closes when the function returns,
  // before the caller damages the file.
  s.beginBatch();
  for (int i = 0; i < 3000; ++i) s.setString("key." + std::to_string(i), std::string(50, 'v'));
  s.commitBatch();
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Row rows[] = {
      {"random bytes", [](auto& p) { writeFile(p, randomBytes(8192, 1)); }},
      {"a few random bytes", [](auto& p) { writeFile(p, randomBytes(37, 2)); }},
      {"truncated database",
       [](auto& p) {
         makeDatabaseFile(p);
         // The front half stays, so the file still starts like a database and the damage shows
         // only further in.
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"database with pages overwritten",
       [](auto& p) {
         makeDatabaseFile(p);
         std::string bytes = readFile(p);
         std::string noise = randomBytes(bytes.size() / 2, 3);
         // Swaps the middle half for noise and keeps the length: in a file of 100000 bytes, 50000
         // are replaced from offset 25000 on. The file header at the start stays intact.
         bytes.replace(bytes.size() / 4, noise.size(), noise);
         writeFile(p, bytes);
       }},
      {"a directory",
       [](auto& p) {
         fs::create_directory(p);
         writeFile(p + "/inside.txt", "kept");
       }},
      {"another program's database",
       [](auto& p) {
         // A healthy database whose settings table has different columns. SQLite opens it without
         // complaint, so the store has to notice the table's shape and must not write into it.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(
             sqlite3_exec(db, "CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A folder for each row, so that ".corrupt-1" is free every time and the expected name holds.
    bvtest::TempDir here;
    std::string path = here.file("settings.db");
    r.make(path);
    bool wasDirectory = fs::is_directory(path);
    // Taken before the store touches the path, to compare with the file set aside. A directory has
    // no bytes to read, so the file inside it is checked instead.
    std::string before = wasDirectory ? "" : readFile(path);

    log.clear();
    std::string aside = path + ".corrupt-1";
    {
      SqliteStore s(path, &log);
      EXPECT_TRUE(s.isPersistent());
      EXPECT_EQ(s.movedAsideTo(), aside);
      EXPECT_TRUE(s.all().empty());
      s.setInt("fresh", 7);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("[" + path + "]"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("[" + aside + "]"), std::string::npos) << log.lines()[0];
    if (wasDirectory)
      EXPECT_EQ(readFile(aside + "/inside.txt"), "kept");
    else
      EXPECT_TRUE(readFile(aside) == before) << "the culprit is kept as it was";

    // The replacement has to be an ordinary database: it opens again without another move and
    // still has the value.
    SqliteStore reopened(path, &log);
    EXPECT_TRUE(reopened.movedAsideTo().empty());
    EXPECT_EQ(reopened.getInt("fresh"), 7);
  }
}

TEST_F(StoreTest, SecondCorruptFileGetsTheNextFreeName) {
  writeFile(file, randomBytes(4096, 4));
  // The temporary store is destroyed at the end of the statement, so its file is closed before the
  // next line overwrites it.
  EXPECT_EQ(SqliteStore(file, &log).movedAsideTo(), file + ".corrupt-1");
  writeFile(file, randomBytes(4096, 5));
  writeFile(file + "-wal", randomBytes(4096, 6));
  EXPECT_EQ(SqliteStore(file, &log).movedAsideTo(), file + ".corrupt-2");
  EXPECT_TRUE(fs::exists(file + ".corrupt-1"));
  EXPECT_TRUE(fs::exists(file + ".corrupt-2-wal")) << "its WAL moves with it";
}

TEST_F(StoreTest, EmptyFileIsAFreshStoreNotACorruptOne) {
  // SQLite takes a file of zero length as a new, empty database, so there is nothing to move aside
  // or log.
  writeFile(file, "");
  SqliteStore s(file, &log);
  EXPECT_TRUE(s.movedAsideTo().empty());
  s.setBool("b", true);
  EXPECT_TRUE(s.getBool("b"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, MissingParentFoldersAreCreated) {
  std::string deep = dir.file("a/b/c/settings.db");
  {
    SqliteStore s(deep, &log);
    EXPECT_TRUE(s.isPersistent());
    s.setFloat("AdScale", 1.0f);
  }
  EXPECT_EQ(SqliteStore(deep, &log).getFloat("AdScale"), 1.0f);
}

TEST_F(StoreTest, UnusableLocationKeepsSettingsInMemoryForTheSession) {
  writeFile(dir.file("plain-file"), "x");
  // The first path treats an ordinary file as a folder, so neither the parent folder nor the
  // database can be created there.
  for (std::string path : {dir.file("plain-file/settings.db"), std::string()}) {
    SCOPED_TRACE(path);
    log.clear();
    SqliteStore s(path, &log);
    EXPECT_FALSE(s.isPersistent());
    EXPECT_TRUE(log.contains("kept in memory only"));
    s.setInt("k", 4);
    EXPECT_EQ(s.getInt("k"), 4);
  }
  // The file that was in the way must not be replaced or moved to make room.
  EXPECT_EQ(readFile(dir.file("plain-file")), "x");
}

TEST_F(StoreTest, StoresOnOneFileSeeEachOther) {
  // Held by pointer so that it can be closed in the middle of the test while second stays open.
  auto first = std::make_unique<SqliteStore>(file, &log);
  SqliteStore second(file, &log);
  first->setInt("from.first", 1);
  second.setInt("from.second", 2);
  EXPECT_EQ(second.getInt("from.first"), 1);
  EXPECT_EQ(first->getInt("from.second"), 2);
  first.reset();  // the other connection keeps working when one closes
  second.setInt("after", 3);
  EXPECT_EQ(SqliteStore(file, &log).getInt("after"), 3);
}

TEST_F(StoreTest, StoresOpenedAndWrittenFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 4, kKeys = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      SqliteStore s(file, &log);
      for (int i = 0; i < kKeys; ++i) {
        // Batches of 50: they open at i = 0, 50 and 100 and commit at 49, 99 and 149. kKeys has to
        // stay a multiple of 50, or the last batch would still be open when the store closes, and
        // that is logged.
        if (i % 50 == 0) s.beginBatch();
        s.setInt("t" + std::to_string(t) + "." + std::to_string(i), i);
        if (i % 50 == 49) s.commitBatch();
      }
    });
  for (auto& th : threads) th.join();
  SqliteStore s(file, &log);
  EXPECT_EQ(s.all().size(), size_t(kThreads * kKeys));
  EXPECT_EQ(s.getInt("t3.149"), 149);
  // The message is evaluated only when the check fails, so lines()[0] isn't reached with an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST(StoreDefaultPath, FollowsTheUsersDataFolder) {
  struct Row {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values all
  // fall back to .local/share under HOME.
  const Row rows[] = {
      {"/data/xdg", "/home/kid", "/data/xdg/bloomveil/settings.db"},
      {nullptr, "/home/kid", "/home/kid/.local/share/bloomveil/settings.db"},
      {"", "/home/kid", "/home/kid/.local/share/bloomveil/settings.db"},
      {"relative/xdg", "/home/kid", "/home/kid/.local/share/bloomveil/settings.db"},
  };
  // Copies the value, because the pointer from getenv may not outlive the setenv calls below.
  // nullopt keeps "unset" apart from "set but empty".
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Row& r : rows) {
    restore("XDG_DATA_HOME", r.xdg ? std::optional<std::string>(r.xdg) : std::nullopt);
    setenv("HOME", r.home, 1);
    EXPECT_EQ(SqliteStore::defaultPath(), r.expected) << (r.xdg ? r.xdg : "(unset)");
  }
  // The environment belongs to the whole process, so later tests would see the changes. The loop
  // uses EXPECT and not ASSERT, so a failed row still gets here.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
