#include "connection/connected_device.h"

#include <algorithm>
#include <set>

#include "connection/dependencies.h"
#include "connection/value_input.h"
#include "hart/status.h"
#include "hostcomm/address.h"
#include "refhost/recorder.h"

namespace connection {
namespace {

using platform::Variant;

constexpr int kClassSuccess = 0;
constexpr int kClassMiscWarning = 1;
constexpr int kClassDataEntryWarning = 2;
constexpr int kClassFlagDynamic = 9;
// Values that decide how to decode a read can themselves need such values: a few rounds and
// levels settle every case of this description.
constexpr int kSettleRounds = 4;
constexpr int kSettleDepth = 3;

// The host's values with some of them replaced, for encoding a request.
class OverlayHost final : public hostcomm::HostVariables {
 public:
  OverlayHost(hostcomm::HostVariables& base, const Overrides& overrides)
      : base_(base), overrides_(overrides) {}
  hart::Result<hostcomm::VariableType> type(const std::string& name) override {
    return base_.type(name);
  }
  Variant value(const std::string& name) override {
    const auto it = overrides_.find(name);
    return it == overrides_.end() ? base_.value(name) : it->second;
  }
  void store(const std::string& name, const Variant& value) override { base_.store(name, value); }

 private:
  hostcomm::HostVariables& base_;
  const Overrides& overrides_;
};

std::string what(const hostcomm::CommandInfo& command) {
  return command.name + " (command " + std::to_string(command.number) + ")";
}

int number(refhost::Session& session, const char* variable) {
  const Variant value = session.value(variable);
  return value.isNumeric() ? static_cast<int>(value.toDouble()) : -1;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// What the reads of one request have come to so far.
struct ConnectedDevice::Reading {
  ReadReport report;
  std::map<std::string, std::string> reasons;  // why a variable did not come back
};

std::string Sent::response() const {
  return std::to_string(responseCode()) + (responseText.empty() ? "" : " " + responseText);
}

ConnectedDevice::ConnectedDevice(hostcomm::SessionHost& host, transport::Transport& transport,
                                 ConnectOptions options)
    : host_(host), link_(transport, options.retry), options_(options) {}

const std::vector<hostcomm::ResponseCodeInfo>& ConnectedDevice::responseCodes(
    const hostcomm::CommandInfo& c) {
  auto it = codes_.find(c.number);
  if (it == codes_.end()) it = codes_.emplace(c.number, host_.responseCodes(c)).first;
  return it->second;
}

ReadPlanner& ConnectedDevice::planner() {
  if (!planner_) planner_ = std::make_unique<ReadPlanner>(host_);
  return *planner_;
}

hart::Result<ConnectedDevice::Raw> ConnectedDevice::exchange(const hostcomm::CommandInfo& command,
                                                             std::optional<int> transaction,
                                                             const Overrides& overrides) {
  hart::Result<hostcomm::TransactionLayout> layout = host_.layout(command, transaction);
  if (!layout)
    return hart::Error{layout.error().code, what(command) + ": " + layout.error().message};
  if (!layout->request)
    return hart::Error{layout->request.error().code,
                       what(command) + ": " + layout->request.error().message};
  OverlayHost values(host_, overrides);
  hart::Result<hostcomm::Data> request = hostcomm::encode(*layout->request, values);
  if (!request)
    return hart::Error{request.error().code, what(command) + ": " + request.error().message};
  hart::Address to = hart::Address::polling(options_.pollingAddress, options_.primaryMaster);
  if (address_) {
    to = *address_;
  } else if (command.number != 0) {
    return hart::Error{hart::ErrorCode::Unavailable,
                       what(command) + ": the device has not been identified yet"};
  }
  const hart::Frame frame{hart::FrameType::Request, to, static_cast<std::uint8_t>(command.number),
                          request->bytes};
  ++requests_;
  hart::Result<hart::Frame> reply = link_.transact(frame, what(command));
  if (!reply) return reply.error();
  noteBurstMode(reply->address.burst);
  return Raw{std::move(*layout), std::move(*request), std::move(*reply)};
}

Sent ConnectedDevice::finish(const hostcomm::CommandInfo& command, Raw raw, hostcomm::Reply reply) {
  Sent sent;
  const int code = reply.status.responseCode;
  for (const hostcomm::ResponseCodeInfo& entry : responseCodes(command))
    if (entry.code == code) {
      sent.responseClass = entry.type;
      sent.responseText = entry.text;
    }
  if (sent.responseText.empty())
    sent.responseText = hart::describeResponseCode(static_cast<std::uint8_t>(code));
  sent.accepted = code == 0 || sent.responseClass == kClassSuccess ||
                  sent.responseClass == kClassMiscWarning ||
                  sent.responseClass == kClassDataEntryWarning;
  if (sent.accepted && !reply.statusOnly) {
    hostcomm::store(reply.data, host_);
    for (const hostcomm::ItemValue& item : reply.data.items)
      if (!item.item.isConstant && !item.item.info) fresh_.insert(item.item.variable);
  }
  sent.layout = std::move(raw.layout);
  sent.request = std::move(raw.request);
  sent.reply = std::move(reply);
  return sent;
}

hart::Result<Sent> ConnectedDevice::send(const hostcomm::CommandInfo& command,
                                         std::optional<int> transaction,
                                         const Overrides& overrides) {
  hart::Result<Raw> raw = exchange(command, transaction, overrides);
  if (!raw) return raw.error();
  hart::Result<hostcomm::Reply> reply =
      hostcomm::decodeReply(raw->layout, raw->reply.data, raw->request);
  if (!reply) return hart::Error{reply.error().code, what(command) + ": " + reply.error().message};
  return finish(command, std::move(*raw), std::move(*reply));
}

const DeviceIdentity& ConnectedDevice::identify(const DriverIdentity& driver) {
  address_.reset();
  const std::optional<hostcomm::CommandInfo> command = host_.findCommand(0);
  if (!command) throw DeviceError("the description has no command 0 to identify the device with");
  hart::Result<Sent> sent = send(*command, std::nullopt);
  if (!sent)
    throw DeviceError("no device identifies itself at polling address " +
                      std::to_string(options_.pollingAddress) + ": " + sent.error().message);
  if (!sent->accepted)
    throw DeviceError("the device at polling address " + std::to_string(options_.pollingAddress) +
                      " answers command 0 with " + sent->response());
  refhost::Session& session = host_.session();
  identity_.manufacturerId = number(session, "manufacturer_id");
  identity_.deviceType = number(session, "device_type");
  identity_.deviceRevision = number(session, "transmitter_revision");
  identity_.universalRevision = number(session, "universal_revision");
  identity_.deviceId = static_cast<std::uint32_t>(std::max(number(session, "device_id"), 0));
  if (std::optional<std::string> mismatch = identityMismatch(identity_, driver)) {
    if (!options_.force) throw WrongDeviceError(*mismatch);
    warnings_.push_back(*mismatch);
  }
  const hart::Result<hart::Address> address =
      hostcomm::uniqueAddress(host_, options_.primaryMaster);
  if (!address)
    throw DeviceError("the device's answer to command 0 lacks its address: " +
                      address.error().message);
  // The device answered at this polling address, so that is its polling address.
  session.setValue("polling_address", Variant::i2(options_.pollingAddress));
  // On a serial line every request from now on carries the preambles the device asks for.
  if (const int preambles = number(session, "request_preambles"); preambles > 0)
    link_.transport().setRequestPreambles(static_cast<std::size_t>(preambles));
  address_ = *address;
  return identity_;
}

void ConnectedDevice::forgetDeviceValues() {
  for (const std::string& name : planner().readable()) host_.session().setValue(name, Variant());
  for (const char* name : {kBurstModeVariable, kBurstCommandVariable})
    host_.session().setValue(name, Variant());
  fresh_.clear();
}

void ConnectedDevice::settle(const std::function<std::vector<std::string>()>& needed,
                             Reading& reading, int depth) {
  std::set<std::string> tried;
  for (int round = 0; round < kSettleRounds && depth < kSettleDepth; ++round) {
    std::vector<std::string> missing;
    for (const std::string& name : needed())
      if (!fresh_.contains(name) && !tried.contains(name) && contains(planner().readable(), name)) {
        missing.push_back(name);
        tried.insert(name);
      }
    if (missing.empty()) return;
    for (const PlannedRead& read : planner().plan({missing, false}).reads) {
      ++reading.report.transactions;
      readOne(read, reading, depth + 1);
    }
  }
}

void ConnectedDevice::readOne(const PlannedRead& read, Reading& reading, int depth) {
  refhost::Session& session = host_.session();
  std::map<std::string, std::string>& reasons = reading.reasons;
  ReadReport& report = reading.report;
  // The host decodes a shared element as the parameter valid under the values it holds: the
  // values the validity procedures read (they read lazily: one value can decide which others
  // are read) come from the device first.
  if (read.ambiguous())
    settle(
        [&] {
          std::vector<std::string> needed;
          for (const Binding& b : read.bindings)
            for (const std::string& name : variablesReadBy(session, b.element))
              if (!contains(needed, name)) needed.push_back(name);
          return needed;
        },
        reading, depth);
  // Shared element numbers: the device answers with its valid parameter; so does the host.
  const Binding* chosen = &read.bindings.front();
  if (read.ambiguous()) {
    refhost::CallRecorder::Pause pause;
    for (const Binding& b : read.bindings)
      if (session.computeVarValidity(b.element) != 0) {
        chosen = &b;
        break;
      }
  }
  IndexScope scope(session);
  scope.select(*chosen);
  hart::Result<Raw> raw = exchange(chosen->command, chosen->transaction, {});
  if (!raw) throw DeviceError(raw.error().message);
  if (raw->reply.data.size() >= 1 && raw->reply.data[0] == hart::response::kBusy)
    throw DeviceError(what(chosen->command) + ": the device stayed busy after " +
                      std::to_string(link_.lastAttempts().attempts) + " attempts");

  // A reply of another length than expected answers with another of the shared parameters.
  const std::size_t size = raw->reply.data.size();
  const bool statusOnly = size <= 2;
  if (read.ambiguous() && !statusOnly && size != chosen->layout.reply->size) {
    for (const Binding& b : read.bindings)
      if (b.layout.reply->size == size) {
        chosen = &b;
        scope.select(b);
        hart::Result<hostcomm::TransactionLayout> layout = host_.layout(b.command, b.transaction);
        if (layout && layout->request && layout->reply) {
          if (hart::Result<hostcomm::Data> request = hostcomm::encode(*layout->request, host_)) {
            raw->layout = std::move(*layout);
            raw->request = std::move(*request);
          }
        }
        break;
      }
  }
  for (const Binding& b : read.bindings)
    if (&b != chosen)
      for (const std::string& name : b.brings)
        if (!contains(chosen->brings, name))
          reasons.emplace(name, "not valid in the device's configuration: the device answers " +
                                    read.describe() + " with " + chosen->element);

  hart::Result<hostcomm::Reply> reply =
      hostcomm::decodeReply(raw->layout, raw->reply.data, raw->request);
  if (!reply) {
    for (const std::string& name : chosen->brings)
      reasons.emplace(name, "the reply to " + chosen->describe() +
                                " could not be decoded: " + reply.error().message);
    return;
  }
  const Sent sent = finish(chosen->command, std::move(*raw), std::move(*reply));
  if (!sent.accepted || sent.reply.statusOnly) {
    for (const std::string& name : chosen->brings)
      reasons.emplace(name, chosen->describe() + " answered " + sent.response());
    return;
  }
  for (const hostcomm::ItemValue& item : sent.reply.data.items)
    if (!item.item.isConstant && !item.item.info && !contains(report.stored, item.item.variable))
      report.stored.push_back(item.item.variable);
}

ReadReport ConnectedDevice::execute(const ReadPlan& plan, const Progress& progress) {
  Reading reading;
  ReadReport& report = reading.report;
  std::map<std::string, std::string>& reasons = reading.reasons;
  const std::size_t total = plan.reads.size();
  for (std::size_t i = 0; i < total; ++i) {
    const PlannedRead& read = plan.reads[i];
    if (progress) progress(i, total, read.describe());
    ++report.transactions;
    if (read.identification && identified()) {
      for (const std::string& name : read.brings)
        if (!contains(report.stored, name)) report.stored.push_back(name);
      continue;
    }
    readOne(read, reading, 0);
  }
  if (progress) progress(total, total, "");
  // Only what was asked for, in the plan's order.
  std::vector<std::string> stored;
  for (const std::string& name : plan.covered) {
    if (contains(report.stored, name)) {
      stored.push_back(name);
      continue;
    }
    const auto reason = reasons.find(name);
    report.unknown.emplace_back(
        name, reason != reasons.end() ? reason->second : "no planned read brought it");
  }
  for (const std::string& name : plan.unreadable) {
    if (std::optional<std::string> why = untold(name))
      report.unknown.emplace_back(name, *why);
    else
      stored.push_back(name);
  }
  report.stored = std::move(stored);
  return report;
}

ReadReport ConnectedDevice::upload(const Progress& progress) {
  return execute(planner().everything(), progress);
}

ReadReport ConnectedDevice::read(const std::vector<std::string>& variables,
                                 const Progress& progress) {
  for (const std::string& name : variables)
    if (!host_.session().findItem(name, host::ItemKind::Variable))
      throw InputError("no variable named '" + name + "'");
  return execute(planner().plan(PlanRequest{variables, false}), progress);
}

std::optional<Binding> ConnectedDevice::writeRoute(const std::string& variable) {
  if (!writes_) writes_ = enumerateBindings(host_, kOperationWrite);
  return carrying(*writes_, variable);
}

WriteReport ConnectedDevice::write(const std::string& variable, std::string_view text) {
  return write({Entered{variable, [&] { return parseValue(host_.session(), variable, text); }}});
}

WriteReport ConnectedDevice::write(const std::string& variable, const platform::Variant& value) {
  return write(std::vector<std::pair<std::string, platform::Variant>>{{variable, value}});
}

WriteReport ConnectedDevice::write(
    const std::vector<std::pair<std::string, platform::Variant>>& values) {
  std::vector<Entered> entries;
  for (const auto& entry : values)
    entries.push_back({entry.first, [this, &entry] {
                         return checkedValue(host_.session(), entry.first, entry.second);
                       }});
  return write(entries);
}

WriteReport ConnectedDevice::write(const std::vector<Entered>& entries) {
  refhost::Session& session = host_.session();
  if (entries.empty()) throw InputError("no value to write");
  std::optional<Binding> route;
  std::vector<std::string> written;
  for (const Entered& entry : entries) {
    if (!session.findItem(entry.variable, host::ItemKind::Variable))
      throw InputError("no variable named '" + entry.variable + "'");
    if (contains(written, entry.variable))
      throw InputError(variableTitle(session, entry.variable) + " is given twice");
    written.push_back(entry.variable);
    std::optional<Binding> own = writeRoute(entry.variable);
    if (!own)
      throw InputError(variableTitle(session, entry.variable) +
                       " cannot be written: no write command of the description carries it");
    if (!route) {
      route = std::move(own);
    } else if (own->command.number != route->command.number ||
               own->transaction != route->transaction || own->index != route->index) {
      throw InputError(variableTitle(session, entry.variable) + " goes with " + own->describe() +
                       ", not with " + route->describe());
    }
  }

  WriteReport report;
  report.variable = entries.front().variable;
  report.route = route->describe();
  // The request sends the transaction's other values as the device holds them now; the checks
  // need the values the driver consults for the type, handling and validity (lazily: one value
  // can decide which others it reads).
  std::vector<std::string> sends;
  for (const std::string& name : route->sends)
    if (!contains(written, name) && contains(planner().readable(), name)) sends.push_back(name);
  if (!sends.empty()) report.prepared = read(sends);
  Reading reading;
  settle(
      [&] {
        std::vector<std::string> needed;
        for (const std::string& variable : written)
          for (const std::string& name : variablesReadBy(session, variable))
            if (!contains(needed, name)) needed.push_back(name);
        return needed;
      },
      reading, 0);
  report.prepared.transactions += reading.report.transactions;
  for (const auto& [name, why] : report.prepared.unknown)
    throw DeviceError(report.route + " also sends " + name +
                      ", whose value could not be read: " + why);

  Overrides overrides;
  for (const Entered& entry : entries) {
    checkEditable(session, entry.variable);
    report.values.emplace_back(entry.variable, entry.value());
    overrides[entry.variable] = report.values.back().second;
  }
  report.value = report.values.front().second;

  {
    IndexScope scope(session);
    scope.select(*route);
    hart::Result<Sent> sent = send(route->command, route->transaction, overrides);
    if (!sent) throw DeviceError(sent.error().message);
    report.sent = std::move(*sent);
  }
  if (report.sent.responseCode() == hart::response::kBusy)
    throw DeviceError(report.route + ": the device stayed busy after " +
                      std::to_string(link_.lastAttempts().attempts) + " attempts");
  if (!report.sent.accepted) return report;

  std::vector<std::string> again;
  for (const std::string& variable : written)
    for (const std::string& name : refreshedBy(session, variable))
      if (!contains(again, name) && contains(planner().readable(), name)) again.push_back(name);
  if (!again.empty()) report.refreshed = read(again);
  return report;
}

std::vector<std::string> dynamicVariables(hostcomm::SessionHost& host, const ReadPlanner& planner) {
  refhost::CallRecorder::Pause pause;
  std::vector<std::string> out;
  for (const std::string& name : planner.readable()) {
    const host::Ref<host::IVariable> variable = host.session().computeVariable(name);
    if (variable && variable->ClassFlags()->Flag(kClassFlagDynamic) != 0) out.push_back(name);
  }
  return out;
}

}  // namespace connection
