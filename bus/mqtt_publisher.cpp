#include "bus/mqtt_publisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "bus/topics.h"

namespace bus {
namespace {

constexpr int kQos = 1;
constexpr bool kRetain = true;

enum class Kind { readings, alert };

struct Message {
  Kind kind;
  std::string topic;
  std::string payload;
};

std::string deviceIdOf(const nlohmann::json& payload) {
  if (!payload.is_object()) return "";
  const auto id = payload.find("deviceId");
  return id != payload.end() && id->is_string() ? id->get<std::string>() : "";
}

}  // namespace

// The client library's loop thread runs the callbacks; one worker of ours hands the queue to
// the library, so that messages leave in order and no caller ever waits on the network.
struct MqttPublisher::Impl {
  BrokerUrl url;
  MqttOptions options;
  mosquitto* client = nullptr;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Message> queue;
  int inflight = 0;
  bool connected = false;
  // The library's loop retries a connection once its socket was opened, but not an attempt
  // that failed before (a broker down when the poller starts): those are retried by us.
  bool retryOurs = false;
  bool stopping = false;
  PublisherStats counts;
  std::thread worker;

  void accept(Kind kind, const std::string& tag, const nlohmann::json& payload);
  void send();

  static void onConnect(mosquitto*, void* self, int rc);
  static void onDisconnect(mosquitto*, void* self, int rc);
  static void onPublish(mosquitto*, void* self, int mid);
};

void MqttPublisher::Impl::accept(Kind kind, const std::string& tag, const nlohmann::json& payload) {
  const std::string level = topicLevel(tag, deviceIdOf(payload));
  // A device's text in another encoding must not stop the poller: such bytes go as U+FFFD, since
  // MQTT carries the JSON as UTF-8.
  Message message{
      kind,
      kind == Kind::readings ? readingsTopic(url.prefix, level) : alertsTopic(url.prefix, level),
      payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  {
    std::lock_guard lock(mutex);
    ++counts.accepted;
    if (queue.size() >= std::max<std::size_t>(options.queueLimit, 1)) {
      const auto readings = std::find_if(queue.begin(), queue.end(), [](const Message& waiting) {
        return waiting.kind == Kind::readings;
      });
      queue.erase(readings != queue.end() ? readings : queue.begin());
      ++counts.dropped;
    }
    queue.push_back(std::move(message));
  }
  wake.notify_all();
}

void MqttPublisher::Impl::send() {
  std::unique_lock lock(mutex);
  std::chrono::seconds retry{std::max(options.reconnectMinSeconds, 1)};
  for (;;) {
    const bool due = wake.wait_for(lock, retry, [&] {
      return stopping || (connected && inflight < options.inflightLimit && !queue.empty());
    });
    if (stopping) return;
    if (!due) {
      if (retryOurs) {
        lock.unlock();
        const int rc = mosquitto_reconnect_async(client);
        lock.lock();
        retryOurs = rc != MOSQ_ERR_SUCCESS;
        retry = std::min(retry * 2, std::chrono::seconds(std::max(options.reconnectMaxSeconds, 1)));
      }
      continue;
    }
    Message message = std::move(queue.front());
    queue.pop_front();
    ++inflight;
    lock.unlock();
    int mid = 0;
    const int rc = mosquitto_publish(client, &mid, message.topic.c_str(),
                                     static_cast<int>(message.payload.size()),
                                     message.payload.data(), kQos, kRetain);
    lock.lock();
    // Without a connection the library keeps the message and sends it on reconnecting; any
    // other failure is the message's own (its size, its topic) and sending it again would too.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN) {
      --inflight;
      ++counts.dropped;
      counts.problem =
          std::string("a message to ") + message.topic + " was refused: " + mosquitto_strerror(rc);
      wake.notify_all();
    }
  }
}

void MqttPublisher::Impl::onConnect(mosquitto*, void* self, int rc) {
  Impl& impl = *static_cast<Impl*>(self);
  {
    std::lock_guard lock(impl.mutex);
    impl.connected = rc == 0;
    impl.counts.problem = rc == 0 ? std::string() : mosquitto_connack_string(rc);
  }
  impl.wake.notify_all();
}

void MqttPublisher::Impl::onDisconnect(mosquitto*, void* self, int rc) {
  Impl& impl = *static_cast<Impl*>(self);
  std::lock_guard lock(impl.mutex);
  impl.connected = false;
  // A refusal in the broker's answer says more than the closed connection that follows it.
  if (rc != 0 && !impl.stopping && impl.counts.problem.empty())
    impl.counts.problem = std::string("the broker connection was lost: ") + mosquitto_strerror(rc);
}

void MqttPublisher::Impl::onPublish(mosquitto*, void* self, int) {
  Impl& impl = *static_cast<Impl*>(self);
  {
    std::lock_guard lock(impl.mutex);
    impl.inflight = std::max(impl.inflight - 1, 0);
    ++impl.counts.delivered;
  }
  impl.wake.notify_all();
}

MqttPublisher::MqttPublisher(BrokerUrl url, MqttOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.url = std::move(url);
  impl.options = std::move(options);
  mosquitto_lib_init();
  impl.client = mosquitto_new(
      impl.options.clientId.empty() ? nullptr : impl.options.clientId.c_str(), true, &impl);
  if (!impl.client) {
    mosquitto_lib_cleanup();
    throw std::runtime_error("cannot create an MQTT client");
  }
  mosquitto_connect_callback_set(impl.client, &Impl::onConnect);
  mosquitto_disconnect_callback_set(impl.client, &Impl::onDisconnect);
  mosquitto_publish_callback_set(impl.client, &Impl::onPublish);
  mosquitto_reconnect_delay_set(impl.client,
                                static_cast<unsigned>(impl.options.reconnectMinSeconds),
                                static_cast<unsigned>(impl.options.reconnectMaxSeconds), true);
  // A broker that is down now is no failure: it is tried again until it answers.
  const int rc = mosquitto_connect_async(impl.client, impl.url.host.c_str(), impl.url.port,
                                         impl.options.keepAliveSeconds);
  impl.retryOurs = rc != MOSQ_ERR_SUCCESS;
  if (rc != MOSQ_ERR_SUCCESS)
    impl.counts.problem =
        std::string("cannot reach ") + describe(impl.url) + ": " + mosquitto_strerror(rc);
  if (mosquitto_loop_start(impl.client) != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(impl.client);
    mosquitto_lib_cleanup();
    throw std::runtime_error("cannot start the MQTT client's thread");
  }
  impl.worker = std::thread([&impl] { impl.send(); });
}

MqttPublisher::~MqttPublisher() {
  Impl& impl = *impl_;
  if (stats().connected) flush(impl.options.stopGrace);
  {
    std::lock_guard lock(impl.mutex);
    impl.stopping = true;
  }
  impl.wake.notify_all();
  impl.worker.join();
  mosquitto_disconnect(impl.client);
  mosquitto_loop_stop(impl.client, false);
  mosquitto_destroy(impl.client);
  mosquitto_lib_cleanup();
}

void MqttPublisher::publishReadings(const std::string& tag, const nlohmann::json& payload) {
  impl_->accept(Kind::readings, tag, payload);
}

void MqttPublisher::publishAlert(const std::string& tag, const nlohmann::json& payload) {
  impl_->accept(Kind::alert, tag, payload);
}

PublisherStats MqttPublisher::stats() const {
  std::lock_guard lock(impl_->mutex);
  PublisherStats out = impl_->counts;
  out.waiting = impl_->queue.size() + static_cast<std::size_t>(impl_->inflight);
  out.connected = impl_->connected;
  return out;
}

std::string describe(const PublisherStats& stats) {
  std::string text = "delivered " + std::to_string(stats.delivered) + ", waiting " +
                     std::to_string(stats.waiting) + ", dropped " + std::to_string(stats.dropped);
  if (stats.dropped > 0) text += " (the queue was full or a message refused)";
  text += stats.connected ? "; connected" : "; not connected";
  if (!stats.problem.empty()) text += ": " + stats.problem;
  return text;
}

bool MqttPublisher::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  return impl_->wake.wait_for(lock, timeout,
                              [&] { return impl_->queue.empty() && impl_->inflight == 0; });
}

}  // namespace bus
