#include "configuration/changed_flag.h"

#include <memory>

#include "connection/method_send.h"
#include "refhost/method_host.h"
#include "refhost/method_objects.h"

namespace configuration {

namespace {

// The method's run with nobody to ask (the person asked for it by choosing it): sends go to the
// device as every method run's do, and are kept; a question is answered as cancelled, which
// aborts the run rather than guessing.
class UnattendedDeviceHost final : public refhost::MethodHost {
 public:
  explicit UnattendedDeviceHost(connection::ConnectedDevice& device) : device_(device) {}

  std::string dictionaryString(const std::string& text) override {
    return refhost::defaultText(text);
  }
  bool acknowledge(const refhost::MethodPrompt&) override { return true; }
  std::optional<std::int32_t> selectFromList(const refhost::MethodPrompt&,
                                             const std::string&) override {
    return std::nullopt;
  }
  refhost::UserEntry devVarValue(const refhost::MethodPrompt&, const std::string&) override {
    return {refhost::kCancelled, std::nullopt, true};
  }
  refhost::UserEntry localVarValue(const refhost::MethodPrompt&, std::int32_t) override {
    return {refhost::kCancelled, std::nullopt, true};
  }
  bool delay(std::int32_t, const refhost::MethodPrompt&) override { return true; }
  void displayResponseStatus(const std::string&, std::int32_t, std::uint8_t) override {}
  refhost::SendOutcome send(const std::string&, std::int32_t command,
                            std::optional<std::int32_t> transaction) override {
    connection::MethodSend sent = connection::sendForMethod(device_, command, transaction);
    reset.requests.push_back({command, transaction});
    if (sent.sent) reset.sent.push_back(std::move(*sent.sent));
    return sent.outcome;
  }

  FlagReset reset;

 private:
  connection::ConnectedDevice& device_;
};

}  // namespace

bool FlagReset::done() const {
  if (sent.size() != requests.size() || sent.empty()) return false;
  for (const connection::Sent& one : sent)
    if (!one.accepted) return false;
  return true;
}

FlagReset resetChangedFlag(connection::ConnectedDevice& device) {
  refhost::Session& session = device.host().session();
  const auto host = std::make_shared<UnattendedDeviceHost>(device);
  session.setMethodHost(host);
  try {
    session.executeMethod(kResetChangedFlagMethod);
  } catch (...) {
    session.setMethodHost(nullptr);
    throw;
  }
  session.setMethodHost(nullptr);
  return std::move(host->reset);
}

}  // namespace configuration
