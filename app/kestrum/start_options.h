// kestrum's command line before Qt sees it: the program's own --help and
// --version, the Qt options it passes on, and the starts it ends at once
// with one line of its own: an option nobody knows, or no display for the
// window (where Qt would abort with a message about reinstalling).
#pragma once

#include <optional>

namespace kestrum {

// The exit status when the program ends without opening the window, having
// written its help, version or one-line refusal; nothing when the window
// opens, with argv left as given for Qt.
std::optional<int> ReadStartOptions(int argc, const char* const* argv);

}  // namespace kestrum
