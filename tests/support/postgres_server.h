#pragma once

// A throw-away PostgreSQL cluster for a test: made by initdb in a temporary directory, served by
// Debian's postgres listening only on a Unix socket in that directory (no TCP), stopped and
// removed in the destructor. PostgreSQL refuses to run as root, so a test running as root runs
// the server as the `postgres` user (else `nobody`) and hands the directory to it.

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {

class PostgresServer {
 public:
  PostgresServer() {
    const std::string bin = serverDir();
    if (bin.empty()) {
      problem_ =
          "no PostgreSQL server in /usr/lib/postgresql/*/bin (Debian's postgresql package; "
          "scripts/setup.sh test installs it)";
      return;
    }
    char pattern[] = "/tmp/ddhost-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
      problem_ = "cannot make a temporary directory";
      return;
    }
    dir_ = pattern;
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (!user) user = getpwnam("nobody");
      if (!user) {
        problem_ = "running as root and there is no postgres or nobody user to run PostgreSQL as";
        return;
      }
      if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
        problem_ = "cannot hand " + dir_ + " to " + user->pw_name;
        return;
      }
      prefix = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
                "--regid=" + std::to_string(user->pw_gid), "--clear-groups",
                // The change of user clears the kill on the test's death; set it again.
                "--pdeathsig=KILL", "--"};
    }
    chmod(dir_.c_str(), 0700);
    const std::string data = dir_ + "/data";
    std::vector<std::string> initdb = prefix;
    for (const std::string& arg :
         {bin + "/initdb", std::string("-D"), data, std::string("-A"), std::string("trust"),
          std::string("-U"), std::string("postgres"), std::string("--no-sync"), std::string("-E"),
          std::string("UTF8"), std::string("--locale=C")})
      initdb.push_back(arg);
    ChildProcess made(initdb, quiet());
    if (made.exitCode(std::chrono::seconds(120)).value_or(-1) != 0) {
      problem_ = "initdb failed in " + dir_;
      return;
    }
    std::vector<std::string> serve = prefix;
    for (const std::string& arg :
         {bin + "/postgres", std::string("-D"), data, std::string("-k"), dir_, std::string("-h"),
          std::string(""), std::string("-c"), std::string("fsync=off"), std::string("-c"),
          std::string("max_connections=50")})
      serve.push_back(arg);
    server_.emplace(serve, quiet());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(dir_ + "/.s.PGSQL.5432") &&
           std::chrono::steady_clock::now() < until) {
      if (server_->exitCode(std::chrono::milliseconds(50))) break;
    }
    // The socket appears before the server takes connections; a moment more for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!std::filesystem::exists(dir_ + "/.s.PGSQL.5432")) problem_ = "postgres did not start";
  }

  ~PostgresServer() {
    // SIGINT: the fast shutdown, which ends the connections still open.
    if (server_) server_->stop(SIGINT, std::chrono::seconds(20));
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Why the server is not there; empty when it runs.
  const std::string& problem() const { return problem_; }
  const std::string& socketDir() const { return dir_; }

  // The libpq URI of a database of the cluster, as `user`.
  std::string uri(const std::string& database = "postgres",
                  const std::string& user = "postgres") const {
    return "postgresql:///" + database + "?host=" + dir_ + "&user=" + user;
  }

 private:
  // Debian's server binaries, of the newest version installed; "" when there are none.
  static std::string serverDir() {
    std::string newest;
    int version = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
      const std::string name = entry.path().filename().string();
      const int number = std::atoi(name.c_str());
      if (number > version && std::filesystem::exists(entry.path() / "bin" / "postgres")) {
        version = number;
        newest = (entry.path() / "bin").string();
      }
    }
    return newest;
  }

  static Streams quiet() {
    Streams streams;
    streams.out = "/dev/null";
    return streams;
  }

  std::string dir_;
  std::string problem_;
  std::optional<ChildProcess> server_;
};

}  // namespace test_support
