#pragma once

// The default device behind the reference host, for the wire tests.

#include <string>

#include "app/default_values.h"
#include "driver/dd_data_model.h"
#include "hart/bytes.h"
#include "hostcomm/session_host.h"
#include "refhost/session.h"

namespace wire_test {

inline hart::Bytes hex(const std::string& text) {
  return hart::parseHex(text).value();
}

// A prepared session holding the embedded default configuration.
class DefaultDevice {
 public:
  DefaultDevice() : session_(platform::make<driver::DDDataModel>()), host_(session_) {
    session_.prepare();
    const ddhost::ValueSet defaults = ddhost::defaultValues();
    for (const auto& [name, value] : defaults.entries())
      if (session_.findItem(name, host::ItemKind::Variable)) session_.setValue(name, value);
  }

  refhost::Session& session() { return session_; }
  hostcomm::SessionHost& host() { return host_; }

  hostcomm::TransactionLayout layout(const std::string& command, int transaction = -1) {
    auto info = host_.findCommand(command);
    auto layout = transaction < 0 ? host_.layout(*info) : host_.layout(*info, transaction);
    return std::move(layout).value();
  }

 private:
  refhost::Session session_;
  hostcomm::SessionHost host_;
};

}  // namespace wire_test
