#include "app/item_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/errors.h"
#include "app/printable.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace ddhost {
namespace {

using host::ItemKind;
using host::Ref;

struct KindName {
  ItemKind kind;
  const char* name;
};
constexpr std::array kKindNames{
    KindName{ItemKind::Variable, "variable"},
    KindName{ItemKind::Command, "command"},
    KindName{ItemKind::Menu, "menu"},
    KindName{ItemKind::EditDisplay, "edit display"},
    KindName{ItemKind::Method, "method"},
    KindName{ItemKind::RefreshRelation, "refresh relation"},
    KindName{ItemKind::UnitRelation, "unit relation"},
    KindName{ItemKind::Array, "array"},
    KindName{ItemKind::Collection, "collection"},
};

constexpr std::size_t kSuggestions = 3;

// The number of single-character edits that turn `a` into `b`.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string itemName(const Ref<host::IItem>& item) {
  return refhost::refState(refhost::impl<refhost::ItemBase>(item)->itemRef()).first;
}

}  // namespace

std::string kindName(std::int64_t kind) {
  for (const KindName& k : kKindNames)
    if (host::code(k.kind) == kind) return k.name;
  return "kind " + std::to_string(kind);
}

void requireItem(const refhost::Session& session, const std::string& name, ItemKind kind) {
  if (session.findItem(name, kind)) return;
  const std::string what = kindName(host::code(kind));
  std::string message = "no " + what + " named " + quotedPrintable(name);

  std::vector<std::string> otherKinds;
  for (const KindName& k : kKindNames)
    if (session.findItem(name, k.kind)) otherKinds.push_back(k.name);
  for (std::size_t i = 0; i < otherKinds.size(); ++i)
    message += (i == 0 ? " (it names a " : " and a ") + otherKinds[i];
  if (!otherKinds.empty()) message += ")";

  const std::string closest = closestNames(session, name, kind);
  if (closest.empty()) throw UsageError(message + "; the driver describes no " + what + "s");
  throw UsageError(message + "; closest " + what + "s: " + closest);
}

std::string closestNames(const refhost::Session& session, const std::string& name, ItemKind kind) {
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const Ref<host::IItem>& item : session.items(kind)) {
    std::string candidate = itemName(item);
    ranked.emplace_back(editDistance(name, candidate), std::move(candidate));
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (std::size_t i = 0; i < std::min(kSuggestions, ranked.size()); ++i)
    out += (i == 0 ? "" : ", ") + ranked[i].second;
  return out;
}

}  // namespace ddhost
