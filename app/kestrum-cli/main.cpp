// kestrum-cli: the calculator's plan from a terminal or a script, over the
// same model and engine as the window.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "chart_command.h"
#include "command.h"
#include "files/save_file.h"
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

int WriteFile(const std::string& file, const std::string& text) {
  const kestrum::files::SaveResult result = kestrum::files::SaveFile(file, text);
  if (result.saved) return 0;
  return Refuse("--output: cannot write \"" + file + "\": " + result.reason);
}

int Main(int argc, const char* const* argv) {
  using namespace kestrum;
  using namespace kestrum::cli;
  namespace version = kestrum::version_block;

  CLI::App app(
      "Backtests a retirement withdrawal plan against every start year of the market "
      "history 1871 to 2026, or 1871 to 1998, or a history of your own.",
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

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over as UTF-16. Read as UTF-8, the form the
// program's texts take on every platform, any name that Windows can hold
// reaches --output whole, whatever the console's code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  try {
    for (int i = 0; i < argc; ++i) {
      const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
      arguments.emplace_back(utf8.begin(), utf8.end());
    }
  } catch (const std::exception&) {
    return Refuse("an argument is not valid Unicode");
  }
  std::vector<const char*> pointers;
  for (const std::string& a : arguments) pointers.push_back(a.c_str());
  return Main(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
