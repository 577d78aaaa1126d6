#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bus/broker_url.h"
#include "bus/publisher.h"

// The publisher on an MQTT broker: QoS 1, each topic's last message retained, so that a
// subscriber that comes late still sees every device's last readings and alert at once.
namespace bus {

struct MqttOptions {
  // Messages waiting for the broker. When the queue is full the oldest readings go first (later
  // readings supersede them); alerts go only when nothing but alerts waits.
  std::size_t queueLimit = 1000;
  // Messages handed to the client library and not yet acknowledged by the broker.
  int inflightLimit = 20;
  int keepAliveSeconds = 30;
  // The wait between reconnection attempts, doubled from the first to the last.
  int reconnectMinSeconds = 1;
  int reconnectMaxSeconds = 30;
  // The client's id at the broker; empty: one the library makes up.
  std::string clientId;
  // On destruction (a poller stopping), how long what waits may still take to reach a connected
  // broker; with none connected nothing is waited for.
  std::chrono::milliseconds stopGrace{2000};
};

struct PublisherStats {
  std::uint64_t accepted = 0;   // messages given to publish*()
  std::uint64_t delivered = 0;  // acknowledged by the broker
  std::uint64_t dropped = 0;    // pushed out of the full queue, or refused by the library
  std::size_t waiting = 0;      // in the queue or in flight now
  bool connected = false;
  std::string problem;  // why the broker refused the last connection or dropped it; "" when none
};

// One line for a person: "delivered 120, waiting 3, dropped 2 (the queue was full or a message
// refused); not connected: Connection Refused: not authorised."
std::string describe(const PublisherStats& stats);

class MqttPublisher final : public Publisher {
 public:
  // Starts connecting in the background and returns at once: messages wait in the queue until
  // the broker answers, and reconnections follow when it goes away. Throws std::runtime_error
  // when the client library cannot be started at all.
  explicit MqttPublisher(BrokerUrl url, MqttOptions options = {});
  ~MqttPublisher() override;
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  void publishReadings(const std::string& tag, const nlohmann::json& payload) override;
  void publishAlert(const std::string& tag, const nlohmann::json& payload) override;

  PublisherStats stats() const;
  // Waits until every message accepted so far is acknowledged or dropped; false after `timeout`.
  // Messages accepted meanwhile are waited for too.
  bool flush(std::chrono::milliseconds timeout);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bus
