// The refusal of arguments the parser does not know. A mistyped option or
// command names the known one closest to it, so that --fund answers with
// --funds and grdi with grid instead of a list of what was not expected.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::cli {

// The edit distance of two names: insertions, deletions, substitutions and
// swaps of two neighbouring characters each count one.
std::size_t NameDistance(std::string_view a, std::string_view b);

// The known name (a long option, or a command) closest to the unknown one,
// or "" when none is close enough to be what was meant.
std::string ClosestName(std::string_view unknown, const std::vector<std::string>& known);

// Why app, after it refused arguments it does not know, refuses them: the
// first unknown option with the closest known one of the program and the
// command given; a word where no command was given yet as an unknown
// command with the closest command; otherwise fallback (the parser's own
// message).
std::string UnknownArgumentMessage(const CLI::App& app, const std::string& fallback);

}  // namespace kestrum::cli
