#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/method_run.h"
#include "ui/page_dialog.h"
#include "ui/service.h"

namespace ddhost::ui {

// A method run the page started: its dialog, its history and how it ended.
struct Service::Run {
  std::string page;
  std::string method;
  std::string label;
  std::string language;
  RunLog log{nullptr, false};
  PageDialog* dialog = nullptr;  // while the run waits or works
  RunHost* host = nullptr;
  std::optional<RunEnding> ending;
  std::chrono::steady_clock::time_point seen;  // the page's last request
  std::thread thread;
};

}  // namespace ddhost::ui
