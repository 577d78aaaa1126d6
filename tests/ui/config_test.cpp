// Configurations from the page: saved from the device as a file's text, compared with the device
// or with another file, with the same reader and comparison as `ddhost config`.

#include <gtest/gtest.h>

#include "tests/connection/fixture.h"
#include "tests/ui/requests.h"
#include "ui/service.h"

namespace {

using connection_test::Rig;
using ddhost::Json;
using ddhost::ui::Response;
using ddhost::ui::Service;
using ddhost::ui::ServiceOptions;

Response post(Service& service, const std::string& path, const Json& body) {
  return service.handle(ui_test::post(path, body.dump()));
}

ServiceOptions withDriver() {
  ServiceOptions options;
  options.driver = connection_test::driverIdentity();
  return options;
}

struct Connected {
  Connected() {
    rig.identify();
    rig.connected.upload();
  }
  Json saved() { return answer(post(service, "/api/config/save", Json::object()), 200); }
  Json compare(const Json& body, int status = 200) {
    return answer(post(service, "/api/config/compare", body), status);
  }
  // An answer of another status is reported and read as null, whose fields throw when looked up
  // (a failure) where a missing field of a const object would end the program.
  static Json answer(const Response& response, int status) {
    EXPECT_EQ(response.status, status) << response.body;
    return response.status == status ? Json::parse(response.body) : Json();
  }
  Rig rig;
  Service service{rig.session, &rig.connected, "sim", withDriver()};
};

std::vector<std::string> differing(const Json& compared) {
  std::vector<std::string> names;
  for (const Json& d : compared["differences"]) names.push_back(d["variable"]);
  return names;
}

TEST(UiConfiguration, SavedThenComparedWithTheDeviceAndAnotherFile) {
  Connected c;
  const Json saved = c.saved();
  EXPECT_EQ(saved["file"].get<std::string>().rfind("TURB-101-", 0), 0u) << saved["file"];
  EXPECT_EQ(saved["file"].get<std::string>().find(':'), std::string::npos);
  const Json file = {{"name", "turb.json"}, {"text", saved["text"]}};
  const Json text = Json::parse(saved["text"].get<std::string>());
  EXPECT_EQ(text["$configuration"]["tag"], "TURB-101");
  EXPECT_FALSE(text.contains("manu_alarm_enable_code"));  // the lock variable is withheld

  EXPECT_TRUE(c.compare({{"file", file}})["differences"].empty());

  // A setting changed on the device since, and one changed in another file.
  ASSERT_EQ(
      post(c.service, "/api/write", {{"name", "manu_temperature_offset"}, {"value", "0.5"}}).status,
      200);
  const Json compared = c.compare({{"file", file}});
  ASSERT_EQ(differing(compared), std::vector<std::string>{"manu_temperature_offset"});
  EXPECT_NE(compared["differences"][0]["b"].get<std::string>().find("0.5"), std::string::npos)
      << compared.dump();
  EXPECT_NE(compared["b"].get<std::string>().find("sim"), std::string::npos);

  Json other = text;
  other["manu_temperature_offset"] = 2;
  const Json files =
      c.compare({{"file", file}, {"other", {{"name", "b.json"}, {"text", other.dump()}}}});
  EXPECT_EQ(differing(files), std::vector<std::string>{"manu_temperature_offset"});
}

TEST(UiConfiguration, Refusals) {
  struct Case {
    const char* what;
    Json body;
    int status;
    const char* contains;
  };
  const Case cases[] = {
      {"no file", Json::object(), 400, "lacks"},
      {"a file that is no object", {{"file", "x"}}, 400, "must be an object"},
      {"a file without text", {{"file", {{"name", "a.json"}}}}, 400, "lacks"},
      {"a file that is no JSON", {{"file", {{"name", "a.json"}, {"text", "{"}}}}, 422, "a.json"},
  };
  Connected c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Json answer = c.compare(k.body, k.status);
    EXPECT_NE(answer.dump().find(k.contains), std::string::npos) << answer.dump();
  }
  Rig rig;
  Service offline(rig.session, nullptr, "offline");
  EXPECT_EQ(post(offline, "/api/config/save", Json::object()).status, 409);
}

}  // namespace
