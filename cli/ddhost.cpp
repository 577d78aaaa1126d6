#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  return ddhost::runCommandLine(argc, argv, std::cout, std::cerr);
}
