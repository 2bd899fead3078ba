// Opening web and store links: the desktop's opener, and a recorder for tests.
//
// Only http, https and market links open; anything else (file:, javascript:, a bare word, text
// with spaces or control characters) is refused with a log line. Both log "LINK: <url>" for a
// link they open.
#pragma once

#include <string>
#include <vector>

#include "engine/services/Services.h"

namespace bv {

// true for an http://, https:// or market:// link with something after the scheme and no
// spaces or control characters
bool isOpenableLink(const std::string& url);
// the line every opener logs for a link it refuses
void logRefusedLink(Log* log, const std::string& url);

// Starts the desktop's opener with the URL as its one argument (no shell), without waiting for
// it; the opener is never left behind as a zombie.
class SystemLinkOpener final : public LinkOpener {
 public:
  explicit SystemLinkOpener(Log* log, std::string program = "xdg-open")
      : log_(log), program_(std::move(program)) {}
  void open(const std::string& url) override;

 private:
  Log* log_;
  std::string program_;
};

class LinkRecorder final : public LinkOpener {
 public:
  explicit LinkRecorder(Log* log = nullptr) : log_(log) {}
  void open(const std::string& url) override;
  // links opened, in order
  const std::vector<std::string>& links() const { return links_; }
  // links asked for and refused
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  Log* log_;
  std::vector<std::string> links_, refused_;
};

}  // namespace bv
