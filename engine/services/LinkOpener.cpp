/*
 * Checks links by scheme and characters, then either starts an external program with them or
 * records them. The system opener forks twice: the middle process exits at once and is reaped
 * here, while its child runs the program. A close-on-exec pipe carries the child's exec error
 * back, so open waits for the start of the program but not for its end.
 */
#include "engine/services/LinkOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv {

bool isOpenableLink(const std::string& url) {
  static const char* const schemes[] = {"http://", "https://", "market://"};
  for (const char* scheme : schemes) {
    size_t n = std::strlen(scheme);
    if (url.size() <= n || strncasecmp(url.c_str(), scheme, n) != 0) continue;
    for (unsigned char c : url)
      if (c <= 0x20 || c == 0x7f) return false;
    return true;
  }
  return false;
}

void logRefusedLink(Log* log, const std::string& url) {
  if (log)
    log->printf("LINK: refused [%s]: only http, https and market links are opened", url.c_str());
}

void SystemLinkOpener::open(const std::string& url) {
  if (!isOpenableLink(url)) {
    logRefusedLink(log_, url);
    return;
  }
  if (log_) log_->printf("LINK: %s", url.c_str());

  // everything the children need is made before forking: they only call fork, exec and _exit
  std::string program = program_, argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // the opener reports a failed exec through this pipe; a successful exec closes it
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (log_) log_->printf("LINK: cannot start %s (%s)", program_.c_str(), std::strerror(errno));
    if (devNull >= 0) close(devNull);
    return;
  }

  pid_t middle = fork();
  if (middle == 0) {
    // the middle process leaves at once, so the opener is adopted by init and never waited for
    pid_t opener = fork();
    if (opener == 0) {
      close(report[0]);
      // dup2 clears close-on-exec on the copy, so stdin stays open across the exec.
      if (devNull >= 0) dup2(devNull, STDIN_FILENO);
      // A session of its own detaches the program from the caller's terminal.
      setsid();
      execvp(argv[0], argv);
      // Saved at once, before another call can change errno.
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    _exit(opener < 0 ? 1 : 0);
  }
  // The parent must drop its write end, or the read below would never see end of file.
  close(report[1]);
  if (devNull >= 0) close(devNull);
  if (middle < 0) {
    if (log_) log_->printf("LINK: cannot start %s (%s)", program_.c_str(), std::strerror(errno));
    close(report[0]);
    return;
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  // Blocks until the exec succeeds (end of file, n = 0) or fails (n is the size of an int).
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == sizeof err && log_)
    log_->printf("LINK: cannot start %s (%s)", program_.c_str(), std::strerror(err));
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    if (log_) log_->printf("LINK: cannot start %s (no process)", program_.c_str());
}

void LinkRecorder::open(const std::string& url) {
  if (!isOpenableLink(url)) {
    logRefusedLink(log_, url);
    refused_.push_back(url);
    return;
  }
  if (log_) log_->printf("LINK: %s", url.c_str());
  links_.push_back(url);
}

}  // namespace bv
