#include "bus/broker_url.h"

#include <gtest/gtest.h>

#include <string>

#include "bus/topics.h"

namespace {

struct GoodUrl {
  const char* url;
  const char* host;
  int port;
  const char* prefix;
};

TEST(BrokerUrl, ReadsHostPortAndPrefix) {
  const GoodUrl cases[] = {
      {"mqtt://broker", "broker", 1883, "ddhost"},
      {"mqtt://broker/", "broker", 1883, "ddhost"},
      {"MQTT://10.0.0.5:1884", "10.0.0.5", 1884, "ddhost"},
      {"mqtt://[::1]:8883", "::1", 8883, "ddhost"},
      {"mqtt://[fe80::1]", "fe80::1", 1883, "ddhost"},
      {"mqtt://broker?prefix=works/line1", "broker", 1883, "works/line1"},
      {"mqtt://broker:2000/?prefix=plant", "broker", 2000, "plant"},
  };
  for (const GoodUrl& good : cases) {
    SCOPED_TRACE(good.url);
    const bus::BrokerUrl url = bus::parseBrokerUrl(good.url);
    EXPECT_EQ(url.host, good.host);
    EXPECT_EQ(url.port, good.port);
    EXPECT_EQ(url.prefix, good.prefix);
  }
}

TEST(BrokerUrl, DescribesItselfInFull) {
  EXPECT_EQ(bus::describe(bus::parseBrokerUrl("mqtt://[::1]")), "mqtt://[::1]:1883?prefix=ddhost");
  EXPECT_EQ(bus::describe(bus::parseBrokerUrl("mqtt://b:7?prefix=a/b")), "mqtt://b:7?prefix=a/b");
}

struct BadUrl {
  const char* url;
  const char* why;  // a part of the message
};

TEST(BrokerUrl, RefusesWhatItCannotUseAndSaysWhy) {
  const BadUrl cases[] = {
      {"broker:1883", "has no scheme"},
      {"http://broker", "only mqtt:// is"},
      {"mqtts://broker", "TLS"},
      {"ws://broker", "WebSockets"},
      {"mqtt://", "names no host"},
      {"mqtt://:1883", "names no host"},
      {"mqtt://broker:0", "not a number from 1 to 65535"},
      {"mqtt://broker:65536", "not a number from 1 to 65535"},
      {"mqtt://broker:18x3", "not a number from 1 to 65535"},
      {"mqtt://broker:", "not a number from 1 to 65535"},
      {"mqtt://[::1", "without its ']'"},
      {"mqtt://[::1]x", "after its IPv6 address"},
      {"mqtt://user:secret@broker", "credentials"},
      {"mqtt://broker/plant", "has a path"},
      {"mqtt://broker?qos=2", "only prefix= is known"},
      {"mqtt://broker?prefix", "only prefix= is known"},
      {"mqtt://broker?prefix=", "empty prefix"},
      {"mqtt://broker?prefix=a/+/b", "wildcard"},
      {"mqtt://broker?prefix=a/#", "wildcard"},
      {"mqtt://broker?prefix=/a", "empty topic level"},
      {"mqtt://broker?prefix=a//b", "empty topic level"},
      {"mqtt://broker?prefix=a/", "empty topic level"},
      {"mqtt://broker?prefix=$SYS", "reserve"},
      {"mqtt://broker?prefix=caf\xe9", "not UTF-8"},
  };
  for (const BadUrl& bad : cases) {
    SCOPED_TRACE(bad.url);
    try {
      bus::parseBrokerUrl(bad.url);
      ADD_FAILURE() << "accepted";
    } catch (const bus::UrlError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(bad.why), std::string::npos) << message;
      EXPECT_NE(message.find(bad.url), std::string::npos) << message;
      EXPECT_NE(message.find("mqtt://HOST[:PORT]"), std::string::npos) << message;
    }
  }
}

struct Level {
  const char* tag;
  const char* deviceId;
  const char* level;
};

TEST(Topics, ATagIsExactlyOneSafeLevel) {
  const Level cases[] = {
      {"TURB-101", "A1B2C3", "TURB-101"},
      {"TURB-101  ", "A1B2C3", "TURB-101"},  // tags come padded with spaces
      {"line/1", "x", "line_1"},
      {"a+b#c", "x", "a_b_c"},
      {"bad\ttab\x01", "x", "bad_tab_"},
      {"", "A1B2C3", "A1B2C3"},
      {"        ", "A1B2C3", "A1B2C3"},
      {"", "id/with+", "id_with_"},
      {"", "", "unknown"},
  };
  for (const Level& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(bus::topicLevel(c.tag, c.deviceId), c.level);
  }
  EXPECT_EQ(bus::readingsTopic("works/line1", "TURB-101"), "works/line1/TURB-101/readings");
  EXPECT_EQ(bus::alertsTopic("ddhost", "TURB-101"), "ddhost/TURB-101/alerts");
}

}  // namespace
