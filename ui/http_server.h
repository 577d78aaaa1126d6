#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/service.h"

namespace ddhost::ui {

// What answers every request of a page: a device's service or the plant's.
using Handler = std::function<Response(const Request&)>;

// The page's HTTP server: every request goes to the handler; bodies beyond kMaxBody are
// refused before they are read in full.
class HttpServer {
 public:
  explicit HttpServer(Handler handler);
  ~HttpServer();

  // Binds the address and port (0: any free port); false when it cannot.
  bool bind(const std::string& address, int port);
  int port() const { return port_; }
  // Serves on a thread of its own from start() to stop() (or destruction), after bind().
  void start();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace ddhost::ui
