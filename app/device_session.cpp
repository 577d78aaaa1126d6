#include "app/device_session.h"

#include "app/default_values.h"

namespace ddhost {

ChosenValues chooseValues(const ValueOptions& options) {
  ChosenValues chosen;
  if (options.valuesFile) chosen.fromFile = loadValuesFile(*options.valuesFile);
  if (!options.noDefaults) chosen.values = defaultValues();
  chosen.values.overlay(chosen.fromFile);
  return chosen;
}

DeviceSession::DeviceSession(const ModuleOptions& module, const ChosenValues& values,
                             std::ostream& err)
    : driver_(loadDriver(module)), session_(std::make_unique<refhost::Session>(driver_.model)) {
  session_->prepare();
  for (const std::string& failure : session_->prepareFailures())
    err << "ddhost: warning: while preparing the host: " << failure << "\n";
  for (const auto& [name, value] : values.values.entries()) {
    if (!session_->findItem(name, host::ItemKind::Variable)) {
      if (values.fromFile.contains(name))
        err << "ddhost: warning: no variable named '" << name << "'; its value is ignored\n";
      continue;
    }
    session_->setValue(name, value);
    applied_.set(name, value);
  }
  // What the error sink got while nothing was set yet says nothing about this configuration.
  session_->clearErrors();
}

DeviceSession::~DeviceSession() {
  session_.reset();
  driver_.model.reset();
  driver_.information.reset();
}

}  // namespace ddhost
