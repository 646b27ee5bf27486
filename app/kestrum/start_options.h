// kestrum's command line before Qt sees it: the program's own --help,
// --version and the market history to start with, the Qt options it passes
// on, and the starts it ends at once with one line of its own: an option
// nobody knows, a refused history file, or no display for the window
// (where Qt would abort with a message about reinstalling).
#pragma once

#include <optional>

#include "model/named_history.h"

namespace kestrum {

// The exit status when the program ends without opening the window, having
// written its help, version or one-line refusal; nothing when the window
// opens, with argv left as given for Qt. startHistory receives the history
// that --history or --history-file chose, and is left as it is without them.
std::optional<int> ReadStartOptions(int argc, const char* const* argv,
                                    std::optional<NamedHistory>& startHistory);

}  // namespace kestrum
