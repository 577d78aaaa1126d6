#include <string>

#include "refhost/objects.h"

namespace refhost {
namespace {

template <class I, class T>
void add(platform::ClassRegistry& registry) {
  using Class = host::CreatableClass<I>;
  registry.ensureRegistered(Class::clsid, std::string("TarnHartComps.") + Class::name,
                            [] { return Ref<Unknown>(platform::make<T>()); });
}

}  // namespace

void registerClasses() {
  platform::ClassRegistry& registry = platform::ClassRegistry::process();
#define HOST_CLASS(Name, ...) add<host::I##Name, Name>(registry);
#include "host/classes.def"
}

}  // namespace refhost
