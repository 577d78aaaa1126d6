#include "relations/catalogue.h"

namespace relations {

std::span<const RelationName> relationNames() { return {}; }
bool computeRefresh(const driver::Host&, std::string_view,
                    const host::Ref<host::IRefreshRelation>&) {
  return false;
}
bool computeUnit(const driver::Host&, std::string_view, const host::Ref<host::IUnitRelation>&) {
  return false;
}

std::span<const std::string_view> arrayNames() { return {}; }
bool computeArray(const driver::Host&, std::string_view, const host::Ref<host::IArray>&) {
  return false;
}

std::span<const std::string_view> collectionNames() { return {}; }
bool computeCollection(const driver::Host&, std::string_view, const host::Ref<host::ICollection>&) {
  return false;
}

}  // namespace relations
