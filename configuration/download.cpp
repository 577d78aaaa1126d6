// Carrying out a download plan: one write per step, each checked again just before it goes out,
// a stop at the first refusal, then everything read back.

#include "configuration/download.h"

#include <algorithm>

#include "connection/dependencies.h"
#include "connection/errors.h"
#include "connection/value_input.h"
#include "hart/status.h"
#include "platform/unlock_code.h"

namespace configuration {
namespace {

using platform::Variant;

std::vector<std::string> namesOf(const PlannedWrite& step) {
  std::vector<std::string> out;
  for (const PlannedValue& v : step.values) out.push_back(v.variable);
  return out;
}

// Why the host would not write the value under the values it holds now, or nothing.
std::optional<std::string> recheck(refhost::Session& session, const PlannedValue& value) {
  try {
    connection::checkEditable(session, value.variable);
    connection::checkedValue(session, value.variable, value.to);
  } catch (const connection::InputError& e) {
    return e.what();
  }
  return std::nullopt;
}

// Opens the device with its access code; what stood in the way, or nothing.
std::optional<std::string> unlock(connection::ConnectedDevice& device, std::int32_t code) {
  try {
    const connection::WriteReport report =
        device.write(platform::kUnlockCodeVariable, Variant::i4(code));
    if (report.sent.accepted) return std::nullopt;
    return "the device refused its access code: response " + report.sent.response();
  } catch (const std::exception& e) {
    return std::string("the access code could not be written: ") + e.what();
  }
}

// The written variable whose write changes `name` on the device, when `name` itself was not
// written.
std::optional<std::string> changedBy(refhost::Session& session, const DownloadReport& report,
                                     const std::string& name) {
  const auto wrote = [&](const std::string& variable) {
    return std::any_of(report.written.begin(), report.written.end(),
                       [&](const Value& v) { return v.first == variable; });
  };
  if (wrote(name)) return std::nullopt;
  for (const Value& value : report.written) {
    const std::vector<std::string> changed = connection::refreshedBy(session, value.first);
    if (std::find(changed.begin(), changed.end(), name) != changed.end()) return value.first;
  }
  return std::nullopt;
}

}  // namespace

bool DownloadReport::complete() const {
  return !refused && !failed && skipped.empty() && notAttempted.empty() && verified &&
         std::all_of(differing.begin(), differing.end(),
                     [](const Mismatch& m) { return m.changedBy.has_value(); }) &&
         unread.empty();
}

DownloadReport runDownload(connection::ConnectedDevice& device, const DownloadPlan& plan,
                           const DownloadOptions& options, const StepProgress& progress) {
  refhost::Session& session = device.host().session();
  DownloadReport report;
  bool unlocked = false;
  // A locked device holds 0 as its code; one found locked is left locked.
  const Variant lockAtStart = session.value(platform::kUnlockCodeVariable);
  const bool foundLocked = lockAtStart.isNumeric() && lockAtStart.toDouble() == 0;
  const std::size_t total = plan.writes.size();

  for (std::size_t i = 0; i < total; ++i) {
    const PlannedWrite& step = plan.writes[i];
    if (progress) progress(i, total, step.route.describe());
    std::vector<std::pair<std::string, Variant>> values;
    for (const PlannedValue& v : step.values) {
      if (sameValue(session.value(v.variable), v.to)) {
        report.heldAlready.push_back(v.variable);
        continue;
      }
      if (const std::optional<std::string> why = recheck(session, v))
        report.skipped.emplace_back(v.variable, *why);
      else
        values.emplace_back(v.variable, v.to);
    }
    if (values.empty()) continue;

    const auto stopHere = [&](std::optional<Stop>& where, std::string why) {
      std::vector<std::string> names;
      for (const auto& value : values) names.push_back(value.first);
      where = Stop{step.route.describe(), std::move(names), std::move(why)};
      for (std::size_t later = i + 1; later < total; ++later)
        for (const std::string& name : namesOf(plan.writes[later]))
          report.notAttempted.push_back(name);
    };
    try {
      connection::WriteReport written = device.write(values);
      // The device locks itself when it restarts (a change of the operating mode does that):
      // open it with the code the user's methods use, once per lock, and write again.
      if (!written.sent.accepted &&
          written.sent.responseCode() == hart::response::kAccessRestricted && options.accessCode) {
        if (const std::optional<std::string> why = unlock(device, *options.accessCode)) {
          stopHere(report.refused, "response " + written.sent.response() + "; " + *why);
          break;
        }
        unlocked = true;
        report.notes.push_back("opened the device with its access code before " + written.route);
        written = device.write(values);
      }
      if (!written.sent.accepted) {
        stopHere(report.refused, "response " + written.sent.response());
        break;
      }
      for (const auto& value : written.values) report.written.push_back(value);
    } catch (const connection::InputError& e) {
      // The checks before the write found it impossible under the values read just now.
      for (const auto& value : values) report.skipped.emplace_back(value.first, e.what());
    } catch (const connection::DeviceError& e) {
      stopHere(report.failed, e.what());
      break;
    }
  }
  if (report.refused || report.failed) return report;

  if (progress) progress(total, total, "reading back");
  std::vector<std::string> names;
  for (const Value& value : plan.verify) names.push_back(value.first);
  try {
    const connection::ReadReport back = device.read(names);
    report.verified = true;
    for (const auto& [name, why] : back.unknown) report.unread.emplace_back(name, why);
    for (const auto& [name, wanted] : plan.verify) {
      if (std::any_of(report.unread.begin(), report.unread.end(),
                      [&](const Reason& r) { return r.first == name; }))
        continue;
      const Variant held = session.value(name);
      if (!sameValue(held, wanted))
        report.differing.push_back({name, wanted, held, changedBy(session, report, name)});
    }
  } catch (const connection::DeviceError& e) {
    report.notes.push_back(std::string("reading back failed: ") + e.what());
  }

  if (unlocked && foundLocked) {
    try {
      const connection::WriteReport locked =
          device.write(platform::kUnlockCodeVariable, Variant::i4(0));
      report.notes.push_back(locked.sent.accepted
                                 ? std::string("locked the device again, as it was found")
                                 : "the device refused to lock again: response " +
                                       locked.sent.response());
    } catch (const std::exception& e) {
      report.notes.push_back(std::string("the device could not be locked again: ") + e.what());
    }
  }

  if (options.resetChangedFlag && report.complete()) {
    try {
      report.changedFlagReset = resetChangedFlag(device);
    } catch (const std::exception& e) {
      report.notes.push_back(std::string("the configuration-changed flag was not reset: ") +
                             e.what());
    }
  }
  return report;
}

}  // namespace configuration
