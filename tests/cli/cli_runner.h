// Runs the built kestrum-cli with arguments and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace kestrum::cli_test {

struct CliRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args);

}  // namespace kestrum::cli_test
