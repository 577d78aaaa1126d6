#pragma once

// A program a test runs in a process of its own, which never outlives the test: it leads a
// process group of its own that the owner kills when it is destroyed (a failed assertion, an
// exception), and the kernel kills it when the test process dies first (a crash, a signal, a
// timeout's SIGKILL).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

namespace test_support {

// Where the child's standard streams go. Standard input is /dev/null unless a terminal is given.
struct Streams {
  // A file standard output is written to; empty: a pipe the owner reads (readLine, readAll).
  std::string out;
  std::string err = "/dev/null";
  // Standard error into the same pipe as standard output (with `out` empty), in the order written.
  bool errToOut = false;
  // A pseudo-terminal's device: the child runs in a session of its own with it as its
  // controlling terminal and as all three standard streams (out and err are not used).
  std::string terminal;
};

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts argv[0] with argv. The kernel's kill on the parent's death follows the thread that
  // started the child: start it from the test's own thread, not from a worker that ends first.
  explicit ChildProcess(const std::vector<std::string>& argv, const Streams& streams = {}) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int out[2] = {-1, -1};
    if (streams.terminal.empty() && streams.out.empty() && pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to exec: the test process may have threads.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);  // the test died before the line above
      if (!streams.terminal.empty()) {
        setsid();
        const int tty = open(streams.terminal.c_str(), O_RDWR);
        if (tty < 0) _exit(127);
        ioctl(tty, TIOCSCTTY, 0);
        for (int fd = 0; fd <= 2; ++fd) dup2(tty, fd);
      } else {
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int to = streams.out.empty() ? out[1] : open(streams.out.c_str(), O_WRONLY);
        const int err =
            streams.errToOut && streams.out.empty() ? out[1] : open(streams.err.c_str(), O_WRONLY);
        if (in < 0 || to < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(to, 1);
        dup2(err, 2);
      }
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ > 0 && streams.terminal.empty()) setpgid(pid_, pid_);  // whichever runs first
    if (out[1] >= 0) close(out[1]);
    if (pid_ > 0) {
      out_ = out[0];
    } else if (out[0] >= 0) {
      close(out[0]);
    }
  }

  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      // The group goes while its leader is at least a zombie, so its id is still ours.
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The next line of standard output (its newline kept); nullopt at its end or after `timeout`.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
      const std::size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffered_.substr(0, end + 1);
        buffered_.erase(0, end + 1);
        return line;
      }
      if (!fill(until)) return std::nullopt;
    }
  }

  // Standard output to its end (the child closed it), or what came within `timeout`.
  std::string readAll(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (fill(until)) {
    }
    return std::exchange(buffered_, {});
  }

  // Sends `signal` to the child alone (not its group).
  void signal(int signal) {
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
  }

  // The exit code once the child has ended (128 + the signal when a signal ended it); nullopt
  // when it still runs after `timeout`. Whatever it left in its group is killed.
  std::optional<int> exitCode(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    const auto until = Clock::now() + timeout;
    for (;;) {
      siginfo_t info{};
      // Seen without reaping it, so the group can still be named by its id below.
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid_)
        break;
      if (Clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  // Asks the child to stop with `signal` and waits up to `grace` for it; killed after that.
  std::optional<int> stop(int signal, std::chrono::milliseconds grace) {
    if (pid_ <= 0 || reaped_) return status_;
    this->signal(signal);
    if (std::optional<int> code = exitCode(grace)) return code;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    exitCode(std::chrono::seconds(10));
    return std::nullopt;
  }

 private:
  // Reads what standard output has; false at its end or once `until` has passed.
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
  bool reaped_ = false;
  std::optional<int> status_;
  std::string buffered_;
};

}  // namespace test_support
