#include "app/device_session.h"

#include "app/default_values.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "connection/errors.h"
#include "connection/value_input.h"
#include "host/type_kind.h"
#include "refhost/recorder.h"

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
        err << "ddhost: warning: no variable named '" << name
            << "'; its value is ignored (closest variables: "
            << closestNames(*session_, name, host::ItemKind::Variable) << ")\n";
      continue;
    }
    session_->setValue(name, value);
    applied_.set(name, value);
  }
  // What the error sink got while nothing was set yet says nothing about this configuration.
  session_->clearErrors();
}

ValueSet deviceValues(DeviceSession& session, const ChosenValues& values, bool force,
                      std::ostream& err) {
  refhost::CallRecorder::Pause pause;
  refhost::Session& host = session.session();
  ValueSet out = values.values;
  std::string refused;
  for (const auto& [name, value] : values.fromFile.entries()) {
    if (!host.findItem(name, host::ItemKind::Variable) || value.isNull() || value.isEmpty())
      continue;
    const auto* variable = refhost::impl<refhost::Variable>(host.computeVariable(name));
    const auto* type = variable ? refhost::impl<refhost::VarType>(variable->type()) : nullptr;
    // A setting a person chooses; what the device reports of itself (its identity) is as given.
    if (!type || type->kind() != host::code(host::TypeKind::Enumerated) ||
        !connection::handlingAllowsWriting(*variable))
      continue;
    try {
      out.set(name, connection::checkedValue(host, name, value));
    } catch (const connection::InputError& e) {
      if (!force) {
        refused += std::string("\n  ") + e.what();
        continue;
      }
      err << "ddhost: warning: " << e.what() << "; taken as given (--force)\n";
    }
  }
  if (!refused.empty())
    throw UsageError(
        "the values file holds values that a device cannot hold (--force takes "
        "them anyway):" +
        refused);
  return out;
}

DeviceSession::~DeviceSession() {
  session_.reset();
  driver_.model.reset();
  driver_.information.reset();
}

}  // namespace ddhost
