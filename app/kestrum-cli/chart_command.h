// kestrum-cli chart: the window's chart of every start year's path, for
// one horizon, written as an SVG file.
#pragma once

#include <string>

#include "command.h"

namespace kestrum::cli {

class ChartCommand : public Command {
 public:
  explicit ChartCommand(CLI::App& app);

  bool Selected() const override { return m_subcommand->parsed(); }
  // The SVG document; --format csv or json is refused.
  Checked<std::string> Run(const Plan& plan, OutputFormat format) const override;
  std::string OutputFile() const override { return m_output; }

 private:
  CLI::App* m_subcommand;
  std::string m_horizon = "30";
  bool m_real = false;
  std::string m_output;
};

}  // namespace kestrum::cli
