// The refusal of arguments the parser does not know. A mistyped option
// names the known option closest to it, so that --fund answers with
// --funds instead of a list of what was not expected.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::cli {

// The edit distance of two names: insertions, deletions, substitutions and
// swaps of two neighbouring characters each count one.
std::size_t NameDistance(std::string_view a, std::string_view b);

// The known long option closest to the unknown one, or "" when none is
// close enough to be what was meant.
std::string ClosestOption(std::string_view unknown, const std::vector<std::string>& known);

// Why app, after it refused arguments it does not know, refuses them: the
// first unknown option with the closest known one of the program and the
// command given, or fallback (the parser's own message) when the first
// argument left over is not an option.
std::string UnknownArgumentMessage(const CLI::App& app, const std::string& fallback);

}  // namespace kestrum::cli
