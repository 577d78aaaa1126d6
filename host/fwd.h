#pragma once

#include "platform/unknown.h"
#include "platform/variant.h"

// The host component library as the driver sees it: one abstract interface per object kind.
// Setters store, getters return the last value stored (or the host's default).
namespace host {

using platform::Guid;
using platform::Ref;
using platform::Unknown;
using platform::Variant;
using platform::VariantBool;

class IItemRef;
class IItem;
class IItemRefTable;
class IItemRefList;
class IItemCollection;
class IErrorSink;
class IComponentModel;
class IKernel;
class IVariable;
class IVarType;
class IEnumValue;
class IBitEnumValue;
class IFlagSet;
class IStatusClassSpec;
class IOutputClassList;
class IOutputClass;
class IIndexValueList;
class ICommand;
class ITransactionList;
class ITransaction;
class IDataItemList;
class IDataItem;
class IResponseCodeList;
class IResponseCode;
class IRefreshRelation;
class IUnitRelation;
class IArray;
class IArrayElementList;
class IArrayElement;
class ICollection;
class ICollectionMemberList;
class ICollectionMember;
class IMenu;
class IMenuItemList;
class IMenuItem;
class IMethod;
class IMethodClassSet;
class IMethodBuiltins;
class IMethodBuiltinsEx;
class IMethodCharArray;

}  // namespace host
