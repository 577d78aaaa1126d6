#include <string>

#include "refhost/objects.h"

namespace refhost {
namespace {

template <class I, class T>
void add(platform::ClassRegistry& registry) {
  using Class = host::CreatableClass<I>;
  registry.registerClass(Class::clsid, std::string("TarnHartComps.") + Class::name,
                         [] { return Ref<Unknown>(platform::make<T>()); });
}

}  // namespace

void registerClasses() {
  platform::ClassRegistry& r = platform::ClassRegistry::process();
  add<host::IItemRef, ItemRef>(r);
  add<host::IItemRefTable, ItemRefTable>(r);
  add<host::IItemRefList, ItemRefList>(r);
  add<host::IVariable, Variable>(r);
  add<host::IVarType, VarType>(r);
  add<host::IEnumValue, EnumValue>(r);
  add<host::IBitEnumValue, BitEnumValue>(r);
  add<host::IFlagSet, FlagSet>(r);
  add<host::IStatusClassSpec, StatusClassSpec>(r);
  add<host::IOutputClassList, OutputClassList>(r);
  add<host::IOutputClass, OutputClass>(r);
  add<host::IIndexValueList, IndexValueList>(r);
  add<host::ICommand, Command>(r);
  add<host::ITransaction, Transaction>(r);
  add<host::IDataItemList, DataItemList>(r);
  add<host::IDataItem, DataItem>(r);
  add<host::IResponseCodeList, ResponseCodeList>(r);
  add<host::IResponseCode, ResponseCode>(r);
  add<host::IRefreshRelation, RefreshRelation>(r);
  add<host::IUnitRelation, UnitRelation>(r);
  add<host::IArray, Array>(r);
  add<host::IArrayElementList, ArrayElementList>(r);
  add<host::IArrayElement, ArrayElement>(r);
  add<host::ICollection, Collection>(r);
  add<host::ICollectionMemberList, CollectionMemberList>(r);
  add<host::ICollectionMember, CollectionMember>(r);
  add<host::IMenu, Menu>(r);
  add<host::IMenuItemList, MenuItemList>(r);
  add<host::IMenuItem, MenuItem>(r);
  add<host::IMethod, Method>(r);
  add<host::IMethodCharArray, MethodCharArray>(r);
}

}  // namespace refhost
