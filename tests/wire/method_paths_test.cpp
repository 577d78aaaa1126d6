// What the method bodies send, sent by a host through the codec to the simulated transmitter:
// the normal paths of the access, reset, manual-mode, loop-test and value-transfer methods
// succeed on the device, and the waiting loops see the device fall silent and come back.

#include <gtest/gtest.h>

#include "driver/dd_data_model.h"
#include "hostcomm/exchange.h"
#include "simulator/transmitter.h"
#include "tests/wire/device.h"

namespace {

using platform::Variant;

class MethodPaths : public ::testing::Test {
 protected:
  MethodPaths()
      : device(platform::make<driver::DDDataModel>(), ddhost::defaultValues().entries(), options()),
        link(device) {}

  static simulator::Options options() {
    simulator::Options o;
    o.moving = false;
    o.silenceAfterReset = 2;
    return o;
  }

  // A value the body assigns in the host before it sends.
  void assign(const std::string& name, const Variant& value) {
    host.session().setValue(name, value);
  }
  // A send of the body: the command's transaction with the host's values; the response code,
  // or -3 (the builtins' "no device") when the device stays silent.
  int send(int command, std::optional<int> transaction = std::nullopt) {
    auto result = hostcomm::exchange(host.host(), link, kDevice, *host.host().findCommand(command),
                                     transaction, transport::Milliseconds(5));
    if (!result) {
      EXPECT_EQ(result.error().code, hart::ErrorCode::NoReply) << result.error().message;
      return -3;
    }
    status = result->reply.status.deviceStatus;
    return result->reply.status.responseCode;
  }
  // The waiting loop of the reset and manual-mode bodies: command 0 until the device answers;
  // the number of passes in which it stayed silent.
  int waitForDevice() {
    int silent = 0;
    while (send(0) == -3 && silent < 10) ++silent;
    return silent;
  }
  void lockWrite(int code) {
    assign("manu_alarm_enable_code", Variant::i2(static_cast<std::int16_t>(code)));
    assign("variable_array_main_index", Variant::i2(137));
    assign("unit_none", Variant::i2(251));
    EXPECT_EQ(send(145, 1), 0);
  }

  static constexpr int kUnlockCode = 2457;
  const hart::Address kDevice = hart::Address::unique(17, 149, 304113);
  wire_test::DefaultDevice host;
  simulator::Transmitter device;
  transport::InProcessTransport link;
  std::uint8_t status = 0;
};

TEST_F(MethodPaths, ProtectAndAccess) {
  lockWrite(0);  // meth_protect_device
  EXPECT_TRUE(device.locked());
  assign("variable_array_main_index", Variant::i2(130));  // a value transfer meanwhile
  EXPECT_EQ(send(145, 1), 16);
  lockWrite(kUnlockCode);  // meth_access_device with the right code
  EXPECT_FALSE(device.locked());
  EXPECT_EQ(send(145, 1), 0);
}

TEST_F(MethodPaths, ResetsWaitForTheDeviceAndReopenIt) {
  struct Case {
    const char* method;
    int reset;
  };
  for (const Case c : {Case{"meth_general_reset", 1}, Case{"meth_sensor_reset", 2}}) {
    assign("manu_reset_device", Variant::i2(static_cast<std::int16_t>(c.reset)));
    assign("variable_array_main_index", Variant::i2(148));
    if (c.reset == 2) assign("manu_mode", Variant::i2(0));
    EXPECT_EQ(send(145, 1), 0) << c.method;
    EXPECT_EQ(waitForDevice(), 2) << c.method;
    EXPECT_TRUE(status & 0x20) << c.method << ": cold start after the reset";
    EXPECT_TRUE(device.locked()) << c.method;
    lockWrite(kUnlockCode);  // meth_abort_reset, its abort method
    EXPECT_FALSE(device.locked()) << c.method;
  }
}

TEST_F(MethodPaths, ManualModeThenAccess) {
  assign("manu_mode", Variant::i2(3));  // meth_manu_mode_mgl
  assign("variable_array_main_index", Variant::i2(2));
  EXPECT_EQ(send(145, 1), 0);
  EXPECT_EQ(waitForDevice(), 2);
  EXPECT_EQ(device.value("manu_mode"), Variant::i2(3));
  lockWrite(kUnlockCode);  // meth_access_device, its abort method
  EXPECT_FALSE(device.locked());
}

TEST_F(MethodPaths, ChangedFlagAndMasterReset) {
  assign("variable_array_main_index", Variant::i2(130));
  EXPECT_EQ(send(145, 1), 0);
  EXPECT_TRUE(status & 0x40);
  EXPECT_EQ(send(38), 0);  // reset_changed_flag
  EXPECT_FALSE(status & 0x40);
  EXPECT_EQ(send(42), 0);  // master_reset_method
  EXPECT_EQ(waitForDevice(), 2);
}

TEST_F(MethodPaths, LoopTest) {
  for (float mA : {4.0f, 20.0f, 12.5f}) {
    assign("meas_analog_value", Variant::r4(mA));
    EXPECT_EQ(send(40), 0) << mA;
    EXPECT_TRUE(status & 0x08) << mA;
    EXPECT_EQ(host.session().value("meas_analog_value"), Variant::r4(mA));
  }
  assign("meas_analog_value", Variant::r4(22.0f));
  EXPECT_EQ(send(40), 3);                          // shown, and the loop asks again
  assign("meas_analog_value", Variant::r4(0.0f));  // leave_fixed_current_mode
  EXPECT_EQ(send(40), 0);
  EXPECT_FALSE(status & 0x08);
}

// The 25 value-transfer methods, each with the configuration in which its variable can be edited.
TEST_F(MethodPaths, EveryValueTransfer) {
  struct Setting {
    const char* name;
    int value;
  };
  struct Case {
    const char* index;
    int element;
    int transaction;
    const char* variable;
    std::vector<Setting> configuration;
  };
  const std::vector<Setting> table = {{"manu_output_select_type", 2}};
  const std::vector<Setting> table2 = {{"manu_output_select_type", 2},
                                       {"manu_output_select_output", 1},
                                       {"manu_output2_select_unit", 1}};
  const Case cases[] = {
      {"variable_array_main_index", 3, 1, "manu_unit_display", {{"manu_mode", 6}}},
      {"variable_array_main_index", 4, 1, "manu_format_display", {{"manu_mode", 6}}},
      {"variable_array_main_index", 24, 1, "manu_temperature_process_entry", {}},
      {"variable_array_main_index", 25, 1, "manu_temperature_offset", {}},
      {"variable_array_main_index", 32, 1, "manu_output_select_output", {}},
      {"variable_array_main_index", 33, 1, "manu_output2_select_unit", {}},
      {"variable_array_main_index", 34, 1, "manu_output_select_type", {}},
      {"variable_array_index_2_tab", 35, 6, "manu_output_tab_option", table},
      {"variable_array_index_2_tab", 36, 6, "manu_output_tab_pair_count", table},
      {"variable_array_index_2_tab", 37, 6, "manu_output_tab_pair_select", table},
      {"variable_array_index_2_tab_c2_meas_val", 35, 12, "manu_output_tab_option", table2},
      {"variable_array_index_2_tab_c2_meas_val", 36, 12, "manu_output_tab_pair_count", table2},
      {"variable_array_index_2_tab_c2_meas_val", 37, 12, "manu_output_tab_pair_select", table2},
      {"variable_array_main_index", 48, 1, "manu_relay_select_relay", {}},
      {"variable_array_main_index", 49, 1, "manu_relay_function", {}},
      {"variable_array_index_4_PID", 69, 8, "manu_relay_PID_mode", {{"manu_relay_function", 3}}},
      {"variable_array_main_index", 81, 1, "manu_conc_tab_edit", {}},
      {"variable_array_main_index", 82, 1, "manu_conc_tab_option", {}},
      {"variable_array_main_index", 83, 1, "manu_conc_tab_point_number", {}},
      {"variable_array_main_index", 84, 1, "manu_conc_tab_point_select", {}},
      {"variable_array_main_index", 96, 1, "manu_input_control_switch", {}},
      {"variable_array_main_index", 113, 1, "manu_check_threshold_enabled", {}},
      {"variable_array_main_index", 117, 1, "manu_check_monitoring_enabled", {}},
      {"variable_array_main_index", 130, 1, "manu_alarm_delay_unit", {}},
      {"variable_array_main_index", 132, 1, "manu_alarm_error_code_select", {}},
  };
  for (const Case& c : cases) {
    for (const Setting& s : c.configuration) {
      assign(s.name, Variant::i2(static_cast<std::int16_t>(s.value)));
      device.setValue(s.name, Variant::i2(static_cast<std::int16_t>(s.value)));
    }
    assign(c.index, Variant::i2(static_cast<std::int16_t>(c.element)));
    const Variant edited = host.session().value(c.variable);
    device.setValue(c.variable, Variant::i2(-1));  // not what the host sends
    EXPECT_EQ(send(145, c.transaction), 0) << c.variable << ": " << device.lastExchange().note;
    EXPECT_EQ(device.value(c.variable).toDouble(), static_cast<float>(edited.toDouble()))
        << c.variable;
  }
}

}  // namespace
