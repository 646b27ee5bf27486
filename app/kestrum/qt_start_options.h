// kestrum's command line on Linux, before Qt sees it: the program's own
// options (start_options.h), the Qt options it passes on, and the line it
// ends with when there is no display for the window (where Qt would abort
// with a message about reinstalling).
#pragma once

#include <optional>

#include "model/plan_file.h"
#include "model/plan_request.h"

namespace kestrum {

// The exit status when the program ends without opening the window, having
// written its help, version or one-line refusal; nothing when the window
// opens, with argv left as given for Qt. startPlan receives the plan that
// the plan options asked for, and is left as it is without them.
std::optional<int> ReadStartOptions(int argc, const char* const* argv,
                                    std::optional<PlanFile>& startPlan);

}  // namespace kestrum
