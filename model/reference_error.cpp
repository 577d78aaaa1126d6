#include "model/reference_error.h"

#include <cstdio>

namespace model {

std::string referenceErrorMessage(const SourcePosition& position, std::string_view text) {
  char where[32];
  std::snprintf(where, sizeof where, ":%4d,%3d: ", position.line, position.column);
  std::string message(position.source);
  message += where;
  message += text;
  return message;
}

void reportReferenceError(const Ref<host::IComponentModel>& componentModel,
                          const SourcePosition& position, std::string_view text) {
  componentModel->ErrorSink()->Report(referenceErrorMessage(position, text));
}

}  // namespace model
