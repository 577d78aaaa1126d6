#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/burst_follower.h"
#include "app/describe.h"
#include "app/readings.h"
#include "configuration/configuration.h"
#include "connection/connected_device.h"
#include "connection/identity.h"
#include "connection/read_plan.h"
#include "refhost/session.h"

// The page's server side, apart from HTTP: every request of the page is answered here, over
// the one reference-host session (and connected device) that every page shares. Requests are
// hostile input: bounded, parsed strictly, answered with a status and a JSON message.
namespace ddhost::ui {

struct Request {
  std::string method;  // "GET", "POST"
  std::string path;    // "/api/menu"
  std::map<std::string, std::string> query;
  std::string body;
  // The headers the server checks: Host, Origin and Content-Type ("" when absent).
  std::string host;
  std::string origin;
  std::string contentType;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

// The largest request body the page sends (a configuration file to compare is the largest).
inline constexpr std::size_t kMaxBody = 256 * 1024;

struct ServiceOptions {
  // The interval of the dynamic values' readings; none: the host's own setting
  // (__TARN__DynAvailTime, 0 meaning no automatic refresh).
  std::optional<std::chrono::milliseconds> interval;
  std::size_t trendPoints = 600;
  // Listening on a loopback address only: a request must then name a loopback host, so that
  // no other site's page reaches the device through a name that resolves to this machine.
  bool loopback = true;
  // A method run whose page has not asked about it for this long is abandoned: nobody is left
  // to answer it. Long enough for a browser that slows the timers of a page in the background.
  std::chrono::milliseconds pageGone{std::chrono::seconds(120)};
  // The driver, as the header of a configuration saved from the page names it.
  connection::DriverIdentity driver;
};

class Service {
 public:
  // `device` is nullptr offline: the page then shows the offline menus and edits the host's
  // values only. The device must have read its values (the upload) before.
  Service(refhost::Session& session, connection::ConnectedDevice* device, std::string deviceText,
          ServiceOptions options = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Starts and stops the background readings of the dynamic values (online only).
  void start();
  void stop();

  Response handle(const Request& request);

  // One reading of the dynamic values and the status, as the background readings make it.
  void readDynamicValues();

 private:
  struct TrendPoint {
    double seconds;
    std::optional<double> pv;
    std::optional<double> current;
  };
  struct Route;
  struct Run;

  Response root(const Request& request);
  Response asset(const Request& request);
  Response state(const Request& request);
  Response menu(const Request& request);
  Response methods(const Request& request);
  Response trend(const Request& request);
  Response write(const Request& request);
  Response read(const Request& request);
  Response saveConfiguration(const Request& request);
  Response compareConfigurations(const Request& request);
  // The device's configuration, uploaded now (lock held; 409 offline or while a method runs).
  configuration::Configuration deviceConfiguration();
  Response startRun(const Request& request);
  Response answerRun(const Request& request);
  Response cancelRun(const Request& request);
  Response closeRun(const Request& request);

  // The run of the page that asks, for the run routes (409 without one, 403 for another page).
  Run& pagesRun(const std::string& page);
  // Refuses a change while a method holds the device (409).
  void refuseWhileRunning() const;
  bool running() const;
  void runThread(Run& run);
  // Nobody answers the run any more: cancelled once, its abort methods run unattended.
  void abandonRun(Run& run, const std::string& why);

  void readLoop();
  std::chrono::milliseconds dynamicInterval();
  std::chrono::milliseconds staticInterval();
  void readDynamicLocked();
  void addTrendPoint(std::optional<double> pv, std::optional<double> current);
  // The burst frames waiting, into the values and the trend (lock held).
  void takeBursts();
  void changed();

  refhost::Session& session_;
  connection::ConnectedDevice* device_;
  std::string deviceText_;
  ServiceOptions options_;
  Monitored monitored_;
  std::optional<connection::ReadPlan> dynamicPlan_;
  std::optional<BurstFollower> follower_;  // online only
  std::string pvName_, currentName_;       // the trend's two series

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread reader_;
  std::uint64_t version_ = 0;  // counts every change of what the page shows
  std::string problem_;        // why the last reading failed; "" while connected
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastStatic_;
  std::deque<TrendPoint> trend_;
  std::unique_ptr<Run> run_;  // the last method run, until its page closes it
  bool uploadDue_ = false;    // a run ended: read everything again
};

}  // namespace ddhost::ui
