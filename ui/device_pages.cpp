#include "ui/device_pages.h"

#include <utility>

#include "ui/plant_view.h"
#include "ui/served_page.h"

namespace ddhost::ui {

// Destroyed in reverse: the page stops serving before its device and its session go.
struct DevicePages::Page {
  DeviceSession session;
  std::unique_ptr<LiveDevice> live;
  std::unique_ptr<ServedPage> served;

  Page(const ModuleOptions& module, const ChosenValues& values, std::ostream& err)
      : session(module, values, err) {}
};

DevicePages::DevicePages(ModuleOptions module, ChosenValues values, DeviceArgs link,
                         PageOptions page, std::ostream& err, std::chrono::milliseconds idle)
    : module_(std::move(module)),
      values_(std::move(values)),
      link_(std::move(link)),
      page_(std::move(page)),
      err_(err),
      idle_(idle) {}

DevicePages::~DevicePages() = default;

std::string DevicePages::open(const std::string& url, int address) {
  std::lock_guard lock(mutex_);
  const std::string key = plantKey(url, address);
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(pages_, [&](const auto& entry) {
    return entry.first != key && now - entry.second->served->lastRequest() > idle_;
  });
  if (const auto found = pages_.find(key); found != pages_.end())
    return pageAddress(page_.listen, found->second->served->port());
  DeviceArgs args = link_;
  args.url = url;
  args.address = address;
  auto page = std::make_unique<Page>(module_, values_, err_);
  page->live = std::make_unique<LiveDevice>(page->session, args, values_, err_);
  page->live->device().upload();
  ServiceOptions options;
  options.plantPage = plantPage_;
  page->served = std::make_unique<ServedPage>(page->session, page->live.get(), url, page_, options);
  if (!page->served->listening())
    throw std::runtime_error("cannot listen on " + page_.listen + " for the page of " + key);
  const std::string opened = pageAddress(page_.listen, page->served->port());
  pages_.emplace(key, std::move(page));
  return opened;
}

void DevicePages::linkBackTo(std::string plantPage) {
  std::lock_guard lock(mutex_);
  plantPage_ = std::move(plantPage);
}

}  // namespace ddhost::ui
