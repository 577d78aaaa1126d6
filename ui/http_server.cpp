#include "ui/http_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ddhost::ui {

struct HttpServer::Impl {
  httplib::Server server;
  std::thread serving;
  std::atomic<bool> done = false;
};

HttpServer::HttpServer(Handler handle) : impl_(std::make_unique<Impl>()) {
  httplib::Server& server = impl_->server;
  server.set_payload_max_length(kMaxBody);
  server.set_read_timeout(10);
  server.set_default_headers(
      {{"Cache-Control", "no-store"},
       {"X-Content-Type-Options", "nosniff"},
       {"X-Frame-Options", "DENY"},
       {"Content-Security-Policy",
        "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'"}});
  const auto handler = [handle = std::move(handle)](const httplib::Request& in,
                                                    httplib::Response& out) {
    Request request;
    request.method = in.method;
    request.path = in.path;
    for (const auto& [key, value] : in.params) request.query.emplace(key, value);
    request.body = in.body;
    request.host = in.get_header_value("Host");
    request.origin = in.get_header_value("Origin");
    request.contentType = in.get_header_value("Content-Type");
    const Response response = handle(request);
    out.status = response.status;
    out.set_content(response.body, response.contentType.c_str());
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
}

HttpServer::~HttpServer() {
  stop();
}

bool HttpServer::bind(const std::string& address, int port) {
  if (port == 0) {
    port_ = impl_->server.bind_to_any_port(address);
    return port_ > 0;
  }
  port_ = port;
  return impl_->server.bind_to_port(address, port);
}

void HttpServer::start() {
  if (impl_->serving.joinable()) return;
  impl_->serving = std::thread([this] {
    impl_->server.listen_after_bind();
    impl_->done = true;
  });
  // The server's stop is lost until it has begun to listen, and its socket with it (a page
  // closed as soon as it opened): so it has begun when start returns.
  while (!impl_->server.is_running() && !impl_->done)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::stop() {
  if (!impl_->serving.joinable()) return;
  impl_->server.stop();
  impl_->serving.join();
}

}  // namespace ddhost::ui
