#pragma once

#include <ostream>

#include "app/describe.h"

namespace refhost {
class Session;
}

namespace ddhost {

class ValueSet;

// The whole description as the driver computes it now: the stable JSON form of `ddhost dump`.
// Failures of arrays, collections and relations (whose JSON form has no failure field) are
// reported on `err`.
Json dumpDocument(refhost::Session& session, const ValueSet& applied, std::ostream& err);

// key: value lines of an object (nested blocks indented, attributes never set left out).
void writeFields(const Json& object, int indent, std::ostream& out);

// The readable form of a dump document.
void writeDumpText(const Json& document, std::ostream& out);

}  // namespace ddhost
