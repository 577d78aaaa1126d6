#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hart/bytes.h"
#include "hostcomm/layout.h"
#include "hostcomm/session_host.h"

// Every transaction the description offers, as the host computes it: each transaction of each
// command, and for the transactions whose request carries an INDEX item, one binding per valid
// element number of that index (the element it selects decides the variables carried).
namespace connection {

inline constexpr int kOperationRead = 0;
inline constexpr int kOperationWrite = 1;

struct Binding {
  hostcomm::CommandInfo command;
  int transaction = 0;
  // The INDEX variable of the request and the element number it is set to (empty when the
  // request has no INDEX item).
  std::string indexVariable;
  int index = 0;
  hostcomm::TransactionLayout layout;
  // The request's data field with that element number; none when the host's values cannot
  // fill it (a write whose values are not known yet).
  std::optional<hart::Bytes> request;
  // Variables the request sends from the host's values (INFO items included, the INDEX
  // variable, constants and the status bytes left out), in frame order.
  std::vector<std::string> sends;
  // Variables a reply stores (INFO items, constants and the INDEX variable left out), in frame
  // order, `response_code` and `device_status` first.
  std::vector<std::string> brings;
  // The last variable of the request or reply, the one an INDEX selects (empty without one).
  std::string element;

  bool indexed() const { return !indexVariable.empty(); }
  // "read_member_of_variable_array (144) transaction 1, element 25".
  std::string describe() const;
};

// The bindings of every command with this operation (0 read, 1 write, 2 command), in command
// order, then transaction order, then element order. Index values are restored afterwards.
// Transactions whose layout cannot be computed are left out.
std::vector<Binding> enumerateBindings(hostcomm::SessionHost& host, int operation);

// The binding among `bindings` whose request carries the variable outside INFO and INDEX items
// (for an array element, the binding of its element number), or nothing.
std::optional<Binding> carrying(const std::vector<Binding>& bindings, const std::string& variable);

// Sets the index variables of a set of bindings for the time being and restores the values
// they had when this object goes.
class IndexScope {
 public:
  explicit IndexScope(refhost::Session& session) : session_(session) {}
  ~IndexScope();
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

  void select(const Binding& binding);
  void set(const std::string& variable, int index);

 private:
  refhost::Session& session_;
  std::vector<std::pair<std::string, platform::Variant>> saved_;
};

}  // namespace connection
