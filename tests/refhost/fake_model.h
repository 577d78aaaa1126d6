#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "driver/registration.h"
#include "host/data_model.h"
#include "model/item_ref.h"

namespace refhost::testing {

using host::ItemKind;
using host::Ref;
using platform::Variant;

// A tiny device description: variables alpha and beta, command cmd, array arr (1 -> alpha,
// 3 -> beta), collection coll (M1 -> beta). It notes every computation it is asked for.
class FakeModel final : public platform::Object<host::IDDDataModel> {
 public:
  std::vector<std::string> computed;
  std::string failOn;  // a variable whose computation raises

  Ref<platform::Collection> GetCompilerAttrs() override { return platform::Collection::create(); }
  void InitVariables(const Ref<host::IComponentModel>& cm, const Ref<host::IItemRefTable>&,
                     const Ref<host::IItemRefTable>&) override {
    driver::registerItem<host::IVariable>("alpha", ItemKind::Variable, cm);
    driver::registerItem<host::IVariable>("beta", ItemKind::Variable, cm);
  }
  void InitCommands(const Ref<host::IComponentModel>& cm, const Ref<host::IItemRefTable>& commands,
                    const Ref<host::IItemRefTable>&) override {
    driver::registerItem<host::ICommand>("cmd", ItemKind::Command, cm, &commands);
  }
  void InitCollections(const Ref<host::IComponentModel>& cm, const Ref<host::IItemRefTable>&,
                       const Ref<host::IItemRefTable>&) override {
    driver::registerItem<host::ICollection>("coll", ItemKind::Collection, cm);
  }
  void InitMenus(const Ref<host::IComponentModel>&, const Ref<host::IItemRefTable>&,
                 const Ref<host::IItemRefTable>&) override {}
  void InitEditDisplays(const Ref<host::IComponentModel>&, const Ref<host::IItemRefTable>&,
                        const Ref<host::IItemRefTable>&) override {}
  void InitMethods(const Ref<host::IComponentModel>&, const Ref<host::IItemRefTable>&,
                   const Ref<host::IItemRefTable>&) override {}
  void InitRelations(const Ref<host::IComponentModel>&, const Ref<host::IItemRefTable>&,
                     const Ref<host::IItemRefTable>&) override {}
  void InitArrays(const Ref<host::IComponentModel>& cm, const Ref<host::IItemRefTable>&,
                  const Ref<host::IItemRefTable>&) override {
    driver::registerItem<host::IArray>("arr", ItemKind::Array, cm);
  }

  Ref<host::IArray> ComputeArrayAttrs(const Ref<host::IKernel>&, const Ref<host::IComponentModel>&,
                                      std::string_view name, Ref<host::IArray>& obj) override {
    computed.push_back("array " + std::string(name));
    obj->SetElements(host::create<host::IArrayElementList>());
    for (auto [index, target] : {std::pair{1, "alpha"}, std::pair{3, "beta"}}) {
      Ref<host::IArrayElement> element = host::create<host::IArrayElement>();
      element->SetIndex(index);
      element->SetRef(model::makeRef(target, ItemKind::Variable));
      obj->Elements()->Add(element, 0, 0);
    }
    return obj;
  }
  Ref<host::ICommand> ComputeCmdAttrs(const Ref<host::IKernel>&, const Ref<host::IComponentModel>&,
                                      std::string_view, Ref<host::ICommand>& obj) override {
    return obj;
  }
  Ref<host::ICollection> ComputeCollectionAttrs(const Ref<host::IKernel>&,
                                                const Ref<host::IComponentModel>&,
                                                std::string_view name,
                                                Ref<host::ICollection>& obj) override {
    computed.push_back("collection " + std::string(name));
    obj->SetMembers(host::create<host::ICollectionMemberList>());
    Ref<host::ICollectionMember> member = host::create<host::ICollectionMember>();
    member->SetName("M1");
    member->SetRef(model::makeRef("beta", ItemKind::Variable));
    obj->Members()->Add(member);
    return obj;
  }
  Ref<platform::Unknown> ComputeEditDisplayAttrs(const Ref<host::IKernel>&,
                                                 const Ref<host::IComponentModel>&,
                                                 std::string_view,
                                                 Ref<platform::Unknown>& obj) override {
    return obj;
  }
  Ref<host::IMenu> ComputeMenuAttrs(const Ref<host::IKernel>&, const Ref<host::IComponentModel>&,
                                    std::string_view, Ref<host::IMenu>& obj) override {
    return obj;
  }
  Ref<host::IMethod> ComputeMethodAttrs(const Ref<host::IKernel>&,
                                        const Ref<host::IComponentModel>&, std::string_view,
                                        Ref<host::IMethod>& obj) override {
    return obj;
  }
  Ref<host::IRefreshRelation> ComputeRefreshSpecifier(const Ref<host::IKernel>&,
                                                      const Ref<host::IComponentModel>&,
                                                      std::string_view,
                                                      Ref<host::IRefreshRelation>& obj) override {
    return obj;
  }
  Ref<host::IUnitRelation> ComputeUnitSpecifier(const Ref<host::IKernel>&,
                                                const Ref<host::IComponentModel>&, std::string_view,
                                                Ref<host::IUnitRelation>& obj) override {
    return obj;
  }
  // Labels the variable with its name and the item the array's element 1 refers to, which
  // shows that arrays are computed first.
  Ref<host::IVariable> ComputeVarAttrs(const Ref<host::IKernel>& kernel,
                                       const Ref<host::IComponentModel>&, std::string_view name,
                                       Ref<host::IVariable>& obj) override {
    computed.push_back("variable " + std::string(name));
    if (name == failOn) throw std::runtime_error("boom");
    Ref<host::IArray> array = kernel->FindArray(model::makeRef("arr", ItemKind::Array));
    Ref<host::IItem> element = kernel->FindElement(array, Variant::i2(1));
    obj->SetLabel(std::string(name) + ":" + (element ? element->ItemRef()->Name() : "Nothing"));
    return obj;
  }
  Ref<platform::Unknown> ComputeWriteAsOneSpecifier(const Ref<host::IKernel>&,
                                                    const Ref<host::IComponentModel>&,
                                                    std::string_view,
                                                    Ref<platform::Unknown>& obj) override {
    return obj;
  }
  void ExecuteMethodBody(const Ref<host::IKernel>&, const Ref<host::IComponentModel>&,
                         std::string_view, Ref<host::IMethod>&, platform::VariantBool&) override {}
  platform::VariantBool ComputeMethodValidity(const Ref<host::IKernel>&,
                                              const Ref<host::IComponentModel>&, std::string_view,
                                              Ref<host::IMethod>& obj) override {
    return obj->Validity();
  }
  Ref<host::IVariable> ComputeVarType(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& cm, std::string_view name,
                                      Ref<host::IVariable>& obj) override {
    return ComputeVarAttrs(kernel, cm, name, obj);
  }
  platform::VariantBool ComputeVarValidity(const Ref<host::IKernel>&,
                                           const Ref<host::IComponentModel>&, std::string_view,
                                           Ref<host::IVariable>& obj) override {
    return obj->Valid();
  }
};

}  // namespace refhost::testing
