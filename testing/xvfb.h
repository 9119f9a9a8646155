// Test support: a virtual X server (Xvfb) on a display of its own choice for
// the life of the object; not ready when Xvfb is not installed or did not
// start. A test without one skips, unless VERGOL_REQUIRE_XVFB is set (as
// .ci/run sets it): then it fails.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vtest {

// True where the X11 tests must run.
inline bool XvfbRequired() {
  const char* v = std::getenv("VERGOL_REQUIRE_XVFB");
  return v && *v && std::string_view(v) != "0";
}

class Xvfb {
 public:
  // SCREEN: width x height x depth of screen 0.
  explicit Xvfb(const char* screen = "640x480x24") {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    // The server picks a free display and writes its number to the pipe, so
    // concurrent test runs never share or race for one.
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The server goes with the test, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // Without -noreset the server resets when its last client leaves and
      // refuses connections meanwhile.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen, "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // The display's name (":N"); empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace vtest

// Ends the test when SERVER did not start: a skip, or a failure where the
// X11 tests must run.
#define VTEST_NEED_XVFB(server)                                                                              \
  do {                                                                                                       \
    if ((server).name().empty()) {                                                                           \
      if (vtest::XvfbRequired()) GTEST_FAIL() << "Xvfb is required (VERGOL_REQUIRE_XVFB) but did not start"; \
      GTEST_SKIP() << "Xvfb is not installed";                                                               \
    }                                                                                                        \
  } while (0)
