#include "ui/http_server.h"

#include <httplib.h>

namespace ddhost::ui {

struct HttpServer::Impl {
  httplib::Server server;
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

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& address, int port) {
  if (port == 0) {
    port_ = impl_->server.bind_to_any_port(address);
    return port_ > 0;
  }
  port_ = port;
  return impl_->server.bind_to_port(address, port);
}

void HttpServer::run() {
  impl_->server.listen_after_bind();
}

void HttpServer::stop() {
  impl_->server.stop();
}

}  // namespace ddhost::ui
