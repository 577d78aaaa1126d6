#include "methods/body_support.h"
#include "platform/unlock_code.h"

namespace methods::bodies {
namespace {

// The lock state that closes the device's configuration; the unlock code opens it.
constexpr std::int32_t kLocked = 0;

// The commands sent besides the variable write: the configuration-changed flag cleared, the
// device reset.
constexpr std::int32_t kResetChangedFlag = commands::numberOf("reset_configuration_change_flag");
constexpr std::int32_t kDeviceReset = commands::numberOf("perform_master_reset");

// The parameters written, by their number in variable_array_main (the index variable's value).
constexpr std::int32_t kLockState =
    relations::parameterOf("variable_array_main", "manu_alarm_enable_code");
constexpr std::int32_t kResetDevice =
    relations::parameterOf("variable_array_main", "manu_reset_device");
// unit_none's one value, written before a lock-state write.
constexpr std::int32_t kNoUnit = variables::specOf("unit_none").entries.front().value;

// manu_reset_device requests.
constexpr std::int32_t kGeneralReset = 1;
constexpr std::int32_t kSensorReset = 2;
// The operating mode the sensor reset writes (FNU).
constexpr std::int32_t kModeFNU = 0;

constexpr std::string_view kCodePrompt =
    "Please enter device access code!|de|Bitte Zugangscode eingeben!";
constexpr std::string_view kWrongCode = "Wrong access code!|de|Falscher Zugangscode!";
constexpr std::string_view kOk = "OK";

constexpr Local kAccessLocals[] = {chars("status", 3), integer("rc"), integer("iCode")};
constexpr Local kStatusOnly[] = {chars("status", 3)};

using AccessBody = Body<kAccessLocals>;

// Asks for the access code. A cancelled entry counts as a wrong code: the user is told and the
// body is to return, as it is when the run aborts.
bool accessGranted(AccessBody& body) {
  const std::optional<std::int32_t> entered =
      body.getLocalVarValue(kCodePrompt, body.integer<"iCode">());
  if (!entered) return false;
  body.integer<"rc">() = *entered;
  if (body.integer<"rc">() != 0 || body.integer<"iCode">() != platform::deviceUnlockCode()) {
    const std::optional<std::int32_t> told = body.acknowledge(kWrongCode);
    if (told) body.integer<"rc">() = *told;
    return false;
  }
  return true;
}

// The same check in the reset methods, which hand only the two integers to the host.
bool resetAccessGranted(AccessBody& body) {
  const auto view = body.view<"rc", "iCode">();
  return accessGranted(body);
}

// Writes the lock state through command 145; its status is not looked at. It ends each body that
// makes it.
template <class B>
void writeLockState(B& body, std::int32_t code) {
  body.assignInt("manu_alarm_enable_code", code);
  body.assignLong("variable_array_main_index", kLockState);
  body.assignLong("unit_none", kNoUnit);
  static_cast<void>(body.sendTrans(kWriteMemberOfVariableArray, kMainArrayTransaction));
}

// Byte 0 of the status array a send filled.
template <class B>
std::uint8_t responseCode(B& body) {
  return body.template element<"status">(0);
}

}  // namespace

void meth_access_device(const Run& run, const Method&) {
  AccessBody body(run);
  body.statusHandling(kIgnoreStatusAndCommErrors);
  if (!accessGranted(body)) return;
  writeLockState(body, platform::deviceUnlockCode());
}

void meth_protect_device(const Run& run, const Method&) {
  Body<kStatusOnly> body(run);
  body.statusHandling(kIgnoreStatusAndCommErrors);
  writeLockState(body, kLocked);
}

void meth_sensor_reset(const Run& run, const Method&) {
  AccessBody body(run);
  if (!resetAccessGranted(body)) return;
  body.addAbortMethod("meth_abort_reset");
  body.statusHandling(kIgnoreStatusAndCommErrors);
  body.assignInt("manu_reset_device", kSensorReset);
  body.assignLong("variable_array_main_index", kResetDevice);
  body.assignInt("manu_mode", kModeFNU);
  if (!body.sendTrans(kWriteMemberOfVariableArray, kMainArrayTransaction)) return;
  if (!body.waitForDevice()) return;
  static_cast<void>(body.processAbort());  // the body's end either way
}

void meth_general_reset(const Run& run, const Method&) {
  AccessBody body(run);
  if (!resetAccessGranted(body)) return;
  body.addAbortMethod("meth_abort_reset");
  body.statusHandling(kIgnoreStatusAndCommErrors);
  body.assignInt("manu_reset_device", kGeneralReset);
  body.assignLong("variable_array_main_index", kResetDevice);
  if (!body.sendTrans(kWriteMemberOfVariableArray, kMainArrayTransaction)) return;
  if (!body.waitForDevice()) return;
  static_cast<void>(body.processAbort());  // the body's end either way
}

void meth_abort_reset(const Run& run, const Method&) {
  Body<kStatusOnly> body(run);
  body.statusHandling(kIgnoreStatus);
  writeLockState(body, platform::deviceUnlockCode());
}

void reset_changed_flag(const Run& run, const Method&) {
  Body<kStatusOnly> body(run);
  body.statusHandling(kIgnoreStatus);
  if (!body.acknowledge("Reset changed flag ?") || !body.send(kResetChangedFlag)) return;
  if (responseCode(body) == kSuccess)
    static_cast<void>(body.delay(2, kOk));
  else
    static_cast<void>(body.displayResponseStatus(kResetChangedFlag, responseCode(body)));
}

void master_reset_method(const Run& run, const Method&) {
  Body<kStatusOnly> body(run);
  body.statusHandling(kAbortOnCommErrors);
  if (!body.acknowledge("Perform master reset ?") || !body.send(kDeviceReset)) return;
  if (responseCode(body) == kSuccess)
    static_cast<void>(body.delay(2, kOk));
  else
    static_cast<void>(body.displayResponseStatus(kDeviceReset, responseCode(body)));
}

void TARN_ResetCCFMethod(const Run& run, const Method&) {
  Body<kStatusOnly> body(run);
  body.statusHandling(kIgnoreStatusResponseCodesFirst);
  if (!body.send(kResetChangedFlag)) return;
  if (responseCode(body) != kSuccess)
    static_cast<void>(body.displayResponseStatus(kResetChangedFlag, responseCode(body)));
}

}  // namespace methods::bodies
