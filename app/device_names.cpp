#include "app/device_names.h"

#include <cstdio>
#include <initializer_list>

#include "app/value_text.h"
#include "refhost/objects.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

// The description of the entry `code` of the first of `tables` that has one; "" when none has.
std::string entryOf(refhost::Session& session, std::initializer_list<const char*> tables,
                    int code) {
  refhost::CallRecorder::Pause pause;
  for (const char* table : tables) {
    if (!session.findItem(table, host::ItemKind::Variable)) continue;
    const auto* variable = refhost::impl<refhost::Variable>(session.computeVariable(table));
    const auto* type = variable ? refhost::impl<refhost::VarType>(variable->type()) : nullptr;
    if (!type) continue;
    for (const auto& entry : type->enumValues())
      if (entry.value == code)
        if (const auto* own = refhost::impl<refhost::EnumValue>(entry.entry))
          if (const std::string text = shownText(own->description()); !text.empty()) return text;
  }
  return {};
}

std::string code(const char* what, int value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s 0x%02X (%d)", what, value, value);
  return text;
}

}  // namespace

DeviceNames deviceNames(refhost::Session& session, int manufacturerId, int deviceType) {
  DeviceNames names;
  names.manufacturer =
      entryOf(session, {"manufacturer_id", "company_identification_code"}, manufacturerId);
  if (names.manufacturer.empty()) names.manufacturer = code("manufacturer", manufacturerId);
  names.model = entryOf(session, {"device_type"}, deviceType);
  if (names.model.empty()) names.model = code("device type", deviceType);
  return names;
}

std::string namedDevice(refhost::Session& session, const connection::DeviceIdentity& device) {
  return deviceNames(session, device.manufacturerId, device.deviceType).text() + " (" +
         device.describe() + ")";
}

}  // namespace ddhost
