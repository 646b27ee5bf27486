// kestrum-cli grid (the default command): the results grid of the plan,
// five horizons by ten figures, as the calculator shows it.
#pragma once

#include "command.h"

namespace kestrum::cli {

class GridCommand : public Command {
 public:
  explicit GridCommand(CLI::App& app);

  bool Selected() const override { return m_subcommand->parsed(); }
  Checked<std::string> Run(const Plan& plan, OutputFormat format) const override;

 private:
  CLI::App* m_subcommand;
  bool m_real = false;
};

}  // namespace kestrum::cli
