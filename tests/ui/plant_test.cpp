// The plant page: the store's overview as the page gets it, its requests and their refusals,
// and a device of the store opened as a page of its own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ddhost_serve.h"
#include "tests/ui/requests.h"
#include "ui/assets.h"
#include "ui/device_pages.h"
#include "ui/plant_service.h"
#include "ui/plant_view.h"

namespace {

using ddhost::Json;
using ddhost::ui::PlantService;
using ddhost::ui::Request;
using ui_test::get;
using ui_test::post;

const std::string kMarkup = "<img src=x onerror=alert(1)>";

nlohmann::json fixture() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "plant_fixture.json");
  return nlohmann::json::parse(in);
}

TEST(PlantView, TakesTheStoresOverviewAsInput) {
  const Json plant = ddhost::ui::plantView(fixture());
  const Json& devices = plant["devices"];
  ASSERT_EQ(devices.size(), 4u) << "the entry that is no object is left out";

  EXPECT_EQ(devices[0]["key"], "hart-ip://10.1.0.20#0");
  EXPECT_EQ(devices[0]["readings"][1]["value"], "7.5") << "a number becomes its text";
  EXPECT_EQ(devices[0]["lastChange"], nullptr);

  EXPECT_EQ(devices[1]["tag"], kMarkup) << "texts pass unchanged: the page writes them as text";
  EXPECT_EQ(devices[1]["key"], "serial:/dev/ttyUSB0#3");
  EXPECT_EQ(devices[1]["readingsAt"], "") << "null is empty";
  EXPECT_EQ(devices[1]["alerts"][0]["text"], "Primary variable out of limits");
  EXPECT_EQ(devices[1]["lastChange"]["new"], kMarkup);

  // A health the page has no light for, and members the store left out.
  EXPECT_EQ(devices[2]["health"], "unknown");
  EXPECT_EQ(devices[2]["manufacturer"], "");
  EXPECT_EQ(devices[2]["readings"], Json::array());
  EXPECT_EQ(
      devices[2]["lastChange"],
      (Json{{"at", ""}, {"who", "poller@plant-1"}, {"variable", ""}, {"old", ""}, {"new", ""}}));
  EXPECT_EQ(devices[3]["address"], 0);

  EXPECT_EQ(plant["counts"], (Json{{"ok", 1}, {"alert", 1}, {"silent", 1}, {"unknown", 1}}));
}

TEST(PlantView, RefusesAnOverviewWithoutDevices) {
  for (const char* text : {"[]", "{}", R"({"devices": {}})", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ddhost::ui::plantView(nlohmann::json::parse(text)), std::runtime_error);
  }
}

// The plant page's scripts put the store's texts into the page as text nodes only.
TEST(PlantPage, ItsScriptWritesNoMarkup) {
  for (const char* name : {"plant.js", "dom.js"}) {
    const ddhost::ui::Asset* script = ddhost::ui::findAsset(name);
    ASSERT_TRUE(script) << name;
    for (const char* sink : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write",
                             "createContextualFragment", "eval("})
      EXPECT_EQ(script->body.find(sink), std::string_view::npos) << name << ": " << sink;
  }
}

struct Opened {
  std::string url;
  int address = -1;
};

TEST(PlantPage, RequestsAndTheirAnswers) {
  Opened opened;
  bool storeDown = false;
  PlantService service(
      [&] {
        if (storeDown) throw std::runtime_error("connection refused");
        return fixture();
      },
      [&](const std::string& url, int address) {
        opened = {url, address};
        return std::string("http://127.0.0.1:9/");
      });

  struct Case {
    const char* what;
    Request request;
    int status;
    const char* contains;  // in the body
  };
  Request foreignHost = get("/api/plant");
  foreignHost.host = "plant.example:8080";
  Request plainText = post("/api/plant/open", R"({"key": "hart-ip://10.1.0.20#0"})");
  plainText.contentType = "text/plain";
  const Case cases[] = {
      {"the page", get("/"), 200, "/assets/plant.js"},
      {"its script", get("/assets/plant.js"), 200, "/api/plant/open"},
      {"the plant", get("/api/plant"), 200, "\"counts\""},
      {"another machine's name", foreignHost, 403, "this machine only"},
      {"a device of the store", post("/api/plant/open", R"({"key": "serial:/dev/ttyUSB0#3"})"), 200,
       "\"page\":\"http://127.0.0.1:9/\""},
      {"a place the store does not hold",
       post("/api/plant/open", R"({"key": "serial:/dev/ttyS9#0"})"), 404,
       "the store holds no device at serial:/dev/ttyS9#0"},
      {"no key", post("/api/plant/open", "{}"), 400, "lacks \\\"key\\\""},
      {"a form's post", plainText, 415, "application/json"},
      {"opening by GET", get("/api/plant/open"), 405, "GET is not allowed"},
      {"a device page's path", get("/api/state"), 404, "nothing at /api/state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ddhost::ui::Response response = service.handle(c.request);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.contains), std::string::npos) << response.body;
  }
  EXPECT_EQ(opened.url, "serial:/dev/ttyUSB0");
  EXPECT_EQ(opened.address, 3);

  // A text the store holds in another encoding.
  nlohmann::json latin1 = fixture();
  latin1["devices"][0]["tag"] = "TURB-\xb0";
  PlantService other([&] { return latin1; }, {});
  const ddhost::ui::Response shown = other.handle(get("/api/plant"));
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(Json::parse(shown.body)["devices"][0]["tag"], "TURB-\ufffd");

  storeDown = true;
  const ddhost::ui::Response down = service.handle(get("/api/plant"));
  EXPECT_EQ(down.status, 503);
  EXPECT_NE(down.body.find("the store does not answer: connection refused"), std::string::npos);
}

// The body of a GET on loopback, through a plain socket (the page's own server answers it).
std::string httpGet(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) reply.append(chunk, n);
    }
  }
  close(fd);
  const std::size_t body = reply.find("\r\n\r\n");
  return body == std::string::npos ? reply : reply.substr(body + 4);
}

TEST(PlantPage, ADeviceOpensItsOwnPageOnce) {
  std::ostringstream err;
  ddhost::ui::PageOptions page;
  page.port = 0;
  ddhost::ui::DevicePages pages({TARN_DRIVER_MODULE, ""}, ddhost::chooseValues({}), {}, page, err);
  pages.linkBackTo("http://127.0.0.1:8080/");
  const std::string first = pages.open("sim", 0);
  ASSERT_TRUE(first.starts_with("http://127.0.0.1:")) << first;
  EXPECT_EQ(pages.open("sim", 0), first) << "the same device, the same page";

  const int port = std::stoi(first.substr(sizeof "http://127.0.0.1:" - 1));
  const Json state = Json::parse(httpGet(port, "/api/state"));
  EXPECT_EQ(state["online"], true);
  EXPECT_EQ(state["device"], "sim");
  EXPECT_EQ(state["plant"], "http://127.0.0.1:8080/") << "the device page links back";
}

bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

int portOf(const std::string& page) {
  return std::stoi(page.substr(sizeof "http://127.0.0.1:" - 1));
}

TEST(PlantPage, OpeningADeviceClosesThePagesNobodyLooksAt) {
  ddhost_test::Served served;
  ASSERT_NE(served.port(), 0);
  std::ostringstream err;
  ddhost::ui::PageOptions page;
  page.port = 0;
  // Every page counts as left behind at once.
  ddhost::ui::DevicePages pages({TARN_DRIVER_MODULE, ""}, ddhost::chooseValues({}), {}, page, err,
                                std::chrono::milliseconds(0));
  const int left = portOf(pages.open("sim", 0));
  ASSERT_TRUE(accepts(left));
  const std::string url = "hart-ip://127.0.0.1:" + std::to_string(served.port());
  const int opened = portOf(pages.open(url, 0));
  EXPECT_TRUE(accepts(opened));
  // Its port is free again: refused, or taken by the page just opened.
  EXPECT_TRUE(opened == left || !accepts(left)) << "the page left behind is closed";
  EXPECT_EQ(portOf(pages.open(url, 0)), opened) << "the device asked for again keeps its page";
}

}  // namespace
