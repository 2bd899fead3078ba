/*
 * Checks which links may be opened and how an accepted one reaches the opener program. The fixture
 * puts a small shell script in the opener's place; it writes its arguments to a file in the test's
 * own folder, and calls() polls that folder, since the script may finish after open() has
 * returned. Results are thus read from two places, the recorded calls and the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/services/LinkOpener.h"
#include "tests/services/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(LinkOpener, OpensOnlyWebAndStoreLinks) {
  struct Row {
    std::string url;
    bool openable;
  };
  // The last row gives its length, 22, because a plain literal would end at the zero byte and
  // leave a link that is openable.
  const Row rows[] = {
      {"https://play.google.com/store/apps/details?id=com.example.game", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/PRIVACY", true},
      {"market://details?id=com.example.game", true},
      {"https://example.com/?q=$(touch${IFS}x);`id`|&", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {std::string("https://example.com/\0x", 22), false},
  };
  for (const Row& r : rows) EXPECT_EQ(bv::isOpenableLink(r.url), r.openable) << r.url;
}

class SystemLinkOpenerTest : public ::testing::Test {
 protected:
  // The script names its file after its process id ($$), so calls don't overwrite each other, and
  // writes the argument count first, then one argument per line.
  SystemLinkOpenerTest() {
    // records its arguments, one file per call, made whole with a rename
    std::ofstream(opener)
        << "#!/bin/sh\n"
        << "out=\"" << dir.path() << "/call.$$\"\n"
        << "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    // The stream above was a temporary and is closed by now; a file still open for writing could
    // not be executed.
    chmod(opener.c_str(), 0755);
  }

  // the calls the opener received, waiting for `count` of them to finish writing
  std::vector<std::string> calls(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> out;
    while (std::chrono::steady_clock::now() < deadline) {
      out.clear();
      for (auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename();
        // Skips the script itself and files not yet renamed, which may be half written.
        if (name.rfind("call.", 0) == 0 && name.find(".tmp") == std::string::npos) {
          std::ifstream in(e.path());
          out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
      }
      if (out.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After 20 seconds this may hold fewer than `count`, so callers check the size. The order is
    // the directory's, not that of the calls.
    return out;
  }

  bvtest::TempDir dir;
  std::string opener = dir.file("opener");
  bv::Log log{false};
};

TEST_F(SystemLinkOpenerTest, HandsTheUrlOverAsOneArgumentWithoutAShell) {
  // Exists only if a shell ran one of the touch commands in the link. ${IFS} stands for the space,
  // as a link with a real one is refused.
  std::string pwned = dir.file("pwned");
  std::string url =
      "https://example.com/?q=$(touch${IFS}" + pwned + ");`touch${IFS}" + pwned + "`&a='b'\"c\"|d";
  bv::SystemLinkOpener links(&log, opener);
  links.open(url);

  // -1 with ECHILD means no child at all; one still running would give 0.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child left to reap";
  EXPECT_EQ(errno, ECHILD);
  auto got = calls(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"LINK: " + url});
}

TEST_F(SystemLinkOpenerTest, RefusedLinksStartNothing) {
  bv::SystemLinkOpener links(&log, opener);
  links.open("file:///etc/passwd");
  // An accepted link after the refused one gives calls() something to wait for; the single call
  // found must be this one.
  links.open("https://example.com/after");
  auto got = calls(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "1\nhttps://example.com/after\n");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("refused [file:///etc/passwd]"), std::string::npos);
}

TEST_F(SystemLinkOpenerTest, MissingOpenerIsLogged) {
  bv::SystemLinkOpener links(&log, dir.file("no-such-opener"));
  links.open("https://example.com");
  EXPECT_TRUE(log.contains("LINK: https://example.com"));
  EXPECT_TRUE(log.contains("cannot start " + dir.file("no-such-opener")));
}

TEST(LinkRecorder, KeepsOpenedAndRefusedLinksInOrder) {
  bv::Log log(false);
  bv::LinkRecorder links(&log);
  links.open("https://example.com/rate");
  links.open("javascript:void(0)");
  links.open("market://details?id=x");
  EXPECT_EQ(links.links(),
            (std::vector<std::string>{"https://example.com/rate", "market://details?id=x"}));
  EXPECT_EQ(links.refused(), std::vector<std::string>{"javascript:void(0)"});
  EXPECT_TRUE(log.contains("LINK: market://details?id=x"));
}

}  // namespace
