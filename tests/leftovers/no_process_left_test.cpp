// Runs after every other test of the suite: no process a test started is still there. Ours are
// the ddhost of this build tree and the programs the browser test points into its own directory
// of this tree (chromedriver's log, the browser's profile); other build trees on the machine are
// not looked at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Process {
  pid_t pid;
  std::string command;
};

std::string canonical(const std::string& path) {
  std::error_code ec;
  const fs::path found = fs::weakly_canonical(path, ec);
  return ec ? path : found.string();
}

std::vector<std::string> arguments(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  return args;
}

pid_t parentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command's name in parentheses may hold anything; the fields after it do not.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// This check and whatever runs it (ctest, a shell) are not leftovers.
std::set<pid_t> ourselvesAndAncestors() {
  std::set<pid_t> chain;
  for (pid_t pid = getpid(); pid > 1 && chain.insert(pid).second;) pid = parentOf(pid);
  return chain;
}

std::vector<Process> leftovers() {
  const std::string ddhost = canonical(TARN_DDHOST);
  const std::string browserDir = canonical(TARN_BROWSER_DIR) + "/";
  const std::set<pid_t> skip = ourselvesAndAncestors();
  std::vector<Process> found;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (skip.contains(pid)) continue;
    const std::vector<std::string> args = arguments(pid);
    if (args.empty()) continue;  // gone meanwhile, a zombie, or a kernel thread
    std::error_code linkError;
    std::string exe = fs::read_symlink(entry.path() / "exe", linkError).string();
    if (exe.ends_with(" (deleted)")) exe.resize(exe.size() - 10);  // rebuilt since it started
    bool ours = exe == ddhost || canonical(args[0]) == ddhost;
    for (const std::string& arg : args) ours = ours || arg.find(browserDir) != std::string::npos;
    if (!ours) continue;
    std::string command;
    for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
    found.push_back({pid, command});
  }
  return found;
}

TEST(Suite, NoProcessOfOursIsLeft) {
  // A process killed with its test may take a moment to go (a sanitized one writes its report).
  std::vector<Process> left = leftovers();
  for (int i = 0; i < 100 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    left = leftovers();
  }
  for (const Process& p : left)
    ADD_FAILURE() << "left running by a test: pid " << p.pid << " (parent " << parentOf(p.pid)
                  << "): " << p.command;
}

}  // namespace
