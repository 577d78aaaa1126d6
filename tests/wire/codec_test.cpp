// The codec against the driver's computed commands with the default device values: frames
// written out by hand from the byte tables of the description, decoded and encoded.

#include "hostcomm/codec.h"

#include <gtest/gtest.h>

#include "tests/wire/device.h"

namespace {

using hart::ErrorCode;
using platform::Variant;
using wire_test::hex;

class Codec : public ::testing::Test {
 protected:
  hostcomm::TransactionLayout layout(const std::string& command, int transaction = -1) {
    return device.layout(command, transaction);
  }
  hart::Result<hostcomm::Data> request(const hostcomm::TransactionLayout& t) {
    return hostcomm::encode(*t.request, device.host());
  }
  hostcomm::Reply reply(const hostcomm::TransactionLayout& t, const std::string& bytes) {
    auto sent = request(t);
    auto decoded = hostcomm::decodeReply(t, hex(bytes), sent.value());
    EXPECT_TRUE(decoded) << decoded.error().message;
    return std::move(decoded).value();
  }
  static std::vector<std::pair<std::string, Variant>> values(const hostcomm::Data& data) {
    std::vector<std::pair<std::string, Variant>> out;
    for (const auto& entry : data.items) out.emplace_back(entry.item.label(), entry.value);
    return out;
  }
  void set(const std::string& name, const Variant& value) {
    device.session().setValue(name, value);
  }
  Variant value(const std::string& name) { return device.session().value(name); }

  wire_test::DefaultDevice device;
};

using Values = std::vector<std::pair<std::string, Variant>>;
Variant i2(int v) {
  return Variant::i2(static_cast<std::int16_t>(v));
}

TEST_F(Codec, Command0ReplyWithTheSharedByte) {
  const auto t = layout("read_unique_identifier");
  EXPECT_EQ(t.number, 0);
  EXPECT_EQ(t.request->size, 0u);
  const std::string bytes = "00 00 FE 11 95 05 05 02 18 08 00 04 A3 F1";
  const Values expected = {{"response_code", i2(0)},           {"device_status", i2(0)},
                           {"constant 254", i2(254)},          {"manufacturer_id", i2(17)},
                           {"device_type", i2(149)},           {"request_preambles", i2(5)},
                           {"universal_revision", i2(5)},      {"transmitter_revision", i2(2)},
                           {"software_revision", i2(24)},      {"hardware_revision", i2(1)},
                           {"physical_signaling_code", i2(0)}, {"device_flags", i2(0)},
                           {"device_id", Variant::i4(304113)}};
  EXPECT_EQ(values(reply(t, bytes).data), expected);
  // A newer revision appends fields to command 0: the described items decode as before.
  EXPECT_EQ(values(reply(t, bytes + " 05 08 00 01 02 00 00").data), expected);
  // The same reply from the host's values.
  EXPECT_EQ(hostcomm::encode(*t.reply, device.host()).value().bytes, hex(bytes));

  set("hardware_revision", i2(3));
  set("physical_signaling_code", i2(5));
  EXPECT_EQ(hostcomm::encode(*t.reply, device.host()).value().bytes[9], 0x1D);
  const auto shared = reply(t, "00 00 FE 11 95 05 05 02 18 FF 00 04 A3 F1").data;
  EXPECT_EQ(shared.items[9].value, i2(31));
  EXPECT_EQ(shared.items[10].value, i2(7));
  EXPECT_EQ(shared.items[9].offset, shared.items[10].offset);

  set("hardware_revision", i2(32));
  auto tooWide = hostcomm::encode(*t.reply, device.host());
  ASSERT_FALSE(tooWide);
  EXPECT_EQ(tooWide.error().code, ErrorCode::ValueNotEncodable);
  EXPECT_NE(tooWide.error().message.find("hardware_revision"), std::string::npos);
}

TEST_F(Codec, ReadRepliesFromTheByteTables) {
  struct Case {
    const char* command;
    const char* bytes;
    Values expected;
  };
  const Case cases[] = {
      {"read_pv",
       "00 00 F6 41 47 85 1F",
       {{"response_code", i2(0)},
        {"device_status", i2(0)},
        {"meas_value_units", i2(246)},
        {"manu_meas_value_main", Variant::r4(12.47f)}}},
      {"read_tag_descriptor_date",
       "00 40 51 54 82 B7 1C 31 24 E3 05 52 05 15 48 22 44 25 46 60 0F 03 7C",
       {{"response_code", i2(0)},
        {"device_status", i2(0x40)},
        {"tag", Variant::string("TURB-101")},
        {"descriptor", Variant::string("INLET TURBIDITY")},
        {"date", Variant::string("15/03/2024")}}},
      {"read_dynamic_variables_and_pv_current",
       "00 00 40 BF D7 0A F6 41 47 85 1F 20 41 AE 66 66",
       {{"response_code", i2(0)},
        {"device_status", i2(0)},
        {"meas_analog_value", Variant::r4(5.995f)},
        {"meas_value_units", i2(246)},
        {"manu_meas_value_main", Variant::r4(12.47f)},
        {"meas_value_units_sv", i2(32)},
        {"manu_meas_value_sv", Variant::r4(21.8f)}}},
  };
  for (const Case& c : cases) {
    const auto t = layout(c.command);
    EXPECT_EQ(values(reply(t, c.bytes).data), c.expected) << c.command;
  }
}

TEST_F(Codec, RangeUnitsAreInfoAndNotStored) {
  const auto t = layout("write_pv_range_values");
  const auto sent = request(t).value();
  EXPECT_EQ(sent.bytes, hex("F6 42 C8 00 00 00 00 00 00"));
  EXPECT_TRUE(sent.items[0].item.info);
  EXPECT_FALSE(sent.items[1].item.info);

  set("meas_value_units", i2(57));
  const auto got = reply(t, "00 00 F6 42 A0 00 00 40 80 00 00");
  EXPECT_EQ(got.data.items[2].value, i2(246));  // reported
  hostcomm::store(got.data, device.host());
  EXPECT_EQ(value("meas_value_units"), i2(57));  // but not stored
  EXPECT_EQ(value("meas_upper_range_value"), Variant::r4(80.0f));
  EXPECT_EQ(value("meas_lower_range_value"), Variant::r4(4.0f));
}

TEST_F(Codec, MemberTransactionsCarryTheirIndex) {
  set("variable_array_main_index", i2(25));
  const auto t = layout("write_member_of_variable_array", 1);
  const auto sent = request(t).value();
  // index, unit (unit_deg 32), value (manu_temperature_offset 0.0)
  EXPECT_EQ(sent.bytes, hex("19 20 00 00 00 00"));
  EXPECT_TRUE(sent.items[0].item.info && sent.items[0].item.index);
  EXPECT_EQ(sent.items[2].item.variable, "manu_temperature_offset");

  const auto got = reply(t, "00 00 19 20 41 AE 66 66");
  hostcomm::store(got.data, device.host());
  EXPECT_EQ(value("manu_temperature_offset"), Variant::r4(21.8f));

  auto other = hostcomm::decodeReply(t, hex("00 00 1A 20 41 AE 66 66"), sent);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().code, ErrorCode::IndexMismatch);

  // A packed serial number of 11 characters takes 9 bytes.
  set("variable_array_main_index", i2(163));
  EXPECT_EQ(request(layout("write_member_of_variable_array", 1)).value().bytes,
            hex("A3 FB CB 3C 71 C3 4C 30 D3 1D E0"));
  const auto read = layout("read_member_of_variable_array", 1);
  EXPECT_EQ(request(read).value().bytes, hex("A3"));
  EXPECT_EQ(read.reply->size, 13u);

  // An index that selects no element: the request goes out, its reply cannot be decoded.
  set("variable_array_main_index", i2(0));
  const auto unbound = layout("read_member_of_variable_array", 1);
  EXPECT_EQ(request(unbound).value().bytes, hex("00"));
  ASSERT_FALSE(unbound.reply);
  EXPECT_EQ(unbound.reply.error().code, ErrorCode::UnboundItem);
}

TEST_F(Codec, RepliesThatDoNotFit) {
  const auto pv = layout("read_pv");
  const auto id = layout("read_unique_identifier");
  const auto sent = request(pv).value();
  struct Case {
    const hostcomm::TransactionLayout* t;
    const char* bytes;
    ErrorCode code;
  };
  const Case errors[] = {
      {&pv, "", ErrorCode::NoStatusBytes},
      {&pv, "00", ErrorCode::NoStatusBytes},
      {&pv, "00 00", ErrorCode::DataTooShort},
      {&pv, "08 00 F6 41 47", ErrorCode::DataTooShort},
      {&id, "00 00 FD 11 95 05 05 02 18 08 00 04 A3 F1", ErrorCode::ConstantMismatch},
  };
  for (const Case& c : errors) {
    auto got = hostcomm::decodeReply(*c.t, hex(c.bytes), sent);
    ASSERT_FALSE(got) << c.bytes;
    EXPECT_EQ(got.error().code, c.code) << c.bytes << ": " << got.error().message;
  }

  const auto notImplemented = reply(pv, "40 00");
  EXPECT_TRUE(notImplemented.statusOnly);
  EXPECT_EQ(notImplemented.status.responseCode, 64);
  const auto commError = reply(pv, "90 00");
  EXPECT_TRUE(commError.statusOnly);
  EXPECT_TRUE(commError.status.commError());
  EXPECT_TRUE(commError.data.items.empty());
}

TEST_F(Codec, RequestValuesThatCannotBeSent) {
  struct Case {
    const char* variable;
    Variant value;
    const char* command;
  };
  const Case cases[] = {
      {"tag", Variant::string("TAG{1}"), "write_tag_descriptor_date"},
      {"tag", Variant::string("TOO-LONG-TAG"), "write_tag_descriptor_date"},
      {"date", Variant::string("31.12.2024"), "write_tag_descriptor_date"},
      {"date", Variant::string("32/12/2024"), "write_tag_descriptor_date"},
      {"polling_address", i2(256), "write_polling_address"},
      {"polling_address", Variant::r8(1.5), "write_polling_address"},
      {"polling_address", Variant(), "write_polling_address"},
      {"meas_damping_value", Variant::string("fast"), "write_pv_damping_value"},
      {"final_assembly_number", Variant::i4(0x1000000), "write_final_assembly_number"},
  };
  for (const Case& c : cases) {
    wire_test::DefaultDevice fresh;
    fresh.session().setValue(c.variable, c.value);
    auto t = fresh.layout(c.command);
    auto encoded = hostcomm::encode(*t.request, fresh.host());
    ASSERT_FALSE(encoded) << c.variable << " " << c.value.describe();
    EXPECT_EQ(encoded.error().code, ErrorCode::ValueNotEncodable);
    EXPECT_EQ(encoded.error().message.rfind(c.variable, 0), 0u) << encoded.error().message;
  }
  set("date", Variant::string("2024-03-15"));
  EXPECT_EQ(request(layout("write_tag_descriptor_date")).value().bytes,
            hex("51 54 82 B7 1C 31 24 E3 05 52 05 15 48 22 44 25 46 60 0F 03 7C"));
}

// Every transaction of every command, with the default values: the request and the reply
// encode, decode to the same values, and encode again to the same bytes.
TEST_F(Codec, EveryTransactionRoundTrips) {
  int transactions = 0;
  for (const hostcomm::CommandInfo& command : device.host().commands()) {
    for (int number : command.transactions) {
      SCOPED_TRACE(command.name + " transaction " + std::to_string(number));
      const auto t = layout(command.name, number);
      ASSERT_TRUE(t.request) << t.request.error().message;
      ASSERT_TRUE(t.reply) << t.reply.error().message;
      for (const hostcomm::Layout* direction : {&*t.request, &*t.reply}) {
        auto encoded = hostcomm::encode(*direction, device.host());
        ASSERT_TRUE(encoded) << encoded.error().message;
        EXPECT_EQ(encoded->bytes.size(), direction->size);
        auto decoded = hostcomm::decode(*direction, encoded->bytes);
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(values(*decoded), values(*encoded));
        for (const auto& entry : decoded->items) {
          if (entry.item.isConstant) continue;
          const Variant held = value(entry.item.variable);
          if (held.type() == platform::VarType::String)
            EXPECT_EQ(entry.value, held) << entry.item.variable;
          else
            EXPECT_EQ(entry.value.toDouble(), entry.item.type.kind == hart::DataKind::Float
                                                  ? static_cast<float>(held.toDouble())
                                                  : held.toDouble())
                << entry.item.variable;
        }
      }
      ++transactions;
    }
  }
  EXPECT_EQ(transactions, 24 + 2 * 12);
}

}  // namespace
