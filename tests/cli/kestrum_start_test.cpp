// kestrum's own start as a user meets it from a shell: the built program's
// help and version, its one-line refusals, the line it ends with when there
// is no display, and Qt's options passed on to a window that opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "res/version_block.h"

namespace kestrum::cli_test {
namespace {

// No display of any kind, and no platform chosen in the environment.
const EnvironmentChanges kNoDisplay = {{"DISPLAY", std::nullopt},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"QT_QPA_PLATFORM", std::nullopt}};

// This is the whole of stderr, closing newline included. The tests compare it for equality, so a
// further line printed by Qt or the program would fail them.
const char kNoDisplayLine[] =
    "kestrum: no display: set DISPLAY or WAYLAND_DISPLAY, or use kestrum-cli\n";

// For runs that end by themselves, since the exit status and both output streams are checked
// afterwards; a run that opens a window goes through StaysOpen instead. Without changes the
// program gets the test's own environment.
CliRun RunKestrum(const std::vector<std::string>& args, const EnvironmentChanges& changes = {}) {
  return RunProgram(KESTRUM_PATH, args, changes);
}

TEST(KestrumStartTest, HelpAndVersionNeedNoDisplay) {
  const CliRun help = RunKestrum({"--help"}, kNoDisplay);
  ExpectSuccess(help);
  // A search backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(help.out.rfind("kestrum, a calculator", 0), 0u) << help.out;
  for (const char* word : {"Usage: kestrum", "kestrum-cli", "--help", "--version", "Qt options",
                           "--platform NAME", "--style STYLE", "--reverse", "offscreen"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // The short form is held to the same text as the long one, so the words above need checking only
  // once.
  EXPECT_EQ(RunKestrum({"-h"}, kNoDisplay).out, help.out);

  const CliRun version = RunKestrum({"--version"}, kNoDisplay);
  ExpectSuccess(version);
  // The first check ties the output to the version block. The second pins the literal text, so a
  // changed block fails here until this line is changed with it.
  EXPECT_EQ(version.out, std::string(version_block::kInternalName) + " " +
                             version_block::kProductVersion + "\n");
  EXPECT_EQ(version.out, "kestrum 1.0.0.1\n");
}

TEST(KestrumStartTest, RefusalsAreOneLineExitTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"UnknownLong", {"--bogus"}, "kestrum: unknown option --bogus\n"},
      {"UnknownOneDash", {"-bogus"}, "kestrum: unknown option -bogus\n"},
      {"UnknownWithValue", {"--fund=1000"}, "kestrum: unknown option --fund\n"},
      {"UnknownShort", {"-x"}, "kestrum: unknown option -x\n"},
      {"AfterQtOptions",
       {"-platform", "offscreen", "-style", "fusion", "--bogus"},
       "kestrum: unknown option --bogus\n"},
      {"Argument", {"plan.txt"}, "kestrum: unexpected argument plan.txt\n"},
      {"QtOptionWithoutValue", {"-platform"}, "kestrum: --platform: 1 required TEXT missing\n"},
      {"UnknownHistory",
       {"--history", "2000"},
       "kestrum: --history: \"2000\" is neither 1998 nor 2026\n"},
      {"TwoHistories",
       {"--history", "2026", "--history-file", "my.csv"},
       "kestrum: --history cannot be given together with --history-file\n"},
      {"MissingHistoryFile",
       {"--history-file", "/no/such/history.csv"},
       "kestrum: /no/such/history.csv: No such file or directory\n"},
      // The plan options are kestrum-cli's, refused in its words.
      {"NegativeBondYears",
       {"--bond-years=-1"},
       "kestrum: --bond-years: \"-1\" must be 0 or more\n"},
      {"IncomeWithoutYears",
       {"--funds", "1000000", "--income", "20000"},
       "kestrum: --income: \"20000\" has no years (AMOUNT,YEARS[,GROWTH[,NAME]])\n"},
      {"FeeOfAHundred", {"--fee", "100"}, "kestrum: --fee: \"100\" must be below 100\n"},
      {"MissingPlanFile",
       {"--plan", "/no/such/plan.json", "--fee", "0.5"},
       "kestrum: /no/such/plan.json: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refused before anything else, display or not.
    for (const EnvironmentChanges& env : {EnvironmentChanges{}, kNoDisplay}) {
      const CliRun run = RunKestrum(c.args, env);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.message);
    }
  }
}

TEST(KestrumStartTest, NoDisplayIsOneLineExitOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    EnvironmentChanges env;
  };
  // Each copy already lists the variable as nullopt, and the entry added behind it sets it again.
  // The cases mean what their names say only while the later entry for a name wins.
  EnvironmentChanges xcbChosen = kNoDisplay;
  xcbChosen.push_back({"QT_QPA_PLATFORM", "xcb"});
  EnvironmentChanges emptyDisplay = kNoDisplay;
  emptyDisplay.push_back({"DISPLAY", ""});
  const Case cases[] = {
      {"NoOptions", {}, kNoDisplay},
      {"QtOptionsOnly", {"-style", "fusion", "-reverse"}, kNoDisplay},
      {"XcbAsked", {"-platform", "xcb"}, kNoDisplay},
      {"WaylandThenXcb", {"--platform", "wayland;xcb"}, kNoDisplay},
      {"XcbInEnvironment", {}, xcbChosen},
      {"EmptyDisplay", {}, emptyDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunKestrum(c.args, c.env);
    // Status 1 tells a missing display from a refused command line, which ends with 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kNoDisplayLine);
  }
}

// The window opens and stays open until it is closed: the process is still
// running a while after its start, where a refusal or an abort would have
// ended it.
bool StaysOpen(const std::vector<std::string>& args, const EnvironmentChanges& changes) {
  // The strings own the characters and envp only points into them, so envStrings must not grow or
  // go away before the spawn. The same holds for argvStrings and argv. Both pointer arrays need
  // the closing null.
  std::vector<std::string> envStrings = ChangedEnvironment(changes);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvStrings = {KESTRUM_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno, so 0 alone means success. It
  // takes argv[0] as a path and does not search PATH.
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return false;
  bool running = true;
  // Twenty looks 100 ms apart, about two seconds in all. waitpid with WNOHANG gives 0 while the
  // child runs; its pid, once it has ended, or -1 on an error stops the loop early.
  for (int i = 0; i < 20 && running; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    running = waitpid(pid, nullptr, WNOHANG) == 0;
  }
  // A child that has ended was already reaped in the loop, so its pid must not be signalled again.
  // SIGKILL cannot be caught, so the blocking wait returns and leaves no zombie.
  if (running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return running;
}

TEST(KestrumStartTest, QtOptionsOpenTheWindow) {
  EXPECT_TRUE(StaysOpen({"-platform", "offscreen"}, kNoDisplay));
  EXPECT_TRUE(StaysOpen({"-platform", "offscreen", "--history", "2026"}, kNoDisplay));
  EXPECT_TRUE(StaysOpen({"-platform", "offscreen", "--funds", "1000000", "--expenses", "40000",
                         "--income", "20000,8-", "--fee", "0.2"},
                        kNoDisplay));
  EXPECT_TRUE(StaysOpen({"--platform", "offscreen", "-style=fusion", "-reverse"}, kNoDisplay));
  EnvironmentChanges offscreen = kNoDisplay;
  offscreen.push_back({"QT_QPA_PLATFORM", "offscreen"});
  EXPECT_TRUE(StaysOpen({}, offscreen));
}

}  // namespace
}  // namespace kestrum::cli_test
