#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bus/mqtt_publisher.h"
#include "tests/bus/subscriber.h"
#include "tests/support/mosquitto_broker.h"

namespace {

using namespace std::chrono_literals;
using bus_test::Received;
using bus_test::Subscriber;
using nlohmann::json;
using test_support::MosquittoBroker;

constexpr auto kWait = 20s;

json readings(const std::string& tag, const std::string& value) {
  return {{"tag", tag},
          {"deviceId", "3A0012"},
          {"at", "2026-12-13T10:00:00Z"},
          {"readings",
           {{{"name", "manu_meas_value_main"},
             {"label", "Turbidity"},
             {"value", value},
             {"unit", "FNU"}}}}};
}

json alert(const std::string& tag, const std::string& state) {
  return {{"tag", tag},
          {"deviceId", "3A0012"},
          {"at", "2026-12-13T10:00:05Z"},
          {"alert", "Primary variable out of limits"},
          {"state", state}};
}

bus::BrokerUrl urlOf(const MosquittoBroker& broker, const std::string& prefix = "works") {
  return bus::parseBrokerUrl("mqtt://127.0.0.1:" + std::to_string(broker.port()) +
                             "?prefix=" + prefix);
}

// Reconnection attempts every second, so that a broker coming up is found soon.
bus::MqttOptions quickRetries() {
  bus::MqttOptions options;
  options.reconnectMinSeconds = 1;
  options.reconnectMaxSeconds = 1;
  return options;
}

TEST(MqttPublisher, ASubscriberReceivesReadingsAndAlertsAndALateOneTheLastState) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  Subscriber early(broker.port(), "works/#");
  ASSERT_TRUE(early.ready());

  bus::MqttPublisher publisher(urlOf(broker));
  publisher.publishReadings("TURB-101", readings("TURB-101", "1.25"));
  publisher.publishAlert("TURB-101", alert("TURB-101", "raised"));
  publisher.publishReadings("TURB-101", readings("TURB-101", "1.50"));
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;

  const std::optional<Received> got = early.waitFor("works/TURB-101/alerts", kWait);
  ASSERT_TRUE(got);
  EXPECT_EQ(json::parse(got->payload), alert("TURB-101", "raised"));
  EXPECT_EQ(got->qos, 1);
  // Both readings, in the order published.
  std::vector<json> seen;
  for (const Received& message : early.waitForCount("works/TURB-101/readings", 2, kWait))
    seen.push_back(json::parse(message.payload));
  EXPECT_EQ(seen, (std::vector<json>{readings("TURB-101", "1.25"), readings("TURB-101", "1.50")}));

  Subscriber late(broker.port(), "works/#");
  ASSERT_TRUE(late.ready());
  const std::optional<Received> last = late.waitFor("works/TURB-101/readings", kWait);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->retained);
  EXPECT_EQ(json::parse(last->payload), readings("TURB-101", "1.50"));
  EXPECT_TRUE(late.waitFor("works/TURB-101/alerts", kWait));

  const bus::PublisherStats stats = publisher.stats();
  EXPECT_EQ(stats.accepted, 3u);
  EXPECT_EQ(stats.delivered, 3u);
  EXPECT_EQ(stats.dropped, 0u);
  EXPECT_TRUE(stats.connected);
}

TEST(MqttPublisher, AnEmptyOrUnsafeTagStillGivesEachDeviceItsOwnTopic) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  bus::MqttPublisher publisher(urlOf(broker, "plant/line1"));
  publisher.publishReadings("   ", readings("", "2.0"));
  publisher.publishReadings("A/B+C", readings("A/B+C", "3.0"));
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;

  Subscriber late(broker.port(), "plant/line1/#");
  ASSERT_TRUE(late.ready());
  EXPECT_TRUE(late.waitFor("plant/line1/3A0012/readings", kWait));
  EXPECT_TRUE(late.waitFor("plant/line1/A_B_C/readings", kWait));
}

// Texts in another encoding, and a payload without a device id where the tag is empty.
TEST(MqttPublisher, APayloadAsItComesIsSentNotThrown) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  bus::MqttPublisher publisher(urlOf(broker));
  json latin1 = readings("TURB-101", "21.5");
  latin1["readings"][0]["unit"] =
      "\xb0"
      "C";
  publisher.publishReadings("TURB-101", latin1);
  publisher.publishAlert("", json{{"deviceId", 42}, {"alert", "x"}});
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;

  Subscriber late(broker.port(), "works/#");
  ASSERT_TRUE(late.ready());
  const std::optional<Received> got = late.waitFor("works/TURB-101/readings", kWait);
  ASSERT_TRUE(got);
  EXPECT_EQ(json::parse(got->payload)["readings"][0]["unit"],
            "\ufffd"
            "C");
  EXPECT_TRUE(late.waitFor("works/unknown/alerts", kWait));
}

TEST(MqttPublisher, MessagesWaitForABrokerThatComesUpLater) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  broker.stop();

  bus::MqttPublisher publisher(urlOf(broker), quickRetries());
  for (const char* tag : {"TURB-101", "TURB-102", "TURB-103"})
    publisher.publishReadings(tag, readings(tag, "0.9"));
  publisher.publishAlert("TURB-102", alert("TURB-102", "raised"));
  EXPECT_FALSE(publisher.stats().connected);
  EXPECT_EQ(publisher.stats().waiting, 4u);

  broker.start();
  ASSERT_TRUE(broker.ready()) << broker.log();
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;
  Subscriber late(broker.port(), "works/#");
  ASSERT_TRUE(late.ready());
  for (const char* topic : {"works/TURB-101/readings", "works/TURB-102/readings",
                            "works/TURB-103/readings", "works/TURB-102/alerts"})
    EXPECT_TRUE(late.waitFor(topic, kWait)) << topic;
  EXPECT_EQ(publisher.stats().delivered, 4u);
}

TEST(MqttPublisher, AFullQueueDropsTheOldestReadingsAndKeepsAlerts) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  broker.stop();

  bus::MqttOptions options = quickRetries();
  options.queueLimit = 3;
  bus::MqttPublisher publisher(urlOf(broker), options);
  publisher.publishAlert("A1", alert("A1", "raised"));
  for (const char* tag : {"R1", "R2", "R3", "R4"})
    publisher.publishReadings(tag, readings(tag, "1"));
  bus::PublisherStats stats = publisher.stats();
  EXPECT_EQ(stats.accepted, 5u);
  EXPECT_EQ(stats.dropped, 2u);
  EXPECT_EQ(stats.waiting, 3u);

  broker.start();
  ASSERT_TRUE(broker.ready()) << broker.log();
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;
  Subscriber late(broker.port(), "works/#");
  ASSERT_TRUE(late.ready());
  for (const char* topic : {"works/A1/alerts", "works/R3/readings", "works/R4/readings"})
    EXPECT_TRUE(late.waitFor(topic, kWait)) << topic;
  // Retained messages come at once on subscribing, so the dropped ones are known to be absent
  // once the kept ones are here.
  for (const Received& message : late.all())
    EXPECT_TRUE(message.topic != "works/R1/readings" && message.topic != "works/R2/readings")
        << message.topic;
  EXPECT_EQ(publisher.stats().delivered, 3u);
}

TEST(MqttPublisher, ABrokerThatRestartsGetsWhatCameMeanwhile) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  bus::MqttPublisher publisher(urlOf(broker), quickRetries());
  publisher.publishReadings("TURB-101", readings("TURB-101", "1.0"));
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;

  broker.stop();  // without persistence it forgets the retained message too
  publisher.publishReadings("TURB-101", readings("TURB-101", "2.0"));
  broker.start();
  ASSERT_TRUE(broker.ready()) << broker.log();
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;

  Subscriber late(broker.port(), "works/#");
  ASSERT_TRUE(late.ready());
  const std::optional<Received> last = late.waitFor("works/TURB-101/readings", kWait);
  ASSERT_TRUE(last);
  EXPECT_EQ(json::parse(last->payload), readings("TURB-101", "2.0"));
}

}  // namespace

TEST(MqttPublisher, ManyMessagesArriveInOrderThroughTheLimitInFlight) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ready()) << broker.log();
  Subscriber subscriber(broker.port(), "works/#");
  ASSERT_TRUE(subscriber.ready());

  bus::MqttOptions options;
  options.inflightLimit = 3;
  bus::MqttPublisher publisher(urlOf(broker), options);
  constexpr int kCount = 200;
  for (int i = 0; i < kCount; ++i)
    publisher.publishReadings("TURB-101", readings("TURB-101", std::to_string(i)));
  ASSERT_TRUE(publisher.flush(kWait)) << publisher.stats().problem;
  EXPECT_EQ(publisher.stats().delivered, static_cast<std::uint64_t>(kCount));

  std::vector<std::string> values;
  for (const Received& message : subscriber.waitForCount("works/TURB-101/readings", kCount, kWait))
    values.push_back(json::parse(message.payload)["readings"][0]["value"]);
  ASSERT_EQ(values.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(values[i], std::to_string(i));
}

TEST(MqttPublisher, ABrokerThatRefusesTheClientIsSaidAndNothingIsLost) {
  MosquittoBroker broker(0, false);
  ASSERT_TRUE(broker.ready()) << broker.log();
  bus::MqttPublisher publisher(urlOf(broker), quickRetries());
  publisher.publishAlert("TURB-101", alert("TURB-101", "raised"));
  bus::PublisherStats stats;
  for (int attempt = 0; attempt < 200 && stats.problem.find("not authorised") == std::string::npos;
       ++attempt) {
    std::this_thread::sleep_for(50ms);
    stats = publisher.stats();
  }
  EXPECT_NE(stats.problem.find("not authorised"), std::string::npos) << stats.problem << "\n"
                                                                     << broker.log();
  EXPECT_FALSE(stats.connected);
  EXPECT_EQ(stats.waiting, 1u);
  EXPECT_EQ(stats.dropped, 0u);
  EXPECT_EQ(bus::describe(stats),
            "delivered 0, waiting 1, dropped 0; not connected: " + stats.problem);
}
