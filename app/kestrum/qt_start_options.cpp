/*
 * Settles whether the program ends before Qt starts. The command line is copied with Qt's one-dash
 * names turned into two-dash ones, and a parser that has been given Qt's options as well as
 * kestrum's own reads the copy. Of the Qt values only the platform is used here; the rest are
 * accepted and dropped, since Qt reads the untouched argv itself. The display is looked for only
 * after a parse that lets the program go on, so help and refusals work without one.
 */
#include "qt_start_options.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "start_options.h"

namespace kestrum {
namespace {

constexpr int kNoDisplay = 1;

// The Qt options kestrum passes on: Qt reads them from the same command
// line once the window's application starts.
struct QtOption {
  const char* name;
  const char* value;  // nullptr for a switch
  const char* description;
};

constexpr QtOption kQtOptions[] = {
    {"platform", "NAME", "Qt's platform plugin, e.g. xcb, wayland or offscreen (no display)"},
    {"display", "HOST:SCREEN", "The X display to open, instead of $DISPLAY"},
    {"style", "STYLE", "The widget style, e.g. Fusion"},
    {"stylesheet", "FILE", "A Qt style sheet for the window"},
    {"platformtheme", "NAME", "Qt's platform theme plugin"},
    {"platformpluginpath", "PATH", "Where Qt looks for platform plugins"},
    {"plugin", "NAME", "An additional Qt plugin to load"},
    {"qwindowgeometry", "GEOMETRY", "The window's position, e.g. +100+50"},
    {"geometry", "GEOMETRY", "The same as -qwindowgeometry"},
    {"qwindowtitle", "TITLE", "The window's title"},
    {"qwindowicon", "FILE", "The window's icon"},
    {"session", "ID", "The session to restore, given by a session manager"},
    {"name", "NAME", "The application name the X resources use"},
    {"reverse", nullptr, "Lay the window out right to left"},
    {"widgetcount", nullptr, "Print how many widgets were left at the end"},
};

// Matches the whole word, so "--platform" says that a value follows, while "--platform=xcb" does
// not: its value is already in the word.
bool TakesValue(std::string_view arg) {
  for (const QtOption& option : kQtOptions) {
    if (option.value && arg == std::string("--") + option.name) return true;
  }
  return false;
}

// Whether the platform Qt will load draws on a display server: the default
// (none chosen) and xcb and wayland do; a list such as "wayland;xcb" does
// unless one of its fallbacks does not.
bool NeedsDisplay(std::string_view platforms) {
  if (platforms.empty()) return true;
  while (!platforms.empty()) {
    const std::string_view entry = platforms.substr(0, platforms.find(';'));
    // A prefix test, so "wayland-egl" counts as wayland.
    if (entry.rfind("xcb", 0) != 0 && entry.rfind("wayland", 0) != 0) return false;
    // The last entry has no semicolon after it, and removing more than the view holds is
    // undefined, hence the min. For "wayland;xcb" 8 of 11 characters go first, then min(3, 4) = 3.
    platforms.remove_prefix(std::min(platforms.size(), entry.size() + 1));
  }
  return true;
}

// A variable set to an empty text counts as not set.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

std::optional<int> ReadStartOptions(int argc, const char* const* argv,
                                    std::optional<PlanFile>& startPlan) {
  CStartOptions options(
      "Qt reads its options with one dash or two (-platform offscreen or --platform offscreen); "
      "kestrum refuses every other option. Without a display (neither DISPLAY nor "
      "WAYLAND_DISPLAY set) kestrum ends with one line and status 1; -platform offscreen runs "
      "without one.");
  CLI::App& app = options.App();
  std::string platform;
  CLI::Option* platformOption = nullptr;
  CLI::Option* displayOption = nullptr;
  // The parser keeps a reference to each option's target, so the slots are all made before the
  // loop and must not move until Parse is done.
  std::vector<std::string> ignored(std::size(kQtOptions));
  for (std::size_t i = 0; i < std::size(kQtOptions); ++i) {
    const QtOption& q = kQtOptions[i];
    const std::string name = std::string("--") + q.name;
    if (!q.value) {
      app.add_flag(name, q.description)->group("Qt options");
      continue;
    }
    std::string& target = name == "--platform" ? platform : ignored[i];
    CLI::Option* option =
        app.add_option(name, target, q.description)->option_text(q.value)->group("Qt options");
    if (name == "--platform") platformOption = option;
    if (name == "--display") displayOption = option;
  }

  // Qt takes -platform as well as --platform; the parser knows only the
  // second form, so each one-dash word is read as its two-dash twin.
  std::vector<std::string> args;
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The word before is looked up in its rewritten form, so what follows "-platform" is known as
    // a value and keeps its dashes.
    const bool isValue = !args.empty() && TakesValue(args.back());
    // "-style=Fusion" becomes "--style=Fusion". Words of two characters or fewer stay, which keeps
    // "-h" the short form of help.
    if (!isValue && arg.size() > 2 && arg[0] == '-' && arg[1] != '-') arg.insert(0, "-");
    args.push_back(arg);
    // Both lists grow by one word per turn: Parse uses a word's index in args to find the user's
    // spelling in given.
    given.emplace_back(argv[i]);
  }
  if (const std::optional<int> exitCode =
          options.Parse(args, given, std::cout, std::cerr, startPlan)) {
    return exitCode;
  }

  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  // An option on the command line wins over the environment. With neither, the text is empty,
  // which NeedsDisplay takes as Qt's default.
  const std::string chosen = platformOption->count() > 0 ? platform : (qpa ? qpa : "");
  const bool hasDisplay =
      IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || displayOption->count() > 0;
  if (NeedsDisplay(chosen) && !hasDisplay) {
    std::cerr << "kestrum: no display: set DISPLAY or WAYLAND_DISPLAY, or use kestrum-cli\n";
    return kNoDisplay;
  }
  return std::nullopt;
}

}  // namespace kestrum
