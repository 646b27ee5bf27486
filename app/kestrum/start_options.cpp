/*
 * Sets up the parser and turns each outcome of a parse into an exit status or a start plan. The
 * constructor registers kestrum's own options, the caller may add more through App(), and Parse
 * must come after that. startPlan is written only once every check has passed, so a refusal leaves
 * it alone.
 */
#include "start_options.h"

#include <algorithm>
#include <ostream>
#include <utility>
#include <variant>

#include "res/version_block.h"

namespace kestrum {
namespace {

int Refuse(std::ostream& err, const std::string& message) {
  err << "kestrum: " << message << "\n";
  return kStartRefused;
}

}  // namespace

// m_planOptions is built on m_app, so m_app must stay declared before it in the class.
CStartOptions::CStartOptions(const std::string& footer)
    : m_app(
          "kestrum, a calculator for a retirement withdrawal plan: had the plan been started in "
          "each year of 1871 to 2026, how often would the money have lasted 10, 20, 30, 40 and 50 "
          "years, and how much would have been left? kestrum opens the calculator window; "
          "kestrum-cli computes the same plans from a terminal or a script.",
          "kestrum"),
      m_planOptions(m_app) {
  namespace version = version_block;
  m_app.set_help_flag("-h,--help", "Print this help and exit");
  m_app.set_version_flag("--version",
                         std::string(version::kInternalName) + " " + version::kProductVersion);
  m_app.footer(footer);
}

std::optional<int> CStartOptions::Parse(const std::vector<std::string>& args,
                                        const std::vector<std::string>& given, std::ostream& out,
                                        std::ostream& err, std::optional<PlanFile>& startPlan) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // ExtrasError derives from ParseError, so its handler has to come first to be reached.
  try {
    m_app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    const std::vector<std::string> extras = m_app.remaining();
    std::string first = extras.empty() ? std::string() : extras.front();
    const auto at = std::find(args.begin(), args.end(), first);
    // The parser reports the rewritten word, and its index leads back to what was typed: "--foo"
    // in args is refused as "-foo" if given has that.
    if (at != args.end()) first = given[static_cast<std::size_t>(at - args.begin())];
    if (first.size() > 1 && first[0] == '-') {
      // Names the option without its value: "-foo=3" is refused as "-foo".
      return Refuse(err, "unknown option " + first.substr(0, first.find('=')));
    }
    return Refuse(err, "unexpected argument " + first);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with their text on out.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // The status here is 0, yet still a value: callers must test whether one is present, not
      // whether it is nonzero.
      return m_app.exit(e, out, err);
    }
    return Refuse(err, e.what());
  }

  // get_option throws for a name that is not registered, and this is outside the try, so both
  // names must stay among the parser's options.
  if (m_app.get_option("--history")->count() > 0 &&
      m_app.get_option("--history-file")->count() > 0) {
    return Refuse(err, "--history cannot be given together with --history-file");
  }
  // A plan file's Locks come with its plan.
  Checked<PlanFile> plan = m_planOptions.ResolveFile();
  if (const auto* refusal = std::get_if<Refusal>(&plan)) return Refuse(err, refusal->message);
  // Without plan options the resolved plan is dropped and startPlan keeps what it held.
  if (m_planOptions.AnyGiven()) startPlan = std::move(std::get<PlanFile>(plan));
  return std::nullopt;
}

}  // namespace kestrum
