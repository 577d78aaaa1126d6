// The page's JSON API over the simulated transmitter: what each request gets, hostile requests
// refused with a status and a message, edits checked as `ddhost write` checks them.

#include <gtest/gtest.h>

#include "tests/connection/fixture.h"
#include "tests/ui/requests.h"
#include "ui/service.h"

namespace {

using connection_test::Rig;
using ddhost::Json;
using ddhost::ui::Request;
using ddhost::ui::Response;
using ddhost::ui::Service;

using ui_test::get;
using ui_test::kHost;
using ui_test::post;

struct Connected {
  Connected() {
    rig.identify();
    rig.connected.upload();
  }
  static ddhost::ui::ServiceOptions withDriver() {
    ddhost::ui::ServiceOptions options;
    options.driver = connection_test::driverIdentity();  // as ddhost hands it over
    return options;
  }
  Rig rig;
  Service service{rig.session, &rig.connected, "sim", withDriver()};
};

TEST(UiApi, RequestsAndTheirAnswers) {
  struct Case {
    const char* what;
    Request request;
    int status;
    const char* contains;  // in the body
  };
  Request tooLarge = post("/api/write", "{\"name\": \"" + std::string(300 * 1024, 'x') + "\"}");
  Request foreignHost = get("/api/state");
  foreignHost.host = "device.example:8080";
  Request plainText = post("/api/write", R"({"name": "tag", "value": "A"})");
  plainText.contentType = "text/plain";
  Request otherOrigin = post("/api/write", R"({"name": "tag", "value": "A"})");
  otherOrigin.origin = "http://device.example";
  const Case cases[] = {
      {"the page", get("/"), 200, "<!doctype html>"},
      {"an asset", get("/assets/app.js"), 200, "pageId"},
      {"no such asset", get("/assets/nothing.js"), 404, "no asset"},
      {"no way out of the assets", get("/assets/../../etc/passwd"), 404, "no asset"},
      {"an unknown path", get("/api/nothing"), 404, "nothing at /api/nothing"},
      {"a method the path does not take",
       {"DELETE", "/api/state", {}, "", kHost, "", ""},
       405,
       "DELETE is not allowed"},
      {"the state", get("/api/state"), 200, "\"rootMenu\":\"root_menu\""},
      {"the root menu", get("/api/menu"), 200, "\"items\""},
      {"a menu in German", get("/api/menu", {{"name", "root_menu"}, {"lang", "de"}}), 200,
       "\"items\""},
      {"an unknown menu", get("/api/menu", {{"name", "nope"}}), 404, "no menu named 'nope'"},
      {"an unknown language", get("/api/menu", {{"lang", "xx"}}), 400, "no language"},
      {"the trend", get("/api/trend"), 200, "\"series\""},
      {"every method, those no menu offers too", get("/api/methods"), 200,
       "\"name\":\"loop_test\""},
      {"a body that is no JSON", post("/api/write", "{\"name\":"), 400, "not JSON"},
      {"a body that is no object", post("/api/write", "[1]"), 400, "JSON object"},
      {"a name that is no text", post("/api/write", R"({"name": 1, "value": "2"})"), 400,
       "\\\"name\\\" must be a string"},
      {"no value", post("/api/write", R"({"name": "tag"})"), 400, "lacks \\\"value\\\""},
      {"an unknown variable", post("/api/write", R"({"name": "nope", "value": "1"})"), 404,
       "no variable named 'nope'"},
      {"above the range",
       post("/api/write", R"({"name": "manu_temperature_offset", "value": "99"})"), 422,
       "is above the largest value 5 of Temp.correct. (manu_temperature_offset)"},
      {"not a number", post("/api/write", R"({"name": "manu_temperature_offset", "value": "x"})"),
       422, "is not a number"},
      {"not valid now", post("/api/write", R"({"name": "manu_relay_PID_Kp", "value": "2"})"), 422,
       "is not valid with the current values"},
      {"within the range",
       post("/api/write", R"({"name": "manu_temperature_offset", "value": "0.5"})"), 200,
       "wrote with write_member_of_variable_array (145)"},
      {"a setting of the host",
       post("/api/write", R"({"name": "__TARN__DynAvailTime", "value": "5"})"), 200, "set "},
      {"a setting of the host out of its entries",
       post("/api/write", R"({"name": "__TARN__DynAvailTime", "value": "7"})"), 422,
       "is not a value of"},
      {"a read", post("/api/read", R"({"names": ["manu_temperature_offset"]})"), 200,
       "\"stored\":[\"manu_temperature_offset\"]"},
      {"a read of no list", post("/api/read", R"({"names": "tag"})"), 400, "must be an array"},
      {"a read of an unknown variable", post("/api/read", R"({"names": ["nope"]})"), 404,
       "no variable named 'nope'"},
      {"a body beyond the limit", tooLarge, 413, "larger than"},
      {"another host name", foreignHost, 403, "this machine only"},
      {"a change that is no JSON request", plainText, 415, "application/json"},
      {"a change from another origin", otherOrigin, 403, "another origin"},
  };
  Connected connected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Response response = connected.service.handle(c.request);
    EXPECT_EQ(response.status, c.status) << response.body.substr(0, 400);
    EXPECT_NE(response.body.find(c.contains), std::string::npos) << response.body.substr(0, 400);
  }
}

const Json* findItem(const Json& menu, const std::string& name) {
  for (const Json& item : menu["items"])
    if (item["name"] == name) return &item;
  return nullptr;
}

// Every menu reachable from the root, by name.
void collectMenus(Service& service, const std::string& name, std::map<std::string, Json>& out) {
  if (out.count(name)) return;
  const Response response = service.handle(get("/api/menu", {{"name", name}}));
  ASSERT_EQ(response.status, 200) << name;
  out[name] = Json::parse(response.body);
  for (const Json& item : out[name]["items"])
    if (item["kind"] == "menu") collectMenus(service, item["name"], out);
}

const Json* findAnywhere(const std::map<std::string, Json>& menus, const std::string& name) {
  for (const auto& [menu, view] : menus)
    if (const Json* item = findItem(view, name)) return item;
  return nullptr;
}

TEST(UiApi, VariablesCarryTheControlTheirTypeTakes) {
  Connected connected;
  std::map<std::string, Json> menus;
  collectMenus(connected.service, "root_menu", menus);
  struct Case {
    const char* variable;
    const char* control;  // "" when the page may not edit it
  };
  const Case cases[] = {
      {"manu_temperature_offset", "number"},
      {"manu_wiper", "list"},
      {"tag", "text"},
      {"date", "date"},
      {"manu_relay_PID_Kp", ""},     // not valid with a limit contact
      {"manu_meas_value_main", ""},  // measured, never written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    const Json* item = findAnywhere(menus, c.variable);
    ASSERT_NE(item, nullptr);
    if (*c.control) {
      EXPECT_EQ((*item)["editable"], true) << (*item)["why"];
      EXPECT_EQ((*item)["edit"]["control"], c.control);
    } else {
      EXPECT_EQ((*item)["editable"], false);
      EXPECT_FALSE((*item)["why"].get<std::string>().empty());
    }
  }
  const Json& offset = *findAnywhere(menus, "manu_temperature_offset");
  EXPECT_TRUE(offset["edit"]["min"].is_number());
  EXPECT_TRUE(offset["edit"]["max"].is_number());
  EXPECT_EQ(findAnywhere(menus, "manu_relay_PID_Kp")->at("valid"), false);
  const Json& tag = *findAnywhere(menus, "tag");
  EXPECT_EQ(tag["edit"]["packed"], true);
  EXPECT_EQ(tag["edit"]["current"], "TURB-101");
}

// The page names the device as the description's tables do, shows a value's unit as the
// terminal does (a unit relation's too), and lists the methods to start apart from the helpers.
TEST(UiApi, TheDeviceByNameUnitsAndTheMethodsToStart) {
  Connected connected;
  const Json state = Json::parse(connected.service.handle(get("/api/state")).body);
  EXPECT_EQ(state["name"], "Veltmark Quorvane ZTR2X3");

  std::map<std::string, Json> menus;
  collectMenus(connected.service, "root_menu", menus);
  for (const auto& [variable, unit] :
       {std::pair{"manu_meas_value_main", "FNU"}, std::pair{"manu_pv_offset", "FNU"},
        std::pair{"manu_wipe_time", "s"}, std::pair{"manu_meas_value_temperature", "degC"}}) {
    const Json* item = findAnywhere(menus, variable);
    ASSERT_NE(item, nullptr) << variable;
    EXPECT_EQ((*item)["unit"], unit) << variable;
  }

  const Json methods = Json::parse(connected.service.handle(get("/api/methods")).body);
  const auto names = [](const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list) out.push_back(item["name"]);
    return out;
  };
  const std::vector<std::string> started = names(methods["items"]);
  const std::vector<std::string> helpers = names(methods["helpers"]);
  for (const char* name : {"loop_test", "meth_access_device", "meth_manu_mode_NTU"})
    EXPECT_NE(std::find(started.begin(), started.end(), name), started.end()) << name;
  for (const char* name : {"leave_fixed_current_mode", "send_manu_unit_display"})
    EXPECT_NE(std::find(helpers.begin(), helpers.end(), name), helpers.end()) << name;
  EXPECT_EQ(methods["helpers"][helpers.size() - 25].value("purpose", "").find("sends "), 0u)
      << methods["helpers"].dump();
}

// A new operating mode: the page tells what a person sees change, and that the device came back
// locked, with the method that opens it.
TEST(UiApi, AModeChangeShowsWhatChangedAndTheLock) {
  Connected connected;
  const Response written =
      connected.service.handle(post("/api/write", R"({"name": "manu_mode", "value": "NTU"})"));
  ASSERT_EQ(written.status, 200) << written.body;
  const Json answer = Json::parse(written.body);
  EXPECT_NE(answer["message"].get<std::string>().find("restarted after a change of the operating "
                                                      "mode"),
            std::string::npos);
  const std::string changed = answer["refreshed"].dump();
  EXPECT_NE(changed.find("PV unit (meas_value_units): FNU → NTU"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("unit_manu_mode"), std::string::npos) << changed;
  EXPECT_NE(answer["locked"].get<std::string>().find("\"Write protect code (meth_access_device)\""),
            std::string::npos);
  const Response refused = connected.service.handle(
      post("/api/write", R"({"name": "manu_damping_measure_value", "value": "5"})"));
  EXPECT_EQ(refused.status, 502);
  EXPECT_NE(refused.body.find("Access restricted; nothing was stored; open it with its access "
                              "code"),
            std::string::npos)
      << refused.body;
}

TEST(UiApi, ReadingsFeedTheTrendAndChangeTheVersion) {
  Connected connected;
  const auto state = [&] { return Json::parse(connected.service.handle(get("/api/state")).body); };
  const auto before = state()["version"].get<std::uint64_t>();
  connected.service.readDynamicValues();
  connected.service.readDynamicValues();
  EXPECT_GT(state()["version"].get<std::uint64_t>(), before);
  const Json trend = Json::parse(connected.service.handle(get("/api/trend")).body);
  ASSERT_EQ(trend["series"].size(), 2u);
  EXPECT_EQ(trend["series"][0]["name"], "manu_meas_value_main");
  EXPECT_EQ(trend["series"][1]["name"], "meas_analog_value");
  ASSERT_EQ(trend["points"].size(), 2u);
  EXPECT_TRUE(trend["points"][1][1].is_number());
  EXPECT_TRUE(trend["points"][1][2].is_number());
}

TEST(UiApi, StatusBitsInWords) {
  Connected connected;
  // A stored write sets "configuration changed" in the device status.
  connected.service.handle(
      post("/api/write", R"({"name": "manu_temperature_offset", "value": "0.5"})"));
  connected.service.readDynamicValues();
  const Json state = Json::parse(connected.service.handle(get("/api/state")).body);
  bool found = false;
  for (const Json& status : state["status"])
    for (const Json& word : status["words"])
      found = found || word.get<std::string>().find("modification") != std::string::npos;
  EXPECT_TRUE(found) << state["status"].dump();
}

TEST(UiApi, OfflineTheHostKeepsTheValues) {
  Rig rig;
  Service service(rig.session, nullptr, "offline");
  const Json state = Json::parse(service.handle(get("/api/state")).body);
  EXPECT_EQ(state["rootMenu"], "offline_root_menu");
  EXPECT_EQ(service.handle(get("/api/menu")).status, 200);
  const Response written =
      service.handle(post("/api/write", R"({"name": "manu_temperature_offset", "value": "0.5"})"));
  EXPECT_EQ(written.status, 200) << written.body;
  EXPECT_EQ(rig.session.value("manu_temperature_offset").toDouble(), 0.5);
  EXPECT_EQ(rig.wire.writes(), 0u);
  EXPECT_EQ(service.handle(post("/api/read", R"({"names": ["tag"]})")).status, 409);
}

// The lock variable holds the unlock code while the device is open: the page gets "****" and
// no field starts with the code.
TEST(UiApi, TheUnlockCodeNeverReachesThePage) {
  Connected connected;
  const Response response = connected.service.handle(get("/api/menu", {{"name", "hot_key"}}));
  ASSERT_EQ(response.status, 200);
  EXPECT_EQ(response.body.find("2457"), std::string::npos) << response.body;
  const Json menu = Json::parse(response.body);
  const Json* lock = findItem(menu, "manu_alarm_enable_code");
  ASSERT_NE(lock, nullptr) << response.body;
  EXPECT_EQ((*lock)["value"], "****");
}

}  // namespace
