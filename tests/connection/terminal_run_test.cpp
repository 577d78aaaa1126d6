// `ddhost run` at a terminal: the loop test driven through a pseudo-terminal as a person would
// drive it, with a bad entry asked again and Ctrl-C as the cancel that aborts the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// ddhost in its own session with a pseudo-terminal as its controlling terminal.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& args)
      : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)), process_(start(master_, args)) {}
  ~Terminal() {
    process_.reset();  // killed, with its session, before its terminal goes
    if (master_ >= 0) close(master_);
  }

  // Reads until the output since the last expectation holds `text`; false after 60 s.
  bool expect(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen_.find(text, from_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd fds{master_, POLLIN, 0};
      if (poll(&fds, 1, 200) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    from_ = seen_.find(text, from_) + text.size();
    return true;
  }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit code, once the process has ended (-1 when it did not within 60 s).
  int exitCode() {
    for (int i = 0; process_ && i < 600; ++i) {
      char buffer[512];
      pollfd fds{master_, POLLIN, 0};
      for (ssize_t n = 0; poll(&fds, 1, 0) > 0 && (n = read(master_, buffer, sizeof buffer)) > 0;)
        seen_.append(buffer, static_cast<std::size_t>(n));
      if (std::optional<int> code = process_->exitCode(std::chrono::milliseconds(100)))
        return *code;
    }
    return -1;
  }
  const std::string& seen() const { return seen_; }

 private:
  static std::unique_ptr<test_support::ChildProcess> start(int master,
                                                           const std::vector<std::string>& args) {
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return nullptr;
    return std::make_unique<test_support::ChildProcess>(
        args, test_support::Streams{"", "", ptsname(master)});
  }

  int master_ = -1;
  std::unique_ptr<test_support::ChildProcess> process_;
  std::string seen_;
  std::size_t from_ = 0;
};

TEST(TerminalRun, LoopTestWithABadEntryAndCtrlC) {
  Terminal t({TARN_DDHOST, "run", "loop_test", "--device", "sim"});
  ASSERT_TRUE(t.expect("WARN-Loop should be removed from automatic control")) << t.seen();
  ASSERT_TRUE(t.expect("Enter acknowledges")) << t.seen();
  t.type("\n");
  ASSERT_TRUE(t.expect("choice (1-4): ")) << t.seen();
  t.type("Other\n");
  ASSERT_TRUE(t.expect("value: ")) << t.seen();
  t.type("many\n");
  ASSERT_TRUE(t.expect("\"many\"")) << t.seen();  // the refusal, then the question again
  ASSERT_TRUE(t.expect("value: ")) << t.seen();
  t.type("12.5\n");
  ASSERT_TRUE(t.expect("sent command 40")) << t.seen();
  ASSERT_TRUE(t.expect("Fld dev output is fixed at 12.50 mA")) << t.seen();
  t.type("\n");
  ASSERT_TRUE(t.expect("choice (1-4): ")) << t.seen();
  t.type("\x03");  // Ctrl-C: the person's cancel
  ASSERT_TRUE(t.expect("cancelled")) << t.seen();
  ASSERT_TRUE(t.expect("abort method leave_fixed_current_mode runs")) << t.seen();
  ASSERT_TRUE(t.expect("NOTE-Loop may be returned to automatic control")) << t.seen();
  t.type("\n");
  EXPECT_EQ(t.exitCode(), 3) << t.seen();
  EXPECT_NE(t.seen().find("aborted: cancelled by the user"), std::string::npos) << t.seen();
}

}  // namespace
