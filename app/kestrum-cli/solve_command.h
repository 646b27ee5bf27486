// kestrum-cli solve: for each horizon, the highest withdrawal rate on the
// grid of 0.01% steps whose survival, and that of every lower rate, is at
// least a target; the funds stay fixed and each rate gives its expenses.
// With --for funds, the same steps read from the expenses' side: the
// smallest funds that last, the expenses fixed.
#pragma once

#include <string>

#include "command.h"

namespace kestrum::cli {

class SolveCommand : public Command {
 public:
  explicit SolveCommand(CLI::App& app);

  bool Selected() const override { return m_subcommand->parsed(); }
  Checked<std::string> Run(const Plan& plan, OutputFormat format) const override;

 private:
  CLI::App* m_app;
  CLI::App* m_subcommand;
  std::string m_target = "100";
  std::string m_question = "rate";
};

}  // namespace kestrum::cli
