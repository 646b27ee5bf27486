// Runs the built kestrum-cli with arguments and collects what it wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrum::cli_test {

struct CliRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
  // Why the program did not exit normally (it could not be started, the
  // wait failed, a signal ended it, it ran past the time limit); empty
  // when it did. The run adds a test failure saying so, with its stderr.
  std::string failure;
};

// How long a run may take before it is ended and counted a failure: far
// above any run's time on a loaded machine, far below ctest's limit, so
// that a program that never ends fails its own test with its output.
inline constexpr int kRunSeconds = 240;

#ifndef _WIN32
// Changes to the test's own environment for one run: each name set to its
// value, or removed where it has none.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The test's own environment with the changes, as "name=value" entries.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes);

// Runs a program with arguments and collects what it wrote.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const EnvironmentChanges& changes = {});
#endif

CliRun RunCli(const std::vector<std::string>& args);
// kestrum-cli over the 1871-1998 history (--history 1998 first), whose
// figures the tests of the reference grid and rates check; the program
// starts on 1871-2026.
CliRun RunCli1998(const std::vector<std::string>& args);

// Expects a run that exited 0 and wrote nothing on stderr.
void ExpectSuccess(const CliRun& run);

// Expects kestrum-cli with args to refuse them as every refusal must: the
// one-line message on stderr, exit status 2 and nothing on stdout.
void ExpectRefusal(const std::vector<std::string>& args, const std::string& message);

// The raw text of every value of "key" in a JSON output, in order.
std::vector<std::string> JsonValues(const std::string& json, std::string_view key);

// A number text read back as a double; a test failure unless the whole
// text is one number.
double ParseNumber(const std::string& text);

}  // namespace kestrum::cli_test
