/*
 * Turns arguments the parser refused into one line that suggests the nearest known name.
 * UnknownArgumentMessage looks at the first leftover only, sorts it into word or option, and
 * gathers the names it could have meant; ClosestName ranks them by NameDistance. The app must have
 * parsed already, since its leftovers and chosen commands are read here.
 */
#include "unknown_option.h"

#include <algorithm>
#include <numeric>

namespace kestrum::cli {

std::size_t NameDistance(std::string_view a, std::string_view b) {
  // Rows i - 2, i - 1 and i of the table of distances between prefixes.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row 0: an empty prefix of a is j insertions away from the first j characters of b.
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swap continues from row i - 2, so "grdi" to "grid" costs 1 instead of two substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows without copying: the finished row ends in previous, and current gets an old
    // row that the next pass overwrites.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string ClosestName(std::string_view unknown, const std::vector<std::string>& known) {
  // One slip in every three characters of the name after its dashes, and
  // at least one: "--fund" is "--funds", "--fmt" is not "--format", "grdi"
  // is "grid".
  const std::size_t letters =
      unknown.size() - std::min(unknown.size(), unknown.find_first_not_of('-'));
  const std::size_t allowed = std::max<std::size_t>(1, letters / 3);
  std::string closest;
  // Starting one above the limit lets the strict comparison below refuse names too far off; among
  // equals the first one stays.
  std::size_t best = allowed + 1;
  for (const std::string& name : known) {
    const std::size_t distance = NameDistance(unknown, name);
    if (distance < best) {
      best = distance;
      closest = name;
    }
  }
  return closest;
}

std::string UnknownArgumentMessage(const CLI::App& app, const std::string& fallback) {
  const std::vector<std::string> extras = app.remaining(true);
  if (extras.empty() || extras.front() == "-") return fallback;
  if (extras.front().rfind("-", 0) != 0) {
    // A word where a command's name would stand: before any command.
    std::vector<std::string> commands;
    // The empty filter yields every command, parsed or not, whereas the call without arguments
    // further down yields the parsed ones.
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->parsed()) return fallback;
      commands.push_back(sub->get_name());
    }
    std::string message = "unknown command " + extras.front();
    const std::string closest = ClosestName(extras.front(), commands);
    if (!closest.empty()) message += " (did you mean " + closest + "?)";
    return message;
  }
  // Cuts an attached value, so "--fund=2000" is compared as "--fund".
  const std::string unknown = extras.front().substr(0, extras.front().find('='));
  std::vector<std::string> known;
  std::vector<const CLI::App*> apps = {&app};
  for (const CLI::App* sub : app.get_subcommands()) apps.push_back(sub);
  for (const CLI::App* a : apps) {
    for (const CLI::Option* option : a->get_options()) {
      for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
    }
  }
  std::string message = "unknown option " + unknown;
  if (unknown.rfind("--", 0) == 0) {
    const std::string closest = ClosestName(unknown, known);
    if (!closest.empty()) message += " (did you mean " + closest + "?)";
  }
  return message;
}

}  // namespace kestrum::cli
