#pragma once

#include <string>
#include <string_view>

namespace ddhost {

// Text made safe for a terminal: control characters (C0, DEL and C1) written as the escapes of
// a JSON string ("\n", "\t", "\u001b"), bytes that are not UTF-8 replaced by U+FFFD, everything
// else kept as it is.
std::string printable(std::string_view text);

// A string value in double quotes as the JSON output shows it: printable, with quotes and
// backslashes escaped as well.
std::string quotedPrintable(std::string_view text);

}  // namespace ddhost
