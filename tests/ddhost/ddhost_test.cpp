#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/values.h"
#include "cli/commands.h"
#include "commands/catalogue.h"
#include "menus/catalogue.h"
#include "methods/catalogue.h"
#include "relations/catalogue.h"
#include "tests/support/ddhost_run.h"
#include "variables/catalogue.h"

namespace {

using ddhost_test::ddhost;
using ddhost_test::ddhostProcess;
using ddhost_test::kModule;
using ddhost_test::Result;
using ddhost_test::valuesFile;
using platform::Variant;

TEST(DdhostValues, JsonNumbersBecomeTheHostsVariantTypes) {
  ddhost::ValueSet values = ddhost::parseValues(
      R"({"a": 6, "b": -32768, "c": 40000, "d": 0.5, "e": 2.0, "f": "TURB", "g": null,
          "h": 5000000000})",
      "test");
  std::vector<ddhost::ValueSet::Entry> expected = {
      {"a", Variant::i2(6)},   {"b", Variant::i2(-32768)},      {"c", Variant::i4(40000)},
      {"d", Variant::r8(0.5)}, {"e", Variant::r8(2.0)},         {"f", Variant::string("TURB")},
      {"g", Variant::null()},  {"h", Variant::r8(5000000000.0)}};
  EXPECT_EQ(values.entries(), expected);
}

TEST(DdhostValues, FileValuesReplaceDefaultsInPlaceAndAppendNewNames) {
  ddhost::ValueSet base = ddhost::parseValues(R"({"x": 1, "y": 2})", "base");
  base.overlay(ddhost::parseValues(R"({"z": 3, "x": "one"})", "file"));
  std::vector<ddhost::ValueSet::Entry> expected = {
      {"x", Variant::string("one")}, {"y", Variant::i2(2)}, {"z", Variant::i2(3)}};
  EXPECT_EQ(base.entries(), expected);
}

TEST(DdhostCli, BadUsageAndBadInputExitWithTwoAndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "subcommand"},
      {{"frobnicate"}, "frobnicate"},
      {{"dump", "--bogus"}, "--bogus"},
      {{"dump", "--values", "/nonexistent/values.json"}, "cannot read values file"},
      {{"dump", "--values", valuesFile("malformed", "{\"manu_mode\": ")}, "malformed JSON"},
      {{"menu", "--values", valuesFile("array", "[1, 2]")}, "expected a JSON object"},
      {{"dump", "--values", valuesFile("bool", R"({"manu_mode": true})")},
       "\"manu_mode\" must be a number, a string or null, not boolean"},
      {{"trace", "ComputeVarAttrs", "manu_mode", "--values",
        valuesFile("nested", R"({"manu_mode": {"v": 1}})")},
       "not object"},
      {{"dump", "--values", valuesFile("overflow", R"({"manu_mode": 1, "tag": 1e400})")},
       "ddhost_test_overflow.json': the number of \"tag\" is out of range: 1e400"},
      {{"dump", "--values",
        valuesFile("overflow_int", "{\"tag\": 1" + std::string(400, '0') + "}")},
       "the number of \"tag\" is out of range"},
      {{"dump", "--values", ""}, "--values needs the name of a values file"},
      {{"dump", "--values="}, "--values needs the name of a values file"},
      {{"menu", "--values"}, "--values needs the name of a values file"},
      {{"trace", "ComputeVarAttrs"}, "ComputeVarAttrs needs the NAME"},
      {{"serve", "--listen", "localhost:5094"},
       "--listen takes an IP address, such as 127.0.0.1 or ::1, not \"localhost:5094\""},
      {{"monitor", "--device", "sim", "--count", "-1"},
       "--count: Value -1 not in range 0 to 2147483647"},
      {{"trace", "ComputeEverything", "manu_mode"},
       "unknown operation 'ComputeEverything'; valid operations: ComputeVarAttrs, ComputeVarType, "
       "ComputeVarValidity, ComputeCmdAttrs, ComputeMenuAttrs, ComputeMethodAttrs, "
       "ComputeMethodValidity, ComputeRefreshSpecifier, ComputeUnitSpecifier, ComputeArrayAttrs, "
       "ComputeCollectionAttrs, ComputeEditDisplayAttrs, ComputeWriteAsOneSpecifier, "
       "ExecuteMethodBody, "
       "InitVariables, InitCommands, InitMenus, InitEditDisplays, InitMethods, InitRelations, "
       "InitArrays, InitCollections"},
  };
  for (const Case& c : cases) {
    Result run = ddhost(c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.code, 2) << shown;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << ": " << run.err;
  }
}

TEST(DdhostCli, EveryCommandHasHelp) {
  for (const char* command : {"info", "register", "unregister", "dump", "menu", "trace", "frame",
                              "serve", "upload", "read", "write", "monitor"}) {
    Result run = ddhost({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_NE(run.out.find("--module"), std::string::npos) << command << ": " << run.out;
    EXPECT_NE(run.out.find("Exit codes: 0 success"), std::string::npos) << command;
  }
}

using Json = nlohmann::ordered_json;

std::vector<std::string> namesOf(const Json& items) {
  std::vector<std::string> names;
  for (const Json& item : items) names.push_back(item["name"].get<std::string>());
  return names;
}

std::vector<std::string> strings(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

TEST(DdhostDump, JsonHasEveryPartWithItemsInRegistrationOrder) {
  Result run = ddhost({"dump", "--json", "--module", kModule});
  ASSERT_EQ(run.code, 0) << run.err;
  Json dump = Json::parse(run.out);

  std::vector<std::string> keys;
  for (const auto& [key, value] : dump.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"values", "errors", "command_list", "relation_list",
                                            "variables", "commands", "menus", "methods",
                                            "relations", "arrays", "collections"}));
  EXPECT_EQ(namesOf(dump["variables"]), strings(variables::names()));
  EXPECT_EQ(namesOf(dump["commands"]), strings(commands::names()));
  EXPECT_EQ(namesOf(dump["command_list"]), strings(commands::names()));
  EXPECT_EQ(namesOf(dump["menus"]), strings(menus::names()));
  EXPECT_EQ(namesOf(dump["methods"]), strings(methods::names()));
  EXPECT_EQ(namesOf(dump["arrays"]), strings(relations::arrayNames()));
  EXPECT_EQ(namesOf(dump["collections"]), strings(relations::collectionNames()));
  std::vector<std::string> relationNames;
  for (const relations::RelationName& relation : relations::relationNames())
    relationNames.emplace_back(relation.name);
  EXPECT_EQ(namesOf(dump["relations"]), relationNames);
  EXPECT_EQ(namesOf(dump["relation_list"]), relationNames);

  EXPECT_EQ(dump["values"]["manu_mode"], 0);
  EXPECT_EQ(dump["values"]["tag"], "TURB-101");
  EXPECT_EQ(dump["values"]["manu_meas_value_main"], 12.47);
}

TEST(DdhostDump, ValuesFileOverDefaultsOrNoDefaultsAtAll) {
  std::string file = valuesFile("overlay", R"({"manu_mode": 6, "tag": null, "no_such": 1})");
  Result overlaid = ddhost({"dump", "--json", "--module", kModule, "--values", file});
  ASSERT_EQ(overlaid.code, 0) << overlaid.err;
  Json values = Json::parse(overlaid.out)["values"];
  EXPECT_EQ(values["manu_mode"], 6);
  EXPECT_TRUE(values["tag"].is_null());
  EXPECT_EQ(values["manu_relay_number"], 2);
  EXPECT_FALSE(values.contains("no_such"));
  EXPECT_NE(overlaid.err.find("no variable named 'no_such'"), std::string::npos);

  Result empty = ddhost({"dump", "--json", "--module", kModule, "--no-defaults"});
  ASSERT_EQ(empty.code, 0) << empty.err;
  EXPECT_EQ(Json::parse(empty.out)["values"], Json::object());
}

TEST(DdhostTrace, ValidityProcedureStartsBySettingValid) {
  Result run = ddhost({"trace", "ComputeVarValidity", "manu_unit_display", "--json", "--module",
                       kModule, "--values", valuesFile("mode6", R"({"manu_mode": 6})")});
  ASSERT_EQ(run.code, 0) << run.err;
  Json trace = Json::parse(run.out);
  ASSERT_FALSE(trace["calls"].empty());
  EXPECT_EQ(trace["calls"][0], Json::parse(R"({"object": "IVariable#1", "op": "SetValid",
                                                "args": [-1], "result": null})"));
  EXPECT_EQ(trace["result"], -1);
  EXPECT_TRUE(trace["failure"].is_null());
}

TEST(DdhostTrace, AFailedLeadingTestReadsNoFurtherOperand) {
  Result run = ddhost({"trace", "ComputeVarValidity", "manu_relay_PID_Kp", "--module", kModule,
                       "--values", valuesFile("norelay", R"({"manu_relay_number": 0})")});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string expected =
      "ComputeVarValidity manu_relay_PID_Kp\n"
      "  IVariable#1.SetValid(-1)\n"
      "  IItemRef#2.Init(\"manu_relay_number\", 0)\n"
      "  IKernel#3.FindVariable(IItemRef#2 \"manu_relay_number\"/0) -> IVariable#4\n"
      "  IVariable#4.Value -> i2 0\n"
      "  IVariable#1.SetValid(0)\n"
      "  IVariable#1.Valid -> 0\n"
      "result: 0\n";
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
}

TEST(DdhostTrace, ReferenceErrorsShowAsReportCalls) {
  Result run =
      ddhost({"trace", "ComputeCmdAttrs", "read_member_of_variable_array", "--json", "--module",
              kModule, "--values", valuesFile("index0", R"({"variable_array_main_index": 0})")});
  ASSERT_EQ(run.code, 0) << run.err;
  const Json trace = Json::parse(run.out);
  std::vector<Json> reports;
  for (const Json& call : trace["calls"])
    if (call["op"] == "Report") reports.push_back(call["args"]);
  const std::vector<Json> expected = {
      Json::array({"11/95/0204/Quorvane_ZTR2X3:3386, 44: reference evaluates to Nothing"}),
      Json::array({"11/95/0204/Quorvane_ZTR2X3:3385, 40: reference evaluates to Nothing"}),
  };
  EXPECT_EQ(reports, expected);
}

// An item name that names no item of the operation's kind is bad input: the driver would do
// nothing with it, and ddhost says so, with the closest names of the kind.
TEST(DdhostTrace, UnknownNamesAreBadInputAndRunNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"menu", "no_such_menu"}, "no menu named \"no_such_menu\"; closest menus: "},
      {{"trace", "ComputeMenuAttrs", "no_such_menu", "--json"}, "no menu named \"no_such_menu\""},
      {{"trace", "ComputeVarAttrs", "manu_mod"},
       "no variable named \"manu_mod\"; closest variables: manu_mode, "},
      {{"trace", "ExecuteMethodBody", "loop_tset"},
       "no method named \"loop_tset\"; closest methods: loop_test, "},
      {{"trace", "ComputeMenuAttrs", "tag"}, "no menu named \"tag\" (it names a variable)"},
      {{"trace", "ComputeEditDisplayAttrs", "x"}, "the driver describes no edit displays"},
      {{"trace", "ComputeWriteAsOneSpecifier", "x"},
       "the driver describes no write-as-one relations"},
      {{"menu", "\x1b[2J"}, "no menu named \"\\u001b[2J\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--module", kModule});
    Result run = ddhost(args);
    EXPECT_EQ(run.code, 2) << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(DdhostExecutable, ExitCodesReachTheShell) {
  EXPECT_EQ(ddhostProcess({"trace", "Bogus", "x"}, "/dev/null").code, 2);
  EXPECT_EQ(ddhostProcess({"menu", "--module", kModule}, "/dev/null").code, 0);
  // Output that cannot be written fails the command.
  EXPECT_EQ(ddhostProcess({"dump", "--json", "--module", kModule}, "/dev/full").code, 1);
  EXPECT_EQ(ddhostProcess({"--version"}, "/dev/full").code, 1);
}

}  // namespace
