#pragma once

#include <string>
#include <utility>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/session.h"

namespace device_test {

using platform::Variant;

using Values = std::vector<std::pair<std::string, Variant>>;
using Entries = std::vector<std::pair<std::int32_t, std::string>>;

inline const Variant kEmpty;
inline const Variant kNull = Variant::null();
inline Variant i2(std::int16_t v) {
  return Variant::i2(v);
}

// A prepared reference-host session around the driver.
class DeviceSession {
 public:
  DeviceSession() : session_(platform::make<driver::DDDataModel>()) { session_.prepare(); }

  refhost::Session& session() { return session_; }

  void set(const Values& values) {
    for (const auto& [name, value] : values) session_.setValue(name, value);
  }

  host::Ref<host::IVariable> variable(const std::string& name) {
    return session_.object<host::IVariable>(name, host::ItemKind::Variable);
  }

  // The variable's attributes computed on a host object that holds nothing from earlier calls.
  host::Ref<host::IVariable> fresh(const std::string& name) {
    session_.clearAttributes(name, host::ItemKind::Variable);
    return session_.computeVariable(name);
  }

  static Entries entries(const host::Ref<host::IVariable>& obj) {
    Entries out;
    const host::Ref<host::IVarType> type = obj->Type();
    for (std::int32_t i = 0; i < type->EnumCount(); ++i)
      out.emplace_back(type->EnumAt(i)->Value(), type->EnumAt(i)->Description());
    return out;
  }

  // Runs `call` while recording and keeps, in order, the names of the variables looked up and
  // the validity writes ("SetValid(-1)").
  template <class Call>
  std::vector<std::string> trace(Call&& call) {
    refhost::CallRecorder& recorder = session_.recorder();
    recorder.clear();
    recorder.start();
    call();
    recorder.stop();
    std::vector<std::string> out;
    for (const refhost::TraceCall& c : recorder.calls()) {
      if (c.op == "FindVariable") out.push_back(c.args.at(0).refName);
      if (c.op == "SetValid") out.push_back("SetValid(" + c.args.at(0).text + ")");
    }
    return out;
  }

  // The variables one attribute computation looks up, in order.
  std::vector<std::string> reads(const std::string& name) {
    std::vector<std::string> out;
    for (std::string& line : trace([&] { session_.computeVariable(name); }))
      if (!line.starts_with("SetValid(")) out.push_back(std::move(line));
    return out;
  }

 private:
  refhost::Session session_;
};

}  // namespace device_test
