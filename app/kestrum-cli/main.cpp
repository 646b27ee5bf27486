// kestrum-cli: the calculator's plan from a terminal or a script, over the
// same model and engine as the window.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "chart_command.h"
#include "command.h"
#include "grid_command.h"
#include "output_writers.h"
#include "path_command.h"
#include "plan_options.h"
#include "res/version_block.h"
#include "solve_command.h"
#include "unknown_option.h"

namespace {

constexpr int kRefused = 2;

int Refuse(const std::string& message) {
  std::cerr << "kestrum-cli: " << message << "\n";
  return kRefused;
}

// Writes the whole text beside the file first and then puts it in the
// file's place, so that a failed write leaves no half-written file.
int WriteFile(const std::string& file, const std::string& text) {
  const std::string part = file + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return Refuse("--output: cannot write \"" + file + "\": " + std::strerror(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int saved = errno;
  if (std::fclose(out) != 0 || !written) {
    std::remove(part.c_str());
    return Refuse("--output: cannot write \"" + file + "\": " + std::strerror(saved));
  }
  std::error_code error;
  std::filesystem::rename(part, file, error);
  if (error) {
    std::remove(part.c_str());
    return Refuse("--output: cannot write \"" + file + "\": " + error.message());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrum;
  using namespace kestrum::cli;
  namespace version = kestrum::version_block;

  CLI::App app(
      "Backtests a retirement withdrawal plan against every start year of the market "
      "history 1871 to 1998.",
      "kestrum-cli");
  // Plan options and --format belong to the program, so that they may
  // stand before or after a command's name.
  app.fallthrough();
  app.require_subcommand(0, 1);
  app.set_version_flag("--version",
                       std::string(version::kInternalName) + " " + version::kProductVersion);
  PlanOptions planOptions(app);
  FormatOption formatOption(app);

  GridCommand grid(app);
  PathCommand path(app);
  SolveCommand solve(app);
  ChartCommand chart(app);
  const Command* const commands[] = {&grid, &path, &solve, &chart};

  try {
    app.parse(argc, argv);
  } catch (const CLI::ExtrasError& e) {
    return Refuse(UnknownArgumentMessage(app, e.what()));
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with their text on stdout.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    return Refuse(e.what());
  }

  const Checked<Plan> plan = planOptions.Resolve();
  if (auto* refusal = std::get_if<Refusal>(&plan)) return Refuse(refusal->message);
  const Checked<OutputFormat> format = formatOption.Resolve();
  if (auto* refusal = std::get_if<Refusal>(&format)) return Refuse(refusal->message);

  const Command* command = &grid;
  for (const Command* c : commands) {
    if (c->Selected()) command = c;
  }
  const Checked<std::string> output =
      command->Run(std::get<Plan>(plan), std::get<OutputFormat>(format));
  if (auto* refusal = std::get_if<Refusal>(&output)) return Refuse(refusal->message);

  const std::string& text = std::get<std::string>(output);
  const std::string file = command->OutputFile();
  if (!file.empty() && file != "-") return WriteFile(file, text);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Refuse("cannot write the output");
  }
  return 0;
}
