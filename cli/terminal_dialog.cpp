#include "cli/terminal_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>

#include "connection/errors.h"

namespace ddhost {
namespace {

// Ctrl-C reaches the dialog through a flag and a pipe that wakes a waiting poll; a signal
// handler can do no more.
std::atomic<bool> cancelPending{false};
std::atomic<int> wakeFd{-1};

void onDialogInterrupt(int) {
  cancelPending = true;
  const int fd = wakeFd.load();
  if (fd >= 0) {
    const char byte = 'c';
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

int wakePipe[2] = {-1, -1};
struct sigaction savedAction {};

void drain(int fd) {
  char buffer[64];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

// Echo off for a secret entry while it lives (when the input is a terminal).
class NoEcho {
 public:
  NoEcho(int fd, bool on) : fd_(fd) {
    if (!on || ::tcgetattr(fd, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(fd, TCSANOW, &quiet) == 0;
  }
  ~NoEcho() {
    if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  bool active() const { return active_; }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

std::string header(const std::string& method, const std::string& text) {
  return method + ": " + text + "\n";
}

}  // namespace

TerminalDialog::TerminalDialog(int input, std::ostream& out) : input_(input), out_(out) {
  cancelPending = false;
  if (::pipe(wakePipe) == 0) {
    for (int fd : wakePipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    wakeFd = wakePipe[1];
  }
  struct sigaction action {};
  action.sa_handler = onDialogInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &savedAction);
}

TerminalDialog::~TerminalDialog() {
  ::sigaction(SIGINT, &savedAction, nullptr);
  wakeFd = -1;
  for (int& fd : wakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TerminalDialog::takeCancel() {
  if (!cancelPending.exchange(false)) return false;
  if (wakePipe[0] >= 0) drain(wakePipe[0]);
  return true;
}

TerminalDialog::Read TerminalDialog::readLine(std::string& line, bool secret) {
  line.clear();
  if (takeCancel()) return Read::Cancelled;
  NoEcho quiet(input_, secret);
  for (;;) {
    pollfd fds[2] = {{input_, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    if (::poll(fds, wakePipe[0] >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "reading the terminal");
    }
    if (takeCancel()) return Read::Cancelled;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char c = 0;
    const ssize_t n = ::read(input_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Read::Closed;
    if (c == '\n') {
      if (quiet.active()) out_ << "\n";
      return Read::Line;
    }
    if (c != '\r') line += c;
  }
}

std::optional<std::string> TerminalDialog::answer(const std::string& ask, bool secret) {
  if (closed_) {
    out_ << ask << "(no input: cancelled)\n";
    return std::nullopt;
  }
  out_ << ask << std::flush;
  std::string line;
  switch (readLine(line, secret)) {
    case Read::Line:
      return line;
    case Read::Cancelled:
      out_ << "^C cancelled\n";
      return std::nullopt;
    case Read::Closed:
      closed_ = true;
      out_ << "\n(end of input: cancelled)\n";
      return std::nullopt;
  }
  return std::nullopt;
}

bool TerminalDialog::acknowledge(const std::string& method, const std::string& prompt) {
  out_ << header(method, prompt);
  return answer("  Enter acknowledges, Ctrl-C cancels: ").has_value();
}

std::optional<int> TerminalDialog::choose(const std::string& method, const std::string& prompt,
                                          const std::vector<std::string>& options) {
  out_ << header(method, prompt);
  for (std::size_t i = 0; i < options.size(); ++i)
    out_ << "  " << i + 1 << ") " << options[i] << "\n";
  const std::string ask = "  choice (1-" + std::to_string(options.size()) + "): ";
  for (;;) {
    const std::optional<std::string> typed = answer(ask);
    if (!typed) return std::nullopt;
    if (std::optional<int> picked = optionNamed(*typed, options)) return picked;
    out_ << "  \"" << *typed << "\" is none of the options; enter its number or its text\n";
  }
}

std::optional<Entered> TerminalDialog::enter(const std::string& method,
                                             const ValueQuestion& question) {
  out_ << header(method, question.prompt);
  std::string about = question.subject;
  if (!question.current.empty()) about += (about.empty() ? "now " : ", now ") + question.current;
  if (!question.accepts.empty()) about += (about.empty() ? "" : "; ") + question.accepts;
  if (!about.empty()) out_ << "  " << about << "\n";
  const std::string ask = question.secret ? "  value (not shown): " : "  value: ";
  for (;;) {
    const std::optional<std::string> typed = answer(ask, question.secret);
    if (!typed) return std::nullopt;
    try {
      return Entered{*typed, question.read(*typed)};
    } catch (const connection::InputError& e) {
      out_ << "  " << e.what() << "\n";
    }
  }
}

bool TerminalDialog::wait(const std::string& method, int seconds, const std::string& text) {
  out_ << method << ": " << text << "  (" << seconds << " s)\n" << std::flush;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(seconds, 0));
  for (;;) {
    if (takeCancel()) {
      out_ << "^C cancelled\n";
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    pollfd wake{wakePipe[0], POLLIN, 0};
    ::poll(&wake, wakePipe[0] >= 0 ? 1 : 0, static_cast<int>(left.count()));
  }
}

void TerminalDialog::show(const std::string& method, const std::string& text) {
  out_ << header(method, text) << std::flush;
}

}  // namespace ddhost
