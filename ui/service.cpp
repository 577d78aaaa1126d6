#include "ui/service.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/compute.h"
#include "app/config_file.h"
#include "app/configurations.h"
#include "app/errors.h"
#include "app/method_run.h"
#include "app/value_text.h"
#include "configuration/compare.h"
#include "connection/errors.h"
#include "connection/value_input.h"
#include "ui/assets.h"
#include "ui/page_dialog.h"
#include "ui/requests.h"
#include "ui/service_run.h"
#include "ui/views.h"

namespace ddhost::ui {

using host::ItemKind;

namespace {

// The host-side settings of the refresh intervals, in seconds.
constexpr const char* kDynamicSetting = "__TARN__DynAvailTime";
constexpr const char* kStaticSetting = "__TARN__StaticAvailTime";
constexpr std::chrono::milliseconds kDefaultDynamic{10000};
// The reading loop looks at its settings this often, so a changed interval or a stop acts soon.
constexpr std::chrono::milliseconds kTick{100};

std::optional<double> numeric(const platform::Variant& value) {
  if (!value.isNumeric()) return std::nullopt;
  return value.toDouble();
}

}  // namespace

struct Service::Route {
  const char* method;
  const char* path;  // exact, or a prefix when it ends with '/'
  Response (Service::*handler)(const Request&);
};

Service::Service(refhost::Session& session, connection::ConnectedDevice* device,
                 std::string deviceText, ServiceOptions options)
    : session_(session),
      device_(device),
      deviceText_(std::move(deviceText)),
      options_(options),
      started_(std::chrono::steady_clock::now()),
      lastStatic_(started_) {
  if (!device_) return;
  follower_.emplace(*device_);
  monitored_ = monitoredVariables(session_, *device_);
  dynamicPlan_ = device_->planner().plan({monitored_.all(), false});
  // The trend shows the primary value and the loop current: the first measured value that the
  // replies of command 1 and of command 2 bring.
  for (const connection::Binding& binding : device_->planner().bindings()) {
    std::string* series = binding.command.number == 1   ? &pvName_
                          : binding.command.number == 2 ? &currentName_
                                                        : nullptr;
    if (!series || !series->empty()) continue;
    for (const std::string& name : binding.brings)
      if (std::find(monitored_.shown.begin(), monitored_.shown.end(), name) !=
          monitored_.shown.end()) {
        *series = name;
        break;
      }
  }
}

Service::~Service() {
  stop();
}

void Service::start() {
  if (reader_.joinable()) return;
  stopping_ = false;
  reader_ = std::thread([this] { readLoop(); });
}

void Service::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (reader_.joinable()) reader_.join();
  // The run ends through its abort methods, unattended.
  {
    std::lock_guard lock(mutex_);
    if (run_) abandonRun(*run_, "the server stops");
  }
  if (run_ && run_->thread.joinable()) run_->thread.join();
}

Response Service::handle(const Request& request) {
  static const Route kRoutes[] = {
      {"GET", "/", &Service::root},
      {"GET", "/assets/", &Service::asset},
      {"GET", "/api/state", &Service::state},
      {"GET", "/api/menu", &Service::menu},
      {"GET", "/api/trend", &Service::trend},
      {"POST", "/api/write", &Service::write},
      {"POST", "/api/read", &Service::read},
      {"GET", "/api/methods", &Service::methods},
      {"POST", "/api/config/save", &Service::saveConfiguration},
      {"POST", "/api/config/compare", &Service::compareConfigurations},
      {"POST", "/api/run", &Service::startRun},
      {"POST", "/api/run/answer", &Service::answerRun},
      {"POST", "/api/run/cancel", &Service::cancelRun},
      {"POST", "/api/run/close", &Service::closeRun},
  };
  try {
    refuseForeign(request, options_.loopback);
    bool pathKnown = false;
    for (const Route& route : kRoutes) {
      const std::string_view path = route.path;
      const bool matches = path.size() > 1 && path.ends_with('/') ? request.path.starts_with(path)
                                                                  : request.path == path;
      if (!matches) continue;
      pathKnown = true;
      if (request.method == route.method) return (this->*route.handler)(request);
    }
    if (pathKnown) throw HttpError(405, request.method + " is not allowed on " + request.path);
    throw HttpError(404, "nothing at " + request.path);
  } catch (const HttpError& e) {
    return json(e.status(), {{"error", e.what()}});
  } catch (const connection::InputError& e) {
    return json(422, {{"error", e.what()}});
  } catch (const connection::DeviceError& e) {
    return json(502, {{"error", e.what()}});
  } catch (const std::exception& e) {
    return json(500, {{"error", e.what()}});
  }
}

Response Service::root(const Request&) {
  const Asset* page = findAsset("index.html");
  if (!page) throw HttpError(500, "the page is not built in");
  return {200, std::string(page->contentType), std::string(page->body)};
}

Response Service::asset(const Request& request) {
  const Asset* found = findAsset(std::string_view(request.path).substr(sizeof "/assets/" - 1));
  if (!found) throw HttpError(404, "no asset " + request.path);
  return {200, std::string(found->contentType), std::string(found->body)};
}

Response Service::state(const Request& request) {
  const std::string lang = language(request);
  std::lock_guard lock(mutex_);
  const ViewContext context{session_, device_, lang};
  Json out = {
      {"version", version_},
      {"online", device_ != nullptr},
      {"device", deviceText_},
      {"rootMenu", device_ ? "root_menu" : "offline_root_menu"},
      {"languages", languages()},
      {"refreshMs", device_ ? dynamicInterval().count() : 0},
      {"problem", problem_},
      {"status", statusView(context, monitored_.statuses)},
      {"busy", nullptr},
      {"run", nullptr},
      {"bursting", follower_ && follower_->following()},
  };
  const std::string page = queryValue(request, "page", "");
  if (run_) {
    const bool mine = !page.empty() && page == run_->page;
    if (mine) run_->seen = std::chrono::steady_clock::now();
    if (!run_->ending) out["busy"] = {{"method", run_->label}, {"mine", mine}};
    if (mine) {
      Json ending = nullptr;
      if (run_->ending)
        ending = {{"ending", run_->ending->ending}, {"reason", run_->ending->reason}};
      out["run"] = {{"method", run_->method},
                    {"label", run_->label},
                    {"mine", true},
                    {"question", run_->dialog ? run_->dialog->question() : Json(nullptr)},
                    {"events", run_->log.events()},
                    {"ending", ending}};
    }
  }
  if (device_) {
    out["identity"] = device_->identity().describe();
    const platform::Variant tag = session_.value("tag");
    out["tag"] = tag.type() == platform::VarType::String ? tag.asString() : "";
  }
  return json(200, out);
}

Response Service::menu(const Request& request) {
  const std::string lang = language(request);
  const std::string name = queryValue(request, "name", device_ ? "root_menu" : "offline_root_menu");
  std::lock_guard lock(mutex_);
  const std::optional<Json> view = menuView({session_, device_, lang}, name);
  if (!view) throw HttpError(404, "no menu named '" + name + "'");
  return json(200, *view);
}

Response Service::methods(const Request& request) {
  const std::string lang = language(request);
  std::lock_guard lock(mutex_);
  return json(200, {{"items", methodsView({session_, device_, lang})}});
}

Response Service::trend(const Request& request) {
  const std::string lang = language(request);
  std::lock_guard lock(mutex_);
  const ViewContext context{session_, device_, lang};
  Json series = Json::array();
  for (const std::string* name : {&pvName_, &currentName_}) {
    if (name->empty()) continue;
    const Json view = variableView(context, *name);
    series.push_back({{"name", *name}, {"label", view["label"]}, {"unit", view["unit"]}});
  }
  Json points = Json::array();
  for (const TrendPoint& point : trend_)
    points.push_back({point.seconds, point.pv ? Json(*point.pv) : Json(nullptr),
                      point.current ? Json(*point.current) : Json(nullptr)});
  return json(200, {{"series", series}, {"points", points}});
}

Response Service::write(const Request& request) {
  const Json body = parseBody(request);
  const std::string name = textField(body, "name", kMaxName);
  const std::string value = textField(body, "value", kMaxValue);
  std::lock_guard lock(mutex_);
  refuseWhileRunning();
  if (!session_.findItem(name, ItemKind::Variable))
    throw HttpError(404, "no variable named '" + name + "'");
  const auto& readable = device_ ? device_->planner().readable() : std::vector<std::string>{};
  const bool deviceHolds = std::find(readable.begin(), readable.end(), name) != readable.end();
  Json out = {{"name", name}};
  if (!deviceHolds) {
    // Offline, and the host's own settings online: checked the same way, kept by the host.
    connection::checkEditable(session_, name);
    session_.setValue(name, connection::parseValue(session_, name, value));
    out["message"] = "set " + variableLine(session_, name);
  } else {
    const connection::WriteReport report = device_->write(name, std::string_view(value));
    if (!report.sent.accepted)
      throw HttpError(502, "the device refused the write of " +
                               connection::variableTitle(session_, name) + " with " + report.route +
                               ": response " + report.sent.response() + "; nothing was stored");
    out["message"] = "wrote with " + report.route + ": response " + report.sent.response();
    Json again = Json::array();
    for (const std::string& refreshed : report.refreshed.stored)
      again.push_back(variableLine(session_, refreshed));
    out["refreshed"] = again;
  }
  changed();
  return json(200, out);
}

Response Service::read(const Request& request) {
  const Json body = parseBody(request);
  const auto names = body.find("names");
  if (names == body.end() || !names->is_array() || names->size() > kMaxNames)
    throw HttpError(400, "\"names\" must be an array of at most " + std::to_string(kMaxNames) +
                             " variable names");
  std::vector<std::string> wanted;
  for (const Json& name : *names) {
    if (!name.is_string() || name.get<std::string>().size() > kMaxName)
      throw HttpError(400, "\"names\" must hold variable names");
    wanted.push_back(name.get<std::string>());
  }
  std::lock_guard lock(mutex_);
  refuseWhileRunning();
  if (!device_) throw HttpError(409, "offline: there is no device to read from");
  for (const std::string& name : wanted)
    if (!session_.findItem(name, ItemKind::Variable))
      throw HttpError(404, "no variable named '" + name + "'");
  const connection::ReadReport report = device_->read(wanted);
  Json unknown = Json::object();
  for (const auto& [name, why] : report.unknown) unknown[name] = why;
  changed();
  return json(200, {{"stored", report.stored}, {"unknown", unknown}});
}

configuration::Configuration Service::deviceConfiguration() {
  if (!device_) throw HttpError(409, "offline: there is no device to take a configuration from");
  refuseWhileRunning();
  const connection::ReadReport report = device_->upload();
  changed();
  configuration::Header header = configuration::headerFor(
      session_, device_->identity(), options_.driver, toolVersion(), deviceText_);
  return configuration::capture(session_, report, std::move(header));
}

Response Service::saveConfiguration(const Request& request) {
  parseBody(request);
  std::lock_guard lock(mutex_);
  const configuration::Configuration saved = deviceConfiguration();
  // A name the browser offers for the download: the tag and the time, nothing else.
  std::string file = (saved.header->tag.empty() ? "device" : saved.header->tag) + "-" +
                     saved.header->saved + ".json";
  for (char& c : file)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') c = '_';
  return json(200, {{"file", file},
                    {"text", configurationText(saved)},
                    {"values", saved.values.size()},
                    {"unknown", saved.unknown.size()},
                    {"describe", saved.header->describe()}});
}

Response Service::compareConfigurations(const Request& request) {
  const Json body = parseBody(request);
  struct Side {
    std::string name;
    configuration::Configuration configuration;
  };
  const auto file = [&](const char* key) -> std::optional<Side> {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) throw HttpError(400, std::string("\"") + key + "\" must be an object");
    Side side{textField(*it, "name", kMaxName), {}};
    try {
      side.configuration = parseConfiguration(textField(*it, "text", kMaxBody), side.name);
    } catch (const UsageError& e) {
      throw HttpError(422, e.what());
    }
    return side;
  };
  std::optional<Side> a = file("file");
  if (!a) throw HttpError(400, "the request lacks \"file\"");
  std::optional<Side> b = file("other");
  const auto all = body.find("all");
  const bool everything = all != body.end() && all->is_boolean() && all->get<bool>();
  std::lock_guard lock(mutex_);
  refuseWhileRunning();
  if (!b) b = Side{deviceText_, deviceConfiguration()};
  hostcomm::SessionHost offline(session_);
  const std::vector<configuration::Difference> differences =
      configuration::compare(device_ ? device_->host() : offline, a->configuration,
                             b->configuration, everything, shownWithUnit());
  const auto headline = [](const Side& side) {
    const auto& header = side.configuration.header;
    return side.name + (header ? ": " + header->describe() : ": no configuration header");
  };
  Json out = {{"a", headline(*a)}, {"b", headline(*b)}, {"differences", Json::array()}};
  for (const configuration::Difference& d : differences)
    out["differences"].push_back(
        {{"variable", d.variable}, {"title", d.title}, {"a", d.a.shown}, {"b", d.b.shown}});
  changed();
  return json(200, out);
}

void Service::changed() {
  ++version_;
}

std::chrono::milliseconds Service::dynamicInterval() {
  if (options_.interval) return *options_.interval;
  const std::optional<double> seconds = numeric(session_.value(kDynamicSetting));
  if (!seconds) return kDefaultDynamic;
  return std::chrono::milliseconds(std::llround(std::max(0.0, *seconds) * 1000));
}

std::chrono::milliseconds Service::staticInterval() {
  const std::optional<double> seconds = numeric(session_.value(kStaticSetting));
  return std::chrono::milliseconds(seconds ? std::llround(std::max(0.0, *seconds) * 1000) : 0);
}

void Service::readDynamicValues() {
  std::lock_guard lock(mutex_);
  readDynamicLocked();
}

void Service::readDynamicLocked() {
  if (!device_ || !dynamicPlan_) return;
  try {
    device_->execute(*dynamicPlan_);
    problem_.clear();
    addTrendPoint(numeric(session_.value(pvName_)), numeric(session_.value(currentName_)));
    follower_->afterPoll();
  } catch (const std::exception& e) {
    problem_ = e.what();
  }
  changed();
}

void Service::addTrendPoint(std::optional<double> pv, std::optional<double> current) {
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_);
  trend_.push_back({seconds.count(), pv, current});
  while (trend_.size() > options_.trendPoints) trend_.pop_front();
}

void Service::takeBursts() {
  const BurstFollower::Heard heard = follower_->await(std::chrono::steady_clock::now());
  for (const connection::Burst& burst : heard.bursts) {
    // A series the burst does not bring has no point at this time.
    std::optional<double> pv, current;
    for (const hostcomm::ItemValue& item : burst.sent.reply.data.items) {
      if (item.item.variable == pvName_) pv = numeric(item.value);
      if (item.item.variable == currentName_) current = numeric(item.value);
    }
    addTrendPoint(pv, current);
  }
  if (!heard.bursts.empty() || heard.note) changed();
}

void Service::readLoop() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  Clock::time_point last = Clock::now();
  if (follower_) follower_->afterPoll();  // the replies so far tell whether the device bursts
  while (!stopping_) {
    wake_.wait_for(lock, kTick, [this] { return stopping_; });
    if (stopping_) break;
    if (running()) {
      if (Clock::now() - run_->seen > options_.pageGone)
        abandonRun(
            *run_,
            "its page has not asked for the run in " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::seconds>(options_.pageGone).count()) +
                " s");
      continue;  // the method holds the device
    }
    if (!device_) continue;
    // While the device bursts, its burst frames feed the values and the trend; when they stop,
    // the readings are polled again at once.
    if (follower_->following()) {
      takeBursts();
      if (follower_->following()) continue;
      last = Clock::time_point{};
    }
    const std::chrono::milliseconds interval = dynamicInterval();
    const Clock::time_point now = Clock::now();
    const std::chrono::milliseconds everything = staticInterval();
    if (std::exchange(uploadDue_, false) ||
        (everything.count() > 0 && now - lastStatic_ >= everything)) {
      lastStatic_ = now;
      try {
        device_->upload();
      } catch (const std::exception& e) {
        problem_ = e.what();
      }
      changed();
    }
    if (interval.count() == 0 || now - last < interval) continue;
    last = now;
    readDynamicLocked();
  }
}

}  // namespace ddhost::ui
