// The help text for the history in use: the help text speaks
// of the default history's years and start-year counts, and these follow
// the history that the calculator computes over.
#pragma once

#include <string>
#include <string_view>

#include "model/named_history.h"

namespace kestrum {

// The help text with the default history's phrases (its span of years, the
// start years each horizon has from its first year and the years the
// longest horizon leaves out) put as they are for the history.
std::string ReadingResultsFor(std::string_view text, const NamedHistory& history);

}  // namespace kestrum
