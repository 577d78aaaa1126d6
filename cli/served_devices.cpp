#include "cli/served_devices.h"

#include <sstream>

#include "simulator/multidrop.h"

namespace ddhost {

void ServeLog::write(const std::string& line) {
  if (requests_) always(*requests_, line);
}

void ServeLog::always(std::ostream& out, const std::string& line) {
  std::lock_guard lock(mutex_);
  out << line << std::endl;
}

transport::Answer LoggedDevice::answer(hart::ByteSpan request) {
  transport::Answer answer = device_.answer(request);
  note();
  return answer;
}

transport::Answer LoggedDevice::damaged(const hart::Frame& heard, std::uint8_t commErrors) {
  transport::Answer answer = device_.damaged(heard, commErrors);
  note();
  return answer;
}

void LoggedDevice::note() {
  const simulator::Exchange e = device_.lastExchange();
  if (!label_.empty() && !e.addressed) return;  // another device's request on the loop
  std::ostringstream line;
  if (!label_.empty()) line << label_ << ": ";
  line << "command " << (e.command < 0 ? std::string("?") : std::to_string(e.command)) << " -> ";
  if (e.responseCode)
    line << "response " << *e.responseCode;
  else
    line << "no reply";
  if (!e.note.empty()) line << " (" << e.note << ")";
  log_.write(line.str());
}

ServedDevices::ServedDevices(host::Ref<host::IDDDataModel> driver,
                             const simulator::Transmitter::Values& values,
                             const simulator::Options& options, std::size_t drops, ServeLog& log)
    : drops_(drops) {
  if (drops == 0) {
    devices_.push_back(std::make_unique<simulator::Transmitter>(driver, values, options));
    logged_.push_back(std::make_unique<LoggedDevice>(*devices_.front(), log, ""));
    front_ = logged_.front().get();
    return;
  }
  devices_ = simulator::multidropLoop(driver, values, options, drops);
  std::vector<transport::Responder*> each;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    logged_.push_back(std::make_unique<LoggedDevice>(*devices_[i], log, simulator::dropTag(i + 1)));
    each.push_back(logged_.back().get());
  }
  loop_ = std::make_unique<transport::Multidrop>(std::move(each));
  front_ = loop_.get();
}

std::string ServedDevices::describe() const {
  if (drops_ == 0) return "the simulated transmitter";
  if (drops_ == 1)
    return "1 simulated transmitter at polling address 1 (" + simulator::dropTag(1) + ")";
  const std::string last = std::to_string(drops_);
  return last + " simulated transmitters at polling addresses 1-" + last + " (" +
         simulator::dropTag(1) + " to " + simulator::dropTag(drops_) + ")";
}

}  // namespace ddhost
