#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands/catalogue.h"
#include "driver/dd_data_model.h"
#include "model/item_ref.h"
#include "refhost/session.h"

namespace {

using host::ItemKind;
using host::Ref;
using platform::Variant;
using Lines = std::vector<std::string>;

// "254" for the constant; the bound variable's name, "-" for an empty reference; then the mask
// and the qualifiers.
std::string describe(const Ref<host::IDataItem>& item) {
  if (item->Kind() == 0) return item->Constant() == Variant::i2(254) ? "254" : "?";
  Ref<host::IItemRef> ref = item->GetRef();
  std::string text = ref ? ref->Name() : "-";
  if (ref && ref->Kind() != 0) text += "/kind" + std::to_string(ref->Kind());
  if (item->Mask() != 0) {
    char mask[16];
    std::snprintf(mask, sizeof mask, " &%02X", static_cast<unsigned>(item->Mask()));
    text += mask;
  }
  if (item->InfoFlag()) text += " INFO";
  if (item->IndexFlag()) text += " INDEX";
  return text;
}

Lines describe(const Ref<host::IDataItemList>& list) {
  Lines lines;
  for (std::int32_t i = 0; i < list->Count(); ++i) lines.push_back(describe(list->Item(i)));
  return lines;
}

Lines withStatus(Lines fields) {
  fields.insert(fields.begin(), {"response_code", "device_status"});
  return fields;
}

std::string message(std::string_view source, int line, int column, std::string_view text) {
  char where[32];
  std::snprintf(where, sizeof where, ":%4d,%3d: ", line, column);
  return std::string(source) + where + std::string(text);
}

constexpr std::string_view kUniv = "00\\\\02\\\\0501\\\\UNIV5";
constexpr std::string_view kDevice = "11/95/0204/Quorvane_ZTR2X3";
constexpr std::string_view kNothing = "reference evaluates to Nothing";

// A prepared reference host around the driver.
struct Device {
  Device() { session.prepare(); }

  Ref<host::ICommand> compute(std::string_view name) {
    Ref<host::ICommand> command = session.object<host::ICommand>(name, ItemKind::Command);
    session.clearCommand(command);
    session.driver()->ComputeCmdAttrs(session.kernel(), session.componentModel(), std::string(name),
                                      command);
    return command;
  }

  // Rebinds the member `name` of a collection to `ref`, or drops it when ref is empty.
  void editMember(std::string_view collection, std::string_view name,
                  const Ref<host::IItemRef>& ref) {
    auto object = session.object<host::ICollection>(collection, ItemKind::Collection);
    Ref<host::ICollectionMemberList> old = object->Members();
    Ref<host::ICollectionMemberList> members = host::create<host::ICollectionMemberList>();
    for (std::int32_t i = 0; i < old->Count(); ++i) {
      Ref<host::ICollectionMember> member = old->Item(i);
      if (member->Name() == name) {
        if (!ref) continue;
        member->SetRef(ref);
      }
      members->Add(member);
    }
    object->SetMembers(members);
  }

  refhost::Session session{platform::make<driver::DDDataModel>()};
};

class CommandsTest : public ::testing::Test {
 protected:
  Ref<host::ICommand> compute(std::string_view name) { return device.compute(name); }

  Device device;
  refhost::Session& session = device.session;
};

TEST_F(CommandsTest, RegistersTheCommandsInTableOrderAndIgnoresUnknownNames) {
  const auto names = commands::names();
  ASSERT_EQ(names.size(), 26u);
  const Ref<host::IItemRefTable>& list = session.commandList();
  ASSERT_EQ(list->Count(), 26);
  for (std::int32_t i = 0; i < 26; ++i) {
    EXPECT_EQ(list->Item(i)->Name(), names[i]);
    EXPECT_EQ(list->Item(i)->Kind(), 1);
    EXPECT_EQ(list->First(i), 0);
    EXPECT_EQ(list->Second(i), 0);
  }
  EXPECT_EQ(names.front(), "read_unique_identifier");
  EXPECT_EQ(names.back(), "write_member_of_variable_array");

  Ref<host::ICommand> command = session.object<host::ICommand>("read_pv", ItemKind::Command);
  session.driver()->ComputeCmdAttrs(session.kernel(), session.componentModel(), "READ_PV", command);
  EXPECT_EQ(command->Transactions()->Count(), 0);
}

struct Layout {
  std::string_view command;
  std::int32_t number;
  std::int32_t operation;
  Lines request;
  Lines reply;  // after the two status bytes
};

TEST_F(CommandsTest, BuildsOneTransactionInFrameOrder) {
  const Lines identity = {"254",
                          "manufacturer_id",
                          "device_type",
                          "request_preambles",
                          "universal_revision",
                          "transmitter_revision",
                          "software_revision",
                          "hardware_revision &F8",
                          "physical_signaling_code &07",
                          "device_flags",
                          "device_id"};
  const Layout layouts[] = {
      {"read_unique_identifier", 0, 0, {}, identity},
      {"read_unique_identifier_with_tag", 11, 2, {"tag"}, identity},
      {"read_dynamic_variables_and_pv_current",
       3,
       0,
       {},
       {"meas_analog_value", "meas_value_units", "manu_meas_value_main", "meas_value_units_sv",
        "manu_meas_value_sv"}},
      {"read_pv_output_info",
       15,
       0,
       {},
       {"meas_alarm_select", "meas_transfer_function", "meas_value_units", "meas_upper_range_value",
        "meas_lower_range_value", "meas_damping_value", "write_protect",
        "private_label_distributor"}},
      {"write_pv_range_values",
       35,
       1,
       {"meas_value_units INFO", "meas_upper_range_value", "meas_lower_range_value"},
       {"meas_value_units INFO", "meas_upper_range_value", "meas_lower_range_value"}},
      {"perform_master_reset", 42, 2, {}, {}},
      {"write_tag_descriptor_date",
       18,
       1,
       {"tag", "descriptor", "date"},
       {"tag", "descriptor", "date"}},
  };
  for (const Layout& expected : layouts) {
    SCOPED_TRACE(expected.command);
    Ref<host::ICommand> command = compute(expected.command);
    EXPECT_EQ(command->Number(), expected.number);
    EXPECT_EQ(command->Operation(), expected.operation);
    ASSERT_EQ(command->Transactions()->Count(), 1);
    Ref<host::ITransaction> transaction = command->Transactions()->Item(0);
    EXPECT_EQ(transaction->Number(), 0);
    EXPECT_EQ(describe(transaction->Request()), expected.request);
    EXPECT_EQ(describe(transaction->Reply()), withStatus(expected.reply));
  }
  EXPECT_TRUE(session.errors().empty());
}

struct CodesCase {
  std::string_view command;
  Lines codes;  // "code class"
};

TEST_F(CommandsTest, ResponseCodesCarryTheirClassAndSharedTexts) {
  for (std::string_view name : commands::names()) {
    SCOPED_TRACE(name);
    Ref<host::IResponseCodeList> codes = compute(name)->ResponseCodes();
    ASSERT_GT(codes->Count(), 0);
    EXPECT_EQ(codes->Item(0)->Code(), 0);
    EXPECT_EQ(codes->Item(0)->Type(), 0);
    EXPECT_EQ(codes->Item(0)->Description(),
              "No specific error|fr|Pas d'erreur spécifique|de|Kein spez.Fehler"
              "|kt|tokuteino era-ha arimasenn");
    for (std::int32_t i = 0; i < codes->Count(); ++i) EXPECT_EQ(codes->Item(i)->Help(), "");
  }

  const CodesCase cases[] = {
      {"read_member_of_variable_array", {"0 0", "2 0", "5 6", "7 0"}},
      {"write_member_of_variable_array",
       {"0 0", "2 3", "3 3", "4 3", "5 6", "6 3", "7 4", "8 1", "16 4"}},
      {"write_pv_range_values",
       {"0 0", "2 3", "5 6", "6 6", "7 4", "9 3", "10 3", "11 3", "12 3", "13 3", "14 1", "16 4"}},
  };
  for (const CodesCase& expected : cases) {
    SCOPED_TRACE(expected.command);
    Ref<host::IResponseCodeList> codes = compute(expected.command)->ResponseCodes();
    Lines actual;
    for (std::int32_t i = 0; i < codes->Count(); ++i)
      actual.push_back(std::to_string(codes->Item(i)->Code()) + " " +
                       std::to_string(codes->Item(i)->Type()));
    EXPECT_EQ(actual, expected.codes);
  }

  auto description = [&](std::string_view command, std::int32_t index) {
    return compute(command)->ResponseCodes()->Item(index)->Description();
  };
  EXPECT_EQ(description("read_member_of_variable_array", 1),
            "Option not available|de|Option nicht verfuegbar");
  EXPECT_EQ(description("read_member_of_variable_array", 3),
            "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv"
            "|kt|kakikomikinnsi mo-do");
  EXPECT_EQ(description("write_member_of_variable_array", 5), "INVALID VALUE SELECTION");
  EXPECT_EQ(description("write_pv_range_values", 9),
            "Lower range value and upper range value out of limits"
            "|fr|Valeurs haute et basse éch hors limites"
            "|de|Meßanfang und -ende außerhalb Meßgrenzen"
            "|kt|.b.Lower .e.rennzino ataito .b.Upper .e.rennzino ataiga rimiltutowo koeteimasu");
}

TEST_F(CommandsTest, MissingDynamicVariableElementIsReportedTwicePerField) {
  session.object<host::IArray>("dynamic_variables", ItemKind::Array)
      ->SetElements(host::create<host::IArrayElementList>());
  Ref<host::ITransaction> transaction = compute("read_pv_output_info")->Transactions()->Item(0);
  EXPECT_EQ(
      describe(transaction->Reply()),
      withStatus({"-", "-", "-", "-", "-", "-", "write_protect", "private_label_distributor"}));
  // Created last field first.
  const int positions[][2] = {{999, 64}, {998, 142}, {998, 100}, {998, 64}, {997, 99}, {997, 64}};
  Lines expected;
  for (const auto& [line, column] : positions) {
    expected.push_back(message(kUniv, line, column, kNothing));
    expected.push_back(message(kUniv, line, column, kNothing));
  }
  EXPECT_EQ(session.errors(), expected);
}

struct MemberCase {
  std::string_view title;
  std::string_view member;
  std::string_view replacement;  // a command's name; empty: drop the member
  Lines reply;
  Lines errors;
};

TEST(CommandMembers, FailuresAreReportedOnceWithTheFieldPosition) {
  const MemberCase cases[] = {
      {"missing member",
       "DIGITAL_VALUE",
       "",
       {"meas_value_units", "-"},
       {message(kUniv, 668, 132, kNothing)}},
      {"member is not a variable",
       "DIGITAL_UNITS",
       "read_pv",
       {"-", "manu_meas_value_main"},
       {message(kUniv, 668, 94, "reference must evaluate to variable")}},
  };
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.title);
    Device device;
    device.editMember("meas_var", c.member,
                      c.replacement.empty() ? Ref<host::IItemRef>()
                                            : model::makeRef(c.replacement, ItemKind::Command));
    Ref<host::ITransaction> transaction = device.compute("read_pv")->Transactions()->Item(0);
    EXPECT_EQ(describe(transaction->Reply()), withStatus(c.reply));
    EXPECT_EQ(device.session.errors(), c.errors);
  }
}

// One element index per variable array, and what its unit and value fields bind.
struct Selection {
  std::string_view indexVariable;
  std::int16_t index;
  std::string_view unit;
  std::string_view value;
};

constexpr Selection kSelections[] = {
    {"variable_array_main_index", 25, "unit_deg", "manu_temperature_offset"},
    {"variable_array_index_manu_mode", 36, "unit_manu_mode", "manu_output_lin_low_meas"},
    {"variable_array_index_manu_mode_1", 64, "unit_manu_mode", "manu_relay_PID_nominal_value"},
    {"variable_array_index_2_lin", 37, "unit_deg", "manu_output_lin_high_temp"},
    {"variable_array_index_2_sim", 35, "unit_mA", "manu_output_sim_value"},
    {"variable_array_index_2_tab", 39, "unit_mA", "manu_output_tab_val_current"},
    {"variable_array_index_4_pvtemp", 66, "unit_sec", "manu_relay_switch_on_delay"},
    {"variable_array_index_4_PID", 73, "unit_percent", "manu_relay_PID_basic_load"},
    {"variable_array_index_4_timer", 65, "unit_min", "manu_relay_timer_pause_time"},
    {"variable_array_index_4_clean", 68, "unit_none", "manu_relay_clean_cycles"},
    {"variable_array_index_2_lin_c2_meas_val", 36, "unit_manu_mode",
     "manu_output_lin_low_c2_meas_val"},
    {"variable_array_index_2_tab_c2_meas_val", 38, "unit_manu_mode",
     "manu_output_tab_val_c2_meas_val"},
};

class ArrayCommandsTest : public CommandsTest {
 protected:
  ArrayCommandsTest() {
    for (const Selection& s : kSelections) session.setValue(s.indexVariable, Variant::i2(s.index));
  }

  // Checks transaction t (1-based) of a computed 144 or 145 against the selected unit and value.
  static void expectBinding(const Ref<host::ICommand>& command, std::int32_t t,
                            std::string_view indexVariable, std::string_view unit,
                            std::string_view value) {
    const bool write = command->Number() == 145;
    Ref<host::ITransaction> transaction = command->Transactions()->Item(t - 1);
    EXPECT_EQ(transaction->Number(), t);
    const std::string selector = std::string(indexVariable) + " INFO INDEX";
    const Lines request =
        write ? Lines{selector, std::string(unit), std::string(value)} : Lines{selector};
    EXPECT_EQ(describe(transaction->Request()), request);
    EXPECT_EQ(describe(transaction->Reply()),
              withStatus({std::string(indexVariable), std::string(unit), std::string(value)}));
  }
};

TEST_F(ArrayCommandsTest, BindTheElementsTheIndexVariablesSelect) {
  for (std::string_view name :
       {"read_member_of_variable_array", "write_member_of_variable_array"}) {
    SCOPED_TRACE(name);
    Ref<host::ICommand> command = compute(name);
    ASSERT_EQ(command->Transactions()->Count(), 12);
    for (std::int32_t t = 1; t <= 12; ++t) {
      SCOPED_TRACE(t);
      const Selection& s = kSelections[t - 1];
      expectBinding(command, t, s.indexVariable, s.unit, s.value);
    }
  }
  EXPECT_TRUE(session.errors().empty());

  session.setValue("variable_array_main_index", Variant::i2(163));
  expectBinding(compute("write_member_of_variable_array"), 1, "variable_array_main_index",
                "unit_none", "manu_Serial_No");
}

struct MissingElementCase {
  std::string_view command;
  std::vector<int> positions;  // line, column pairs in report order
};

TEST_F(ArrayCommandsTest, IndexOutsideTheArrayLeavesThatTransactionsFieldsEmpty) {
  session.setValue("variable_array_main_index", Variant::i2(0));
  const MissingElementCase cases[] = {
      {"read_member_of_variable_array", {3386, 44, 3385, 40}},
      {"write_member_of_variable_array", {3573, 44, 3572, 40, 3581, 44, 3580, 40}},
  };
  for (const MissingElementCase& c : cases) {
    SCOPED_TRACE(c.command);
    const std::size_t before = session.errors().size();
    Ref<host::ICommand> command = compute(c.command);
    expectBinding(command, 1, "variable_array_main_index", "-", "-");
    for (std::int32_t t = 2; t <= 12; ++t) {
      const Selection& s = kSelections[t - 1];
      expectBinding(command, t, s.indexVariable, s.unit, s.value);
    }
    Lines expected;
    for (std::size_t i = 0; i < c.positions.size(); i += 2)
      expected.push_back(message(kDevice, c.positions[i], c.positions[i + 1], kNothing));
    const Lines errors = session.errors();
    EXPECT_EQ(Lines(errors.begin() + before, errors.end()), expected);
  }
}

TEST_F(ArrayCommandsTest, CallOrderOfTheFirstItemsAndTheLastResponseCode) {
  Ref<host::ICommand> command =
      session.object<host::ICommand>("read_member_of_variable_array", ItemKind::Command);
  session.clearCommand(command);
  session.recorder().clear();
  session.recorder().start();
  session.driver()->ComputeCmdAttrs(session.kernel(), session.componentModel(),
                                    "read_member_of_variable_array", command);
  session.recorder().stop();
  const Lines lines = session.recorder().lines();

  // The request's index item, then the reply list and its value field, created first of the reply.
  const Lines head = {
      "ICommand#1.SetNumber(144)",
      "ICommand#1.SetOperation(0)",
      "ITransaction#2.SetNumber(1)",
      "ITransaction#2.SetRequest(IDataItemList#3)",
      "IDataItem#4.SetKind(1)",
      "IItemRef#5.Init(\"variable_array_main_index\", 0)",
      "IDataItem#4.SetRef(IItemRef#5 \"variable_array_main_index\"/0)",
      "IDataItem#4.SetMask(0)",
      "IDataItem#4.SetInfoFlag(-1)",
      "IDataItem#4.SetIndexFlag(-1)",
      "ITransaction#2.Request -> IDataItemList#3",
      "IDataItemList#3.Add(IDataItem#4, 1, 0)",
      "ITransaction#2.SetReply(IDataItemList#6)",
      "IDataItem#7.SetKind(1)",
      "IItemRef#8.Init(\"variable_array_main\", 8)",
      "IKernel#9.FindArray(IItemRef#8 \"variable_array_main\"/8) -> IArray#10",
      "IArray#10.AsItem -> IItem#10",
      "IItemRef#11.Init(\"variable_array_main_index\", 0)",
      "IKernel#9.FindVariable(IItemRef#11 \"variable_array_main_index\"/0) -> IVariable#12",
      "IVariable#12.Value -> i2 25",
      "IItem#10.AsArray -> IArray#10",
      "IKernel#9.FindElement(IArray#10, i2 25) -> IItem#13",
      "IItem#13.ItemRef -> IItemRef#14 \"manu_temperature_offset\"/0",
      "IDataItem#7.SetRef(IItemRef#14 \"manu_temperature_offset\"/0)",
      "IDataItem#7.SetMask(0)",
      "ITransaction#2.Reply -> IDataItemList#6",
      "IDataItemList#6.Add(IDataItem#7, 1, 0)",
  };
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + head.size()), head);

  // Array and index variable are looked up anew for every unit and value field: nine
  // transactions with two such fields, three with the value field only.
  auto count = [&](std::string_view op) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(op) != std::string::npos;
    });
  };
  EXPECT_EQ(count(".FindArray("), 21);
  EXPECT_EQ(count(".FindVariable("), 21);

  const std::size_t n = lines.size();
  const std::string code = lines[n - 6].substr(0, lines[n - 6].find('.'));
  const std::string list = lines[n - 1].substr(0, lines[n - 1].find('.'));
  EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
            (Lines{code + ".SetCode(7)", code + ".SetType(0)",
                   code + ".SetDescription(\"In write protect mode|fr|En mode protection "
                          "d'écriture|de|Schreibschutz aktiv|kt|kakikomikinnsi mo-do\")",
                   code + ".SetHelp(\"\")", "ICommand#1.ResponseCodes -> " + list,
                   list + ".Add(" + code + ")"}));
}

}  // namespace
