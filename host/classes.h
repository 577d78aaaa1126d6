#pragma once

#include "host/command.h"
#include "host/fwd.h"
#include "host/item.h"
#include "host/kernel.h"
#include "host/menu.h"
#include "host/method.h"
#include "host/relation.h"
#include "host/variable.h"
#include "platform/class_registry.h"

namespace host {

// Class identifiers of the creatable classes of the host library. The driver creates host
// objects only through the class registry, by these identifiers.
namespace clsid {
inline constexpr Guid ItemRef =
    Guid{0xAF2BB368, 0x77C3, 0x4F7B, {0xBC, 0x76, 0xC2, 0x69, 0xC4, 0x33, 0x99, 0xE9}};
inline constexpr Guid ItemRefTable =
    Guid{0x81E03A59, 0xC5DD, 0x4C86, {0xA6, 0x8E, 0xA8, 0x40, 0x9E, 0xFA, 0x52, 0x9D}};
inline constexpr Guid ItemRefList =
    Guid{0x9FB9E78A, 0x3CC4, 0x4680, {0x88, 0x28, 0x1B, 0x40, 0xA9, 0x2F, 0x78, 0x20}};
inline constexpr Guid Variable =
    Guid{0x20BA7046, 0x48E8, 0x4EB4, {0xA0, 0xA7, 0xD5, 0x44, 0xA6, 0x0D, 0x33, 0xA4}};
inline constexpr Guid VarType =
    Guid{0x358C2FED, 0xA80A, 0x4F02, {0xAB, 0x53, 0xA5, 0x11, 0x58, 0xE3, 0x13, 0x48}};
inline constexpr Guid EnumValue =
    Guid{0x2647AAFB, 0xF591, 0x41CE, {0xB6, 0x03, 0x19, 0x6F, 0x09, 0x74, 0xA6, 0xDB}};
inline constexpr Guid BitEnumValue =
    Guid{0x721255BF, 0x29A9, 0x497B, {0x89, 0xEA, 0x17, 0x47, 0x4B, 0x4A, 0x75, 0xDD}};
inline constexpr Guid FlagSet =
    Guid{0xAEA14CBB, 0x8925, 0x4983, {0x9F, 0x04, 0x55, 0x78, 0x45, 0x23, 0x71, 0xED}};
inline constexpr Guid StatusClassSpec =
    Guid{0xAF2A9C3C, 0xE687, 0x47C2, {0xA5, 0xDA, 0xEB, 0xF7, 0x28, 0xC5, 0x36, 0x0B}};
inline constexpr Guid OutputClassList =
    Guid{0xC4AC091A, 0xC187, 0x4EAA, {0xA8, 0x6F, 0xC6, 0x33, 0xC9, 0x79, 0xBF, 0x25}};
inline constexpr Guid OutputClass =
    Guid{0x5AE9A5C6, 0xB9EE, 0x4EDE, {0xB6, 0x5C, 0x35, 0x16, 0x84, 0x94, 0xB9, 0xDE}};
inline constexpr Guid IndexValueList =
    Guid{0xAA568E67, 0x7326, 0x4D4A, {0xBE, 0x0F, 0x2A, 0xDF, 0x05, 0x59, 0x31, 0x4B}};
inline constexpr Guid Command =
    Guid{0x902DCB80, 0x239C, 0x4AC1, {0xBC, 0x39, 0xA9, 0xE2, 0x8B, 0xEC, 0x08, 0xC9}};
inline constexpr Guid Transaction =
    Guid{0x126ED689, 0x8F82, 0x42B6, {0x8B, 0x8B, 0xB7, 0xD1, 0x4C, 0x4F, 0xA0, 0x14}};
inline constexpr Guid DataItemList =
    Guid{0x389A6204, 0x92CF, 0x47FC, {0x8E, 0x04, 0xB8, 0x39, 0x24, 0xE9, 0xB1, 0xC3}};
inline constexpr Guid DataItem =
    Guid{0xF75DDBF7, 0xA7B8, 0x4F8B, {0xB2, 0x02, 0x91, 0x39, 0xFB, 0x08, 0xC5, 0xDA}};
inline constexpr Guid ResponseCodeList =
    Guid{0xEB58FF4E, 0x5584, 0x4FC1, {0x8B, 0xF5, 0x43, 0xD9, 0x94, 0x30, 0x9B, 0xCC}};
inline constexpr Guid ResponseCode =
    Guid{0xD7EC996F, 0x17C3, 0x4F48, {0x88, 0x1F, 0xA7, 0xF8, 0x11, 0x27, 0x27, 0xEA}};
inline constexpr Guid RefreshRelation =
    Guid{0xE8B366F1, 0x9441, 0x4B82, {0xA2, 0x95, 0x1D, 0x71, 0x3D, 0x1D, 0x97, 0x1B}};
inline constexpr Guid UnitRelation =
    Guid{0xEEBF89CC, 0x3329, 0x4F2A, {0xB2, 0x4F, 0x8E, 0x78, 0xF8, 0xA1, 0x6C, 0x58}};
inline constexpr Guid Array =
    Guid{0xC21C9CE4, 0x0DE3, 0x4456, {0xB5, 0xB1, 0x05, 0xA7, 0x67, 0x04, 0xBC, 0x20}};
inline constexpr Guid ArrayElementList =
    Guid{0xE2F0BAE8, 0x9344, 0x4120, {0xBA, 0xCB, 0x8F, 0xA8, 0xC6, 0x83, 0x30, 0xDC}};
inline constexpr Guid ArrayElement =
    Guid{0xD67E8F73, 0x6A9F, 0x4BDB, {0xB9, 0x80, 0xF3, 0x54, 0xC8, 0xAC, 0xC0, 0xBC}};
inline constexpr Guid Collection =
    Guid{0xAA2F97C6, 0xB516, 0x4EA9, {0x81, 0x94, 0x3F, 0xB9, 0x15, 0x96, 0x4A, 0xE7}};
inline constexpr Guid CollectionMemberList =
    Guid{0xB61CC3F9, 0x2FCF, 0x4117, {0x83, 0x96, 0xC7, 0xCB, 0x25, 0xE0, 0x49, 0xCB}};
inline constexpr Guid CollectionMember =
    Guid{0x70013524, 0xA1A1, 0x4355, {0x87, 0x68, 0xDD, 0x94, 0xB7, 0x83, 0x9C, 0xBF}};
inline constexpr Guid Menu =
    Guid{0x852D36CB, 0x23AA, 0x4E6A, {0x89, 0xBE, 0x09, 0x18, 0xBB, 0xCD, 0xC4, 0x17}};
inline constexpr Guid MenuItemList =
    Guid{0xE5C9683D, 0x4D65, 0x4773, {0xB6, 0x3A, 0xD8, 0x3A, 0x1A, 0x9A, 0x01, 0xBA}};
inline constexpr Guid MenuItem =
    Guid{0x750EF5FA, 0x6528, 0x4F14, {0x85, 0xB0, 0x6C, 0x16, 0x80, 0xC3, 0x70, 0x5C}};
inline constexpr Guid Method =
    Guid{0xC84EA4D3, 0x8C83, 0x4CF5, {0xBF, 0xB3, 0xDA, 0xD7, 0xBB, 0xC8, 0xBA, 0x38}};
inline constexpr Guid MethodCharArray =
    Guid{0x17B82DDE, 0x3A70, 0x4482, {0xA6, 0x43, 0x87, 0xFB, 0x23, 0xF9, 0x12, 0x93}};
}  // namespace clsid

// The creatable host class that implements interface I.
template <class I>
struct CreatableClass;

template <>
struct CreatableClass<IItemRef> {
  static constexpr const Guid& clsid = clsid::ItemRef;
  static constexpr const char* name = "ItemRef";
};
template <>
struct CreatableClass<IItemRefTable> {
  static constexpr const Guid& clsid = clsid::ItemRefTable;
  static constexpr const char* name = "ItemRefTable";
};
template <>
struct CreatableClass<IItemRefList> {
  static constexpr const Guid& clsid = clsid::ItemRefList;
  static constexpr const char* name = "ItemRefList";
};
template <>
struct CreatableClass<IVariable> {
  static constexpr const Guid& clsid = clsid::Variable;
  static constexpr const char* name = "Variable";
};
template <>
struct CreatableClass<IVarType> {
  static constexpr const Guid& clsid = clsid::VarType;
  static constexpr const char* name = "VarType";
};
template <>
struct CreatableClass<IEnumValue> {
  static constexpr const Guid& clsid = clsid::EnumValue;
  static constexpr const char* name = "EnumValue";
};
template <>
struct CreatableClass<IBitEnumValue> {
  static constexpr const Guid& clsid = clsid::BitEnumValue;
  static constexpr const char* name = "BitEnumValue";
};
template <>
struct CreatableClass<IFlagSet> {
  static constexpr const Guid& clsid = clsid::FlagSet;
  static constexpr const char* name = "FlagSet";
};
template <>
struct CreatableClass<IStatusClassSpec> {
  static constexpr const Guid& clsid = clsid::StatusClassSpec;
  static constexpr const char* name = "StatusClassSpec";
};
template <>
struct CreatableClass<IOutputClassList> {
  static constexpr const Guid& clsid = clsid::OutputClassList;
  static constexpr const char* name = "OutputClassList";
};
template <>
struct CreatableClass<IOutputClass> {
  static constexpr const Guid& clsid = clsid::OutputClass;
  static constexpr const char* name = "OutputClass";
};
template <>
struct CreatableClass<IIndexValueList> {
  static constexpr const Guid& clsid = clsid::IndexValueList;
  static constexpr const char* name = "IndexValueList";
};
template <>
struct CreatableClass<ICommand> {
  static constexpr const Guid& clsid = clsid::Command;
  static constexpr const char* name = "Command";
};
template <>
struct CreatableClass<ITransaction> {
  static constexpr const Guid& clsid = clsid::Transaction;
  static constexpr const char* name = "Transaction";
};
template <>
struct CreatableClass<IDataItemList> {
  static constexpr const Guid& clsid = clsid::DataItemList;
  static constexpr const char* name = "DataItemList";
};
template <>
struct CreatableClass<IDataItem> {
  static constexpr const Guid& clsid = clsid::DataItem;
  static constexpr const char* name = "DataItem";
};
template <>
struct CreatableClass<IResponseCodeList> {
  static constexpr const Guid& clsid = clsid::ResponseCodeList;
  static constexpr const char* name = "ResponseCodeList";
};
template <>
struct CreatableClass<IResponseCode> {
  static constexpr const Guid& clsid = clsid::ResponseCode;
  static constexpr const char* name = "ResponseCode";
};
template <>
struct CreatableClass<IRefreshRelation> {
  static constexpr const Guid& clsid = clsid::RefreshRelation;
  static constexpr const char* name = "RefreshRelation";
};
template <>
struct CreatableClass<IUnitRelation> {
  static constexpr const Guid& clsid = clsid::UnitRelation;
  static constexpr const char* name = "UnitRelation";
};
template <>
struct CreatableClass<IArray> {
  static constexpr const Guid& clsid = clsid::Array;
  static constexpr const char* name = "Array";
};
template <>
struct CreatableClass<IArrayElementList> {
  static constexpr const Guid& clsid = clsid::ArrayElementList;
  static constexpr const char* name = "ArrayElementList";
};
template <>
struct CreatableClass<IArrayElement> {
  static constexpr const Guid& clsid = clsid::ArrayElement;
  static constexpr const char* name = "ArrayElement";
};
template <>
struct CreatableClass<ICollection> {
  static constexpr const Guid& clsid = clsid::Collection;
  static constexpr const char* name = "Collection";
};
template <>
struct CreatableClass<ICollectionMemberList> {
  static constexpr const Guid& clsid = clsid::CollectionMemberList;
  static constexpr const char* name = "CollectionMemberList";
};
template <>
struct CreatableClass<ICollectionMember> {
  static constexpr const Guid& clsid = clsid::CollectionMember;
  static constexpr const char* name = "CollectionMember";
};
template <>
struct CreatableClass<IMenu> {
  static constexpr const Guid& clsid = clsid::Menu;
  static constexpr const char* name = "Menu";
};
template <>
struct CreatableClass<IMenuItemList> {
  static constexpr const Guid& clsid = clsid::MenuItemList;
  static constexpr const char* name = "MenuItemList";
};
template <>
struct CreatableClass<IMenuItem> {
  static constexpr const Guid& clsid = clsid::MenuItem;
  static constexpr const char* name = "MenuItem";
};
template <>
struct CreatableClass<IMethod> {
  static constexpr const Guid& clsid = clsid::Method;
  static constexpr const char* name = "Method";
};
template <>
struct CreatableClass<IMethodCharArray> {
  static constexpr const Guid& clsid = clsid::MethodCharArray;
  static constexpr const char* name = "MethodCharArray";
};

// A new, empty host object of the library class that implements I.
template <class I>
Ref<I> create() {
  return platform::CreateInstance<I>(CreatableClass<I>::clsid);
}

}  // namespace host
