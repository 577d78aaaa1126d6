#pragma once

// A subscriber as the plant's historian would be: a client of its own on the test's broker,
// which keeps every message it receives.

#include <mosquitto.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bus_test {

struct Received {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retained = false;
};

class Subscriber {
 public:
  // Connected and subscribed to `filter` with QoS 1 when ready() is true.
  Subscriber(int port, const std::string& filter) {
    mosquitto_lib_init();
    client_ = mosquitto_new(nullptr, true, this);
    mosquitto_message_callback_set(client_, &Subscriber::onMessage);
    mosquitto_subscribe_callback_set(client_, &Subscriber::onSubscribe);
    if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return;
    mosquitto_loop_start(client_);
    mosquitto_subscribe(client_, nullptr, filter.c_str(), 1);
    std::unique_lock lock(mutex_);
    ready_ = changed_.wait_for(lock, std::chrono::seconds(10), [&] { return subscribed_; });
  }
  ~Subscriber() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
    mosquitto_lib_cleanup();
  }
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  bool ready() const { return ready_; }

  // The first message on `topic` received so far or within `timeout`.
  std::optional<Received> waitFor(const std::string& topic, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Received> found;
    changed_.wait_for(lock, timeout, [&] {
      for (const Received& message : received_)
        if (message.topic == topic) found = message;
      return found.has_value();
    });
    return found;
  }

  // The messages on `topic`, in the order received, once there are `count` of them or after
  // `timeout`.
  std::vector<Received> waitForCount(const std::string& topic, std::size_t count,
                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::vector<Received> found;
    changed_.wait_for(lock, timeout, [&] {
      found.clear();
      for (const Received& message : received_)
        if (message.topic == topic) found.push_back(message);
      return found.size() >= count;
    });
    return found;
  }

  std::vector<Received> all() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  static void onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto& me = *static_cast<Subscriber*>(self);
    {
      std::lock_guard lock(me.mutex_);
      me.received_.push_back({message->topic,
                              std::string(static_cast<const char*>(message->payload),
                                          static_cast<std::size_t>(message->payloadlen)),
                              message->qos, message->retain});
    }
    me.changed_.notify_all();
  }
  static void onSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto& me = *static_cast<Subscriber*>(self);
    {
      std::lock_guard lock(me.mutex_);
      me.subscribed_ = true;
    }
    me.changed_.notify_all();
  }

  mosquitto* client_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  bool subscribed_ = false;
  bool ready_ = false;
};

}  // namespace bus_test
