#pragma once

// `ddhost serve` in its own process for tests that talk HART-IP to it on loopback.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern char** environ;

namespace ddhost_test {

// `ddhost serve` in its own process, on a free port of loopback; stopped with Ctrl-C (killed when
// it does not stop within 5 s).
class Served {
 public:
  Served() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {TARN_DDHOST, "serve", "--port", "0", "--quiet", nullptr};
    if (posix_spawn(&pid_, TARN_DDHOST, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    lines_ = fdopen(out[0], "r");
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    pollfd announced{out[0], POLLIN, 0};
    char line[512] = {};
    if (pid_ == 0 || poll(&announced, 1, 60000) <= 0 || !fgets(line, sizeof line, lines_)) return;
    const std::string first(line);
    const std::size_t at = first.find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::stoi(first.substr(at + 10));
  }
  ~Served() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) != pid_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(pid_, &status, WNOHANG) == 0) kill(pid_, SIGKILL), waitpid(pid_, &status, 0);
    }
    if (lines_) fclose(lines_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = 0;
  FILE* lines_ = nullptr;
  int port_ = 0;
};

}  // namespace ddhost_test
