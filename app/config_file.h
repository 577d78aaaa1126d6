#pragma once

#include <string>
#include <string_view>

#include "configuration/configuration.h"

// Configuration files: a values file (name -> number | string | null, in registration order)
// with a header under kConfigurationHeaderKey saying which device it was saved from, when and
// by what, and which variables stayed unknown and why.
namespace ddhost {

// "ddhost 1.0.0": the tool that writes a configuration file (its --version).
std::string toolVersion();

// The file's text: the header first, then every value.
std::string configurationText(const configuration::Configuration& configuration);

// A configuration from a file's text; a values file without a header is a configuration
// without one. UsageError naming `origin` for malformed JSON or a malformed header.
configuration::Configuration parseConfiguration(std::string_view text, std::string_view origin);

// The same from a file (UsageError when it cannot be read).
configuration::Configuration loadConfiguration(const std::string& path);

// Writes the file whole or not at all (a temporary file beside it, then a rename); "-" is the
// standard output. Raises std::runtime_error when it cannot be written.
void saveConfiguration(const configuration::Configuration& configuration, const std::string& path,
                       std::ostream& standardOutput);

}  // namespace ddhost
