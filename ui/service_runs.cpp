// The page's method runs: one at a time, holding the device for the page that started it.

#include <algorithm>

#include "app/compute.h"
#include "app/errors.h"
#include "connection/errors.h"
#include "platform/unlock_code.h"
#include "ui/requests.h"
#include "ui/service_run.h"
#include "ui/views.h"

namespace ddhost::ui {

using host::ItemKind;

bool Service::running() const {
  return run_ && !run_->ending;
}

void Service::refuseWhileRunning() const {
  if (running())
    throw HttpError(409, "the device is busy: the method \"" + run_->label +
                             "\" runs; changes wait until it ends");
}

Response Service::startRun(const Request& request) {
  const Json body = parseBody(request);
  const std::string name = textField(body, "name", kMaxName);
  const std::string page = textField(body, "page", kMaxPage);
  const std::string lang = body.contains("lang") ? textField(body, "lang", kMaxName) : "en";
  const auto& all = languages();
  if (std::find(all.begin(), all.end(), lang) == all.end())
    throw HttpError(400, "no language \"" + lang + "\"");
  if (page.empty()) throw HttpError(400, "\"page\" names the page that answers the run");
  std::lock_guard lock(mutex_);
  refuseWhileRunning();
  host::Ref<host::IItem> item = session_.findItem(name, ItemKind::Method);
  if (!item) throw HttpError(404, "no method named '" + name + "'");
  const ComputeOutcome outcome = computeItem(session_, item);
  const auto* method = refhost::impl<refhost::Method>(item->AsMethod());
  std::string label = method ? translated({session_, device_, lang}, method->label()) : "";
  if (label.empty()) label = name;
  if (outcome.failure || !outcome.methodValid.value_or(true))
    throw HttpError(422, "the method \"" + label + "\" is not valid with the current values");
  if (run_ && run_->thread.joinable()) run_->thread.join();  // ended: its thread is leaving
  run_ = std::make_unique<Run>();
  run_->page = page;
  run_->method = name;
  run_->label = label;
  run_->language = lang;
  run_->seen = std::chrono::steady_clock::now();
  run_->thread = std::thread([this, run = run_.get()] { runThread(*run); });
  changed();
  return json(202, {{"method", name}, {"label", label}});
}

void Service::runThread(Run& run) {
  std::unique_lock lock(mutex_);
  PageDialog dialog(lock, wake_, [this] { changed(); });
  run.dialog = &dialog;
  if (stopping_) abandonRun(run, "the server stops");
  RunEnding ending;
  try {
    RunHost host(session_, device_, dialog, run.log, run.language, platform::deviceUnlockCode());
    run.host = &host;
    ending = runMethod(session_, run.method, host);
  } catch (const std::exception& e) {
    ending = {kExitFailure, "failed", e.what()};
  }
  run.host = nullptr;
  run.dialog = nullptr;
  run.ending = ending;
  // What the method changed on the device is read back before the page shows the values again.
  uploadDue_ = device_ != nullptr;
  changed();
}

void Service::abandonRun(Run& run, const std::string& why) {
  if (!run.dialog || run.dialog->abandoned()) return;
  run.log.add({{"event", "note"},
               {"method", ""},
               {"text", why + ": the run is cancelled and its abort methods go unattended"}});
  run.dialog->abandon(run.host && run.host->abortReason().has_value());
}

Service::Run& Service::pagesRun(const std::string& page) {
  if (!run_) throw HttpError(409, "no method runs");
  if (page != run_->page) throw HttpError(403, "the method runs for another page");
  run_->seen = std::chrono::steady_clock::now();
  return *run_;
}

Response Service::answerRun(const Request& request) {
  const Json body = parseBody(request);
  const std::string page = textField(body, "page", kMaxPage);
  const auto id = body.find("id");
  if (id == body.end() || !id->is_number_integer())
    throw HttpError(400, "\"id\" names the question answered");
  std::lock_guard lock(mutex_);
  Run& run = pagesRun(page);
  if (!run.dialog || !run.dialog->answer(id->get<int>(), body))
    throw HttpError(409, "that question is no longer open");
  changed();
  return json(200, {{"answered", id->get<int>()}});
}

Response Service::cancelRun(const Request& request) {
  const Json body = parseBody(request);
  const std::string page = textField(body, "page", kMaxPage);
  const auto leaving = body.find("leaving");
  std::lock_guard lock(mutex_);
  Run& run = pagesRun(page);
  if (leaving != body.end() && leaving->is_boolean() && leaving->get<bool>())
    abandonRun(run, "its page was closed");
  else if (run.dialog)
    run.dialog->cancel();
  changed();
  return json(200, {{"cancelled", run.method}});
}

Response Service::closeRun(const Request& request) {
  const Json body = parseBody(request);
  const std::string page = textField(body, "page", kMaxPage);
  std::lock_guard lock(mutex_);
  Run& run = pagesRun(page);
  if (!run.ending) throw HttpError(409, "the method still runs; abort it first");
  if (run.thread.joinable()) run.thread.join();
  run_.reset();
  changed();
  return json(200, Json::object());
}

}  // namespace ddhost::ui
