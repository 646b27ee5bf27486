// kestrum-cli path: one start year's path, year by year, run by the
// engine's own yearly step.
#pragma once

#include <string>

#include "command.h"

namespace kestrum::cli {

class PathCommand : public Command {
 public:
  explicit PathCommand(CLI::App& app);

  bool Selected() const override { return m_subcommand->parsed(); }
  Checked<std::string> Run(const Plan& plan, OutputFormat format) const override;

 private:
  CLI::App* m_subcommand;
  std::string m_start;
  std::string m_horizon = "30";
  bool m_real = false;
};

}  // namespace kestrum::cli
