#include "bench/device.h"

#include <time.h>

#include "app/default_values.h"
#include "driver/dd_data_model.h"

namespace bench {

std::unique_ptr<refhost::Session> defaultDevice(host::Ref<host::IDDDataModel> driver) {
  auto session = std::make_unique<refhost::Session>(std::move(driver));
  session->prepare();
  const ddhost::ValueSet values = ddhost::defaultValues();
  for (const auto& [name, value] : values.entries())
    if (session->findItem(name, host::ItemKind::Variable)) session->setValue(name, value);
  session->clearErrors();
  return session;
}

std::unique_ptr<refhost::Session> defaultDevice() {
  return defaultDevice(platform::make<driver::DDDataModel>());
}

std::vector<std::string> namesOf(const refhost::Session& session, host::ItemKind kind) {
  std::vector<std::string> names;
  for (const auto& item : session.items(kind)) names.push_back(item->ItemRef()->Name());
  return names;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bench
