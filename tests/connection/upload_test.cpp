// Identification, planned uploads and reads against the simulated transmitter.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "connection/dependencies.h"
#include "tests/connection/fixture.h"

namespace {

using connection_test::onTheWire;
using connection_test::Rig;
using platform::Variant;

TEST(Identification, TheDescribedDeviceAnotherDeviceAndForce) {
  struct Case {
    const char* name;
    simulator::Transmitter::Values device;
    bool force;
    const char* mismatch;  // empty: the device matches
  };
  const Case cases[] = {
      {"the described device", {}, false, ""},
      {"another manufacturer",
       {{"manufacturer_id", Variant::i2(18)}},
       false,
       "manufacturer 0x12 (18) where the driver describes 0x11 (17)"},
      {"another device type",
       {{"device_type", Variant::i2(150)}},
       false,
       "device type 0x96 (150) where the driver describes 0x95 (149)"},
      {"another device revision",
       {{"transmitter_revision", Variant::i2(3)}},
       false,
       "device revision 3 where the driver describes 2"},
      {"another device revision, forced",
       {{"transmitter_revision", Variant::i2(3)}},
       true,
       "device revision 3 where the driver describes 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection::ConnectOptions options = Rig::fast();
    options.force = c.force;
    Rig rig(c.device, options);
    rig.connected.forgetDeviceValues();
    const bool refused = *c.mismatch != '\0' && !c.force;
    if (refused) {
      try {
        rig.connected.identify(connection_test::driverIdentity());
        ADD_FAILURE() << "identified a device of another type";
      } catch (const connection::WrongDeviceError& e) {
        EXPECT_NE(std::string(e.what()).find(c.mismatch), std::string::npos) << e.what();
      }
      EXPECT_FALSE(rig.connected.identified());
      continue;
    }
    rig.connected.identify(connection_test::driverIdentity());
    ASSERT_TRUE(rig.connected.identified());
    EXPECT_EQ(rig.connected.identity().deviceId, 304113u);
    ASSERT_EQ(rig.connected.warnings().empty(), *c.mismatch == '\0');
    if (c.force) {
      EXPECT_NE(rig.connected.warnings().front().find(c.mismatch), std::string::npos);
    }
    // Later commands go to the long address: the device answers only those.
    EXPECT_EQ(rig.connected.read({"tag"}).stored, std::vector<std::string>{"tag"});
    EXPECT_EQ(rig.held("tag"), Variant::string("TURB-101"));
  }
}

TEST(Identification, NothingAnswersAtAnotherPollingAddress) {
  connection::ConnectOptions options = Rig::fast();
  options.pollingAddress = 3;
  Rig rig({}, options);
  EXPECT_THROW(
      {
        try {
          rig.connected.identify(connection_test::driverIdentity());
        } catch (const connection::DeviceError& e) {
          EXPECT_NE(std::string(e.what()).find("polling address 3"), std::string::npos);
          EXPECT_NE(std::string(e.what()).find("after 4 attempts"), std::string::npos) << e.what();
          throw;
        }
      },
      connection::DeviceError);
  EXPECT_EQ(rig.wire.count(0), 4u);
}

TEST(Upload, StoresExactlyTheDevicesValuesWithThePlannedTransactions) {
  Rig rig;
  rig.identify();
  const Variant index = rig.held("variable_array_main_index");
  const connection::ReadPlan plan = rig.connected.planner().everything();
  const connection::ReadReport report = rig.connected.upload();
  // The identification read was sent when connecting; every other read exactly once.
  EXPECT_EQ(report.transactions, plan.reads.size());
  EXPECT_EQ(rig.wire.commands.size() + 1, plan.reads.size());
  EXPECT_EQ(report.stored.size() + report.unknown.size(),
            rig.connected.planner().readable().size());
  for (const std::string& name : report.stored) {
    if (name == "response_code" || name == "device_status") continue;
    EXPECT_EQ(onTheWire(rig.held(name)), onTheWire(rig.device.value(name))) << name;
  }
  // What stayed unknown is what the device answers its shared elements with another parameter
  // for; the host holds nothing for it.
  for (const auto& [name, why] : report.unknown) {
    EXPECT_NE(why.find("not valid in the device's configuration"), std::string::npos) << name;
    EXPECT_TRUE(rig.held(name).isEmpty()) << name;
  }
  const std::set<std::string> unknown = [&] {
    std::set<std::string> names;
    for (const auto& entry : report.unknown) names.insert(entry.first);
    return names;
  }();
  EXPECT_TRUE(unknown.contains("manu_relay_PID_Kp"));  // relay 1 is a limit contact
  EXPECT_FALSE(unknown.contains("manu_relay_pv_switch_on"));
  // Index variables are the host's selectors: they are back where they were.
  EXPECT_EQ(rig.held("variable_array_main_index"), index);
}

TEST(Upload, TheConfigurationDecidesHowSharedElementsAreRead) {
  // Relay 1 as a PID controller: element 64 and 65 are the controller's parameters now.
  Rig rig({{"manu_relay_function", Variant::i2(3)},
           {"manu_relay_PID_nominal_value", Variant::r4(42.5f)},
           {"manu_relay_PID_Kp", Variant::r4(1.25f)}});
  rig.identify();
  const connection::ReadReport report = rig.connected.read({"manu_relay_PID_Kp"});
  EXPECT_EQ(report.stored, std::vector<std::string>{"manu_relay_PID_Kp"});
  EXPECT_EQ(rig.held("manu_relay_PID_Kp"), Variant::r4(1.25f));
  // The relay's function (element 49), which decides the decoding, was read before element 65.
  const auto at = [&](std::uint8_t element) {
    return std::find(rig.wire.requests.begin(), rig.wire.requests.end(),
                     std::make_pair(144, hart::Bytes{element}));
  };
  EXPECT_LT(at(49), at(65));
  EXPECT_NE(at(65), rig.wire.requests.end());
  EXPECT_EQ(rig.held("manu_relay_function"), Variant::i2(3));
  EXPECT_EQ(rig.connected.read({"manu_relay_PID_nominal_value"}).stored.size(), 1u);
  EXPECT_EQ(rig.held("manu_relay_PID_nominal_value"), Variant::r4(42.5f));
}

TEST(Upload, AnErrorResponseStoresNothingAndSaysWhy) {
  Rig rig;
  rig.identify();
  simulator::Faults faults;
  faults.responseCodes[13] = 6;
  rig.device.setFaults(faults);
  const connection::ReadReport report = rig.connected.read({"tag", "message"});
  EXPECT_EQ(report.stored, std::vector<std::string>{"message"});
  ASSERT_EQ(report.unknown.size(), 1u);
  EXPECT_EQ(report.unknown.front().first, "tag");
  EXPECT_EQ(report.unknown.front().second,
            "read_tag_descriptor_date (13) answered 6 Field device specific error");
  EXPECT_TRUE(rig.held("tag").isEmpty());
}

TEST(UploadPlan, IsProvenMinimalOnThisDevice) {
  Rig rig;
  connection::ReadPlanner planner(rig.host);
  const connection::ReadPlan plan = planner.everything();
  EXPECT_TRUE(plan.proven);
  EXPECT_TRUE(plan.unreadable.empty());
  EXPECT_EQ(plan.figures.transactions, 94u);
  EXPECT_EQ(planner.naive().transactions, 132u);
  EXPECT_LT(plan.figures.seconds, planner.naive().seconds);

  // An independent proof, without the search: each read of the plan is the only request on
  // the wire that brings some variable, so every plan needs all of them.
  std::map<std::string, std::set<std::pair<int, hart::Bytes>>> requestsBringing;
  for (const connection::Binding& b : planner.bindings())
    for (const std::string& name : b.brings)
      requestsBringing[name].insert({b.command.number, *b.request});
  for (const connection::PlannedRead& read : plan.reads) {
    bool sole = false;
    for (const std::string& name : read.brings) sole = sole || requestsBringing[name].size() == 1;
    EXPECT_TRUE(sole) << read.describe() << " could be left out";
  }
  // Whole frames at 1200 bit/s, 11 bits a byte: command 13 takes a 14-byte request (5
  // preambles, delimiter, 5 address bytes, command, byte count, check byte) and a 37-byte
  // reply (the same around 2 status bytes and 21 data bytes).
  for (const connection::PlannedRead& read : plan.reads)
    if (read.bindings.front().command.number == 13) {
      EXPECT_EQ(read.requestBytes, 14u);
      EXPECT_EQ(read.replyBytes, 37u);
    }
}

TEST(Dependencies, WhatTheDescriptionTellsOfOneVariable) {
  Rig rig;
  EXPECT_EQ(connection::refreshedBy(rig.session, "manu_temperature_offset"),
            std::vector<std::string>{"manu_temperature_process_entry"});
  const std::vector<std::string> reads =
      connection::variablesReadBy(rig.session, "manu_relay_PID_Kp");
  EXPECT_NE(std::find(reads.begin(), reads.end(), "manu_relay_function"), reads.end());
  EXPECT_EQ(connection::unitVariableOf(rig.session, "manu_meas_value_main"), "meas_value_units");
  EXPECT_EQ(connection::unitVariableOf(rig.session, "tag"), std::nullopt);
}

}  // namespace
