// kestrum's own options, read before its window opens on either platform:
// --help, --version and kestrum-cli's plan options (the plan and the market
// history to start with), and the one-line refusal of anything else. On Linux qt_start_options.cpp
// adds the Qt options it passes on; on Windows there are none.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/plan_request.h"
#include "plan_options.h"

namespace kestrum {

inline constexpr int kStartRefused = 2;

// kestrum's own options on a parser, which the platform may give more.
class CStartOptions {
 public:
  // footer: what the help says last, of the platform's options.
  explicit CStartOptions(const std::string& footer);
  CLI::App& App() { return m_app; }

  // Reads the arguments (given: each as the user wrote it, for a refusal;
  // args: as the parser should read it). --help and --version write their
  // text to out, a refusal one line to err; either way the exit status is
  // returned. Otherwise nothing is returned and startPlan has the plan
  // the plan options asked for, if any was given.
  std::optional<int> Parse(const std::vector<std::string>& args,
                           const std::vector<std::string>& given, std::ostream& out,
                           std::ostream& err, std::optional<PlanFile>& startPlan);

 private:
  CLI::App m_app;
  cli::PlanOptions m_planOptions;
};

}  // namespace kestrum
