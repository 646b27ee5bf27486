// A kestrum-cli command. Each command lives in its own file: it adds its
// subcommand and options to the program's parser, and once the command
// line is parsed it turns the plan into its whole output, or refuses.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "output_writers.h"
#include "plan_options.h"

namespace kestrum::cli {

class Command {
 public:
  virtual ~Command() = default;

  // Whether the command line named this command.
  virtual bool Selected() const = 0;

  // The complete output in the given format, or why the command's own
  // options were refused. Writes nothing itself.
  virtual Checked<std::string> Run(const Plan& plan, OutputFormat format) const = 0;

  // The file the output goes to; empty or "-" for standard output.
  virtual std::string OutputFile() const { return {}; }
};

}  // namespace kestrum::cli
