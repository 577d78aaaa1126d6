#pragma once

// Debian's MQTT broker in a process of its own for the bus tests: configured by a file in a
// temporary directory, listening on loopback only, without persistence, and stopped (killed
// after a grace) when the test ends. Stopping and starting again keeps its port, so that a
// publisher sees the same broker go away and come back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace test_support {

// Where Debian installs the broker (the test set-up installs it).
inline constexpr const char* kMosquitto = "/usr/sbin/mosquitto";

class MosquittoBroker {
 public:
  // On `port` (0: a port that is free now); `anonymous`: whether a client without a user name
  // is let in (no user name is set up, so false refuses every client).
  explicit MosquittoBroker(int port = 0, bool anonymous = true)
      : port_(port ? port : freePort()), anonymous_(anonymous) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mosquitto_XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    start();
  }
  ~MosquittoBroker() {
    stop();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  int port() const { return port_; }
  // Accepting connections (false: it did not come up; its log says why).
  bool ready() const { return ready_; }
  std::string log() const {
    std::ifstream in(dir_ / "broker.log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void start() {
    if (process_ || dir_.empty()) return;
    const std::filesystem::path config = dir_ / "mosquitto.conf";
    std::ofstream(config) << "listener " << port_ << " 127.0.0.1\n"
                          << "allow_anonymous " << (anonymous_ ? "true" : "false") << "\n"
                          << "persistence false\n";
    // The broker logs to standard error.
    std::ofstream(dir_ / "broker.log", std::ios::app).flush();
    Streams streams;
    streams.out = "/dev/null";
    streams.err = (dir_ / "broker.log").string();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kMosquitto, "-c", config.string()}, streams);
    ready_ = waitUntilListening();
  }

  void stop() {
    if (!process_) return;
    process_->stop(SIGTERM, std::chrono::seconds(5));
    process_.reset();
    ready_ = false;
  }

 private:
  static int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
    close(fd);
    return port;
  }

  bool accepts() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
  }

  bool waitUntilListening() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (process_->exitCode(std::chrono::milliseconds(0))) return false;
      if (accepts()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  int port_;
  bool anonymous_;
  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

}  // namespace test_support
