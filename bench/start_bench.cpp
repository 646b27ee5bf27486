// A whole process of kestrum-cli grid, from its start to its exit, against
// a plain program that computes the same grid without SIMD (plain_grid):
// what the program costs beyond its arithmetic, mostly what is loaded and
// run before main.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "machine_context.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

std::filesystem::path g_binDir;

// Runs the program to its exit once, its output thrown away; false when it
// did not run to a clean exit.
bool RunOnce(const std::string& path, std::vector<char*>& argv, double& seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each iteration counts the fastest of ten starts: a start is a few
// milliseconds, and on a shared machine one in a few is delayed by others.
void WholeProcess(benchmark::State& state, const char* program, std::vector<std::string> args) {
  const std::string path = (g_binDir / program).string();
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    double fastest = 1e9;
    for (int run = 0; run < 10; ++run) {
      double seconds = 0;
      if (!RunOnce(path, argv, seconds)) {
        state.SkipWithError("the program did not run to a clean exit");
        return;
      }
      fastest = std::min(fastest, seconds);
    }
    state.SetIterationTime(fastest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the two programs taken in random turns, so that a spell
  // of a busy machine falls on both alike; a flag given overrides it.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  argc = count;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_binDir = std::filesystem::absolute(argv[0]).parent_path();
  kestrum::bench::AddMachineContext();
  kestrum::bench::RatioReporter reporter;
  benchmark::RegisterBenchmark("Start/kestrum-cli-grid", WholeProcess, "kestrum-cli",
                               std::vector<std::string>{"grid"})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10)
      ->Repetitions(8);
  benchmark::RegisterBenchmark("Start/plain-grid", WholeProcess, "kestrum_plain_grid",
                               std::vector<std::string>{})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10)
      ->Repetitions(8);
  reporter.AddCost("Start/kestrum-cli-grid", "Start/plain-grid");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
