#pragma once

#include <string>

namespace ddhost {

// The whole text of a file a person named. UsageError when it cannot be read, saying what the
// file is for and the system's reason: "cannot read the values file 'v.json': No such file or
// directory".
std::string readTextFile(const std::string& path, const std::string& what);

// A JSON parser's message in plain words, where in the text and what was found there: "line 2,
// column 10: a text in double quotes where ':' should be". Messages it does not recognise keep
// their words, without the parser's own prefix.
std::string plainJsonError(const std::string& message);

}  // namespace ddhost
