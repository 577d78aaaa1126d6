#include "tools/identity.h"

namespace ddhost {
namespace {

int unavailable(std::ostream& err) {
  err << "ddhost: this build has no module identity support yet\n";
  return 1;
}

}  // namespace

int runInfo(const std::string&, bool, std::ostream&, std::ostream& err) {
  return unavailable(err);
}
int runRegister(const std::string&, std::ostream&, std::ostream& err) {
  return unavailable(err);
}
int runUnregister(const std::string&, std::ostream&, std::ostream& err) {
  return unavailable(err);
}

}  // namespace ddhost
