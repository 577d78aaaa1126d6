#pragma once

// ddhost in a process of its own that never outlives the test: it leads a process group of its
// own that is stopped when the owner goes (Ctrl-C, then a kill), and the kernel kills it when
// the test process dies first.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ddhost_test {

class DdhostProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // `ddhost ARGS...`; its standard output and standard error go to one pipe the owner reads.
  explicit DdhostProcess(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TARN_DDHOST};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls until exec: the test process may have threads.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      setpgid(0, 0);
      const int in = open("/dev/null", O_RDONLY);
      if (in < 0) _exit(127);
      dup2(in, 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    close(out[1]);
    out_ = out[0];
  }

  ~DdhostProcess() {
    stop();
    if (out_ >= 0) close(out_);
  }
  DdhostProcess(const DdhostProcess&) = delete;
  DdhostProcess& operator=(const DdhostProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // The next line it printed, without its newline; nothing at the end of its output or when no
  // line came within `timeout`.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
      const std::size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      if (!fill(until)) return std::nullopt;
    }
  }

  // Everything it prints until it ends, or until `timeout`.
  std::string readAll(std::chrono::milliseconds timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    while (fill(until)) {
    }
    return std::exchange(buffered_, {});
  }

  // Its exit code once it ended on its own within `timeout` (128 + a signal's number).
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    while (!code_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        kill(-pid_, SIGKILL);  // whatever it left in its group
        break;
      }
      if (Clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return code_;
  }

  // Ctrl-C, as a person stops it; killed when it has not ended within 5 s.
  std::optional<int> stop() {
    if (pid_ <= 0 || code_) return code_;
    kill(pid_, SIGINT);
    if (wait(std::chrono::seconds(5))) return code_;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    code_ = 128 + SIGKILL;
    return std::nullopt;
  }

 private:
  bool fill(Clock::time_point until) {
    if (out_ < 0) return false;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{out_, POLLIN, 0};
      const int polled = poll(&ready, 1, static_cast<int>(left));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buffered_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::optional<int> code_;
  std::string buffered_;
};

// `ddhost serve --pty` with the options given: the simulated transmitter on a line of
// pseudo-terminals, and the paths of the line's other taps it announces.
class ServedLine {
 public:
  explicit ServedLine(std::vector<std::string> options) : process_(arguments(std::move(options))) {
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    std::optional<std::string> line = process_.readLine(std::chrono::seconds(60));
    announcement_ = line.value_or("");
    const std::string marker = "its other taps:";
    const std::size_t at = announcement_.find(marker);
    if (at == std::string::npos) return;
    std::string rest = announcement_.substr(at + marker.size());
    rest = rest.substr(0, rest.find(';'));
    for (std::size_t start = rest.find('/'); start != std::string::npos;) {
      const std::size_t end = rest.find(' ', start);
      paths_.push_back(rest.substr(start, end - start));
      start = end == std::string::npos ? end : rest.find('/', end);
    }
  }

  const std::vector<std::string>& paths() const { return paths_; }
  // "serial:PATH" of the n-th tap.
  std::string url(std::size_t tap) const { return "serial:" + paths_.at(tap); }
  const std::string& announcement() const { return announcement_; }

 private:
  static std::vector<std::string> arguments(std::vector<std::string> options) {
    options.insert(options.begin(), {"serve", "--pty", "--quiet"});
    return options;
  }

  DdhostProcess process_;
  std::string announcement_;
  std::vector<std::string> paths_;
};

}  // namespace ddhost_test
