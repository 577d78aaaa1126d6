#include "connection/transactions.h"

#include <algorithm>
#include <map>

#include "hostcomm/codec.h"
#include "hostcomm/command_layout.h"
#include "refhost/recorder.h"

namespace connection {
namespace {

// The host's values with each variable's type computed once: the enumeration computes the same
// types for every element of every transaction.
class TypeCache final : public hostcomm::HostVariables {
 public:
  explicit TypeCache(hostcomm::SessionHost& host) : host_(host) {}
  hart::Result<hostcomm::VariableType> type(const std::string& name) override {
    auto it = types_.find(name);
    if (it == types_.end()) it = types_.emplace(name, host_.type(name)).first;
    return it->second;
  }
  platform::Variant value(const std::string& name) override { return host_.value(name); }
  void store(const std::string& name, const platform::Variant& value) override {
    host_.store(name, value);
  }

 private:
  hostcomm::SessionHost& host_;
  std::map<std::string, hart::Result<hostcomm::VariableType>> types_;
};

// Every transaction's layout from one computation of the command.
std::vector<hostcomm::TransactionLayout> layoutsOf(hostcomm::SessionHost& host,
                                                   const hostcomm::CommandInfo& command,
                                                   TypeCache& types) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::ICommand> computed = host.session().computeCommand(command.name);
  std::vector<hostcomm::TransactionLayout> out;
  for (int number : hostcomm::transactionNumbers(computed))
    if (hart::Result<hostcomm::TransactionLayout> layout =
            hostcomm::transactionLayout(computed, command.name, number, types))
      out.push_back(std::move(*layout));
  return out;
}

std::vector<int> validIndices(hostcomm::SessionHost& host, const std::string& variable) {
  refhost::CallRecorder::Pause pause;
  std::vector<int> out;
  const host::Ref<host::IVarType> type = host.computedType(variable);
  const host::Ref<host::IIndexValueList> list = type ? type->ValidIndices() : nullptr;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) out.push_back(list->Item(i));
  return out;
}

std::optional<Binding> bindingOf(hostcomm::HostVariables& host,
                                 const hostcomm::CommandInfo& command,
                                 hostcomm::TransactionLayout layout, std::string indexVariable,
                                 int index) {
  if (!layout.request || !layout.reply) return std::nullopt;
  Binding b;
  b.command = command;
  b.transaction = layout.transaction;
  b.indexVariable = std::move(indexVariable);
  b.index = index;
  for (const hostcomm::Field& field : layout.request->fields)
    for (const hostcomm::Item& item : field.items)
      if (!item.isConstant && !item.index) b.sends.push_back(item.variable);
  for (const hostcomm::Field& field : layout.reply->fields)
    for (const hostcomm::Item& item : field.items)
      if (!item.isConstant && !item.info && item.variable != b.indexVariable)
        b.brings.push_back(item.variable);
  if (b.indexed()) {
    const hostcomm::Layout& side =
        layout.request->fields.size() > 1 ? *layout.request : *layout.reply;
    b.element = side.fields.back().items.back().variable;
  }
  if (hart::Result<hostcomm::Data> request = hostcomm::encode(*layout.request, host); request)
    b.request = std::move(request->bytes);
  b.layout = std::move(layout);
  return b;
}

}  // namespace

std::string Binding::describe() const {
  std::string text = command.name + " (" + std::to_string(command.number) + ")";
  if (command.transactions.size() > 1) text += " transaction " + std::to_string(transaction);
  if (indexed()) text += ", element " + std::to_string(index);
  return text;
}

std::optional<Binding> carrying(const std::vector<Binding>& bindings, const std::string& variable) {
  for (const Binding& b : bindings) {
    if (!b.layout.request) continue;
    for (const hostcomm::Field& field : b.layout.request->fields)
      for (const hostcomm::Item& item : field.items)
        if (!item.isConstant && !item.info && !item.index && item.variable == variable) return b;
  }
  return std::nullopt;
}

IndexScope::~IndexScope() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    session_.setValue(it->first, it->second);
}

void IndexScope::set(const std::string& variable, int index) {
  const bool seen = std::any_of(saved_.begin(), saved_.end(),
                                [&](const auto& entry) { return entry.first == variable; });
  if (!seen) saved_.emplace_back(variable, session_.value(variable));
  session_.setValue(variable, platform::Variant::i2(static_cast<std::int16_t>(index)));
}

void IndexScope::select(const Binding& binding) {
  if (binding.indexed()) set(binding.indexVariable, binding.index);
}

std::vector<Binding> enumerateBindings(hostcomm::SessionHost& host, int operation) {
  TypeCache types(host);
  std::vector<Binding> out;
  for (const hostcomm::CommandInfo& command : host.commands()) {
    if (command.operation != operation) continue;
    const std::map<int, std::string> indices = host.indexVariables(command);
    if (indices.empty()) {
      for (hostcomm::TransactionLayout& layout : layoutsOf(host, command, types))
        if (auto b = bindingOf(types, command, std::move(layout), {}, 0))
          out.push_back(std::move(*b));
      continue;
    }
    // One computation of the command per round, every index variable at its round's element.
    std::map<int, std::vector<int>> elements;
    std::size_t rounds = 1;
    for (const auto& [transaction, variable] : indices) {
      elements[transaction] = validIndices(host, variable);
      rounds = std::max(rounds, elements[transaction].size());
    }
    std::vector<Binding> found;
    IndexScope scope(host.session());
    for (std::size_t round = 0; round < rounds; ++round) {
      for (const auto& [transaction, variable] : indices)
        if (round < elements[transaction].size()) scope.set(variable, elements[transaction][round]);
      for (hostcomm::TransactionLayout& layout : layoutsOf(host, command, types)) {
        const auto index = indices.find(layout.transaction);
        std::optional<Binding> b;
        if (index == indices.end()) {
          if (round == 0) b = bindingOf(types, command, std::move(layout), {}, 0);
        } else if (round < elements[layout.transaction].size()) {
          b = bindingOf(types, command, std::move(layout), index->second,
                        elements[index->first][round]);
        }
        if (b) found.push_back(std::move(*b));
      }
    }
    std::stable_sort(found.begin(), found.end(), [](const Binding& a, const Binding& b) {
      return a.transaction < b.transaction;
    });
    for (Binding& b : found) out.push_back(std::move(b));
  }
  return out;
}

}  // namespace connection
