/*
 * Runs a command-line program as a child process and gives a test its exit code, both output texts
 * and the reason for an abnormal end. The child's stdout and stderr go straight into two temporary
 * files, which are read back once it has ended, so no pipe can fill up and stall it. The process
 * handling exists once per platform behind the same RunProcess signature, so RunCli is written
 * once. The temporary files must outlive the read, and a failure is reported last because its
 * message quotes the captured stderr. The remaining helpers check a finished run or pick values
 * out of its text.
 */
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

// POSIX leaves the declaration of this variable to the program. RunProcess passes it to the child
// unchanged, and ChangedEnvironment copies from it.
extern char** environ;
#endif

namespace kestrum::cli_test {
namespace {

// Binary mode keeps the bytes as the child wrote them. A file that cannot be opened reads as an
// empty text, the same as a stream that got no output.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

#ifdef _WIN32

// A file that the child writes one stream to; removed afterwards.
class TempFile {
 public:
  TempFile() {
    char dir[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    GetTempPathA(sizeof dir, dir);
    // With 0 as its number the call picks an unused name and also creates the file, which reserves
    // the name.
    GetTempFileNameA(dir, "kst", 0, path);
    m_path = path;
  }
  ~TempFile() { DeleteFileA(m_path.c_str()); }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// kestrum-cli.exe stands beside the test program, in the build's bin.
std::wstring CliPath() {
  wchar_t self[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  std::wstring path(self, length);
  // Keeps the directory with its trailing separator. Without a separator, npos + 1 wraps to 0 and
  // the bare program name remains.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"kestrum-cli.exe";
}

// The arguments are UTF-8, as the program reads them; the system takes
// them in UTF-16.
std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  // The first call measures and the second fills. The explicit size means that no terminator is
  // counted, and an empty argument gives n = 0 and an empty result.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& commandLine, const std::wstring& arg) {
  // Quoting without looking at the content keeps empty arguments and ones with blanks as one
  // argument.
  commandLine += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special to the parser only before a quote, so there they are doubled and one
    // more escapes the quote: one backslash and a quote become three backslashes and a quote.
    // Before other characters they are copied as they are.
    commandLine.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    commandLine += c;
  }
  // Trailing backslashes stand before the closing quote, so they are doubled; otherwise the last
  // one would escape that quote and the argument would run on into the next.
  commandLine.append(2 * backslashes, L'\\');
  commandLine += L'"';
}

HANDLE OpenInherited(const std::string& path, DWORD access, DWORD disposition) {
  // The TRUE marks the handle as inheritable. CreateProcessW must also be told to inherit handles,
  // or the child could not use its streams.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The platform writes its line ends as CRLF; the texts compare without them.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The system's words for an error code, after the code itself.
std::string ErrorText(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast in the call and the LocalFree below.
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = "error " + std::to_string(code);
  if (length > 0 && text) {
    std::string message(text, length);
    // System messages end in a line break, which would split the closing parenthesis from the
    // words.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    words += " (" + message + ")";
  }
  LocalFree(text);
  return words;
}

int RunProcess(const std::vector<std::string>& args, const std::string& outPath,
               const std::string& errPath, std::string& failure) {
  const std::wstring program = CliPath();
  std::wstring commandLine;
  AppendQuoted(commandLine, program);
  for (const std::string& arg : args) {
    commandLine += L' ';
    AppendQuoted(commandLine, Wide(arg));
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = OpenInherited("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = OpenInherited(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = OpenInherited(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  int exitCode = -1;
  // One table serves both the check before the start and the closing at the end, so a handle that
  // did open is closed even when another one failed.
  const struct {
    HANDLE handle;
    const char* what;
  } streams[] = {{startup.hStdInput, "NUL for stdin"},
                 {startup.hStdOutput, "the stdout file"},
                 {startup.hStdError, "the stderr file"}};
  for (const auto& s : streams) {
    if (s.handle == INVALID_HANDLE_VALUE && failure.empty()) {
      failure = std::string("could not open ") + s.what + ": " + ErrorText(GetLastError());
    }
  }
  PROCESS_INFORMATION process = {};
  if (!failure.empty()) {
    // Nothing is started with a stream missing.
  } else if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process)) {
    failure = "CreateProcessW failed: " + ErrorText(GetLastError());
  } else {
    DWORD code = 0;
    const DWORD waited = WaitForSingleObject(process.hProcess, kRunSeconds * 1000);
    if (waited == WAIT_TIMEOUT) {
      // Termination only begins here. The second wait lets the process go away before its output
      // files are read, and its own limit keeps a stuck process from blocking the test.
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, 10000);
      failure = "did not end within " + std::to_string(kRunSeconds) + " s; ended";
    } else if (waited != WAIT_OBJECT_0) {
      failure = "WaitForSingleObject returned " + std::to_string(waited) + ": " +
                ErrorText(GetLastError());
    } else if (!GetExitCodeProcess(process.hProcess, &code)) {
      failure = "GetExitCodeProcess failed: " + ErrorText(GetLastError());
    } else {
      exitCode = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (const auto& s : streams) {
    if (s.handle != INVALID_HANDLE_VALUE) CloseHandle(s.handle);
  }
  return exitCode;
}

#else

// A file that the child writes one stream to; removed afterwards.
class TempFile {
 public:
  TempFile() {
    const char* dir = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp.
    m_path = std::string(dir && *dir ? dir : "/tmp") + "/kestrum-cli-test-XXXXXX";
    // mkstemp replaces the six X in place, so afterwards m_path names the file it created. The
    // descriptor is not needed, as the child opens the file by its path.
    const int fd = mkstemp(m_path.data());
    if (fd >= 0) close(fd);
  }
  ~TempFile() { unlink(m_path.c_str()); }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// A run may hold this much memory at most, so that a program that
// allocates without end fails its test instead of filling the machine
// (not under the sanitizers, whose shadow memory reserves far more).
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kRunMemory = 0;
#else
// The shift is done in rlim_t because 4 << 30 does not fit a 32-bit int; the result is 4294967296
// bytes.
constexpr rlim_t kRunMemory = rlim_t{4} << 30;
#endif

// Starts the program, then polls until it ends or the deadline passes. The result is -1 with
// failure set unless the program exited by itself.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& args,
                 char* const* envp, const std::string& outPath, const std::string& errPath,
                 std::string& failure) {
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken after the last string is in place, since a growing vector would move the
  // strings and leave the pointers dangling.
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads stdin meets the end of input at once instead of waiting for a terminal.
  // The two output files exist already, so they are opened without O_CREAT.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
  pid_t pid = 0;
  int exitCode = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so that number goes to
  // strerror.
  if (spawned != 0) {
    failure = "posix_spawn failed: " + std::string(std::strerror(spawned));
    return exitCode;
  }
  // A limit of 0 stands for none. Soft and hard limit are equal, so an unprivileged child cannot
  // raise it again.
  if (kRunMemory > 0) {
    const rlimit memory = {kRunMemory, kRunMemory};
    prlimit(pid, RLIMIT_AS, &memory, nullptr);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
  int status = 0;
  for (;;) {
    // With WNOHANG the call returns 0 while the child still runs, which leads on to the deadline
    // check and a short sleep.
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == pid) break;
    if (waited < 0 && errno != EINTR) {
      failure = "waitpid failed: " + std::string(std::strerror(errno));
      return exitCode;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // A killed child stays a zombie until it is waited for; this wait may block, as SIGKILL
      // cannot be ignored.
      waitpid(pid, &status, 0);
      failure = "did not end within " + std::to_string(kRunSeconds) + " s; killed";
      return exitCode;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) {
    exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    failure = "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
              strsignal(WTERMSIG(status)) + ")";
  }
  return exitCode;
}

int RunProcess(const std::vector<std::string>& args, const std::string& outPath,
               const std::string& errPath, std::string& failure) {
  return SpawnAndWait(KESTRUM_CLI_PATH, args, environ, outPath, errPath, failure);
}

std::string WithoutCarriageReturns(std::string text) { return text; }

#endif

// Does nothing after a normal exit, so callers need no check. ADD_FAILURE does not stop the test,
// and the caller still gets its CliRun.
void ReportFailure(const CliRun& run, const std::vector<std::string>& args) {
  if (run.failure.empty()) return;
  std::string command;
  for (const std::string& arg : args) command += " " + arg;
  ADD_FAILURE() << "the run of" << command << " did not exit normally: " << run.failure
                << "\nits stderr: " << run.err;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args) {
  TempFile out;
  TempFile err;
  CliRun run;
  run.exitCode = RunProcess(args, out.path(), err.path(), run.failure);
  run.out = WithoutCarriageReturns(ReadFile(out.path()));
  run.err = WithoutCarriageReturns(ReadFile(err.path()));
  ReportFailure(run, args);
  return run;
}

CliRun RunCli1998(const std::vector<std::string>& args) {
  std::vector<std::string> with1998 = {"--history", "1998"};
  with1998.insert(with1998.end(), args.begin(), args.end());
  return RunCli(with1998);
}

#ifndef _WIN32

// Copies the entries whose names are not in changes, then appends the changes that have a value. A
// name without a value is thereby dropped, and a replaced one appears once, at the end.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& change : changes) changed = changed || change.first == name;
    if (!changed) entries.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const EnvironmentChanges& changes) {
  std::vector<std::string> envStrings = ChangedEnvironment(changes);
  std::vector<char*> envp;
  // The pointers refer into envStrings, which has to stay alive and unchanged until the child has
  // been started.
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  TempFile out;
  TempFile err;
  CliRun run;
  run.exitCode = SpawnAndWait(program, args, envp.data(), out.path(), err.path(), run.failure);
  run.out = ReadFile(out.path());
  run.err = ReadFile(err.path());
  ReportFailure(run, args);
  return run;
}

#endif

void ExpectSuccess(const CliRun& run) {
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

void ExpectRefusal(const std::vector<std::string>& args, const std::string& message) {
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, message);
}

// A plain text search, not a JSON parser: the key must be followed by a colon and one blank, and
// the value ends at the next comma or closing brace. The opening quote in the needle keeps "year"
// from matching "startYear". Text values keep their quotes.
std::vector<std::string> JsonValues(const std::string& json, std::string_view key) {
  std::vector<std::string> values;
  std::string needle = "\"";
  needle.append(key).append("\": ");
  for (std::size_t at = json.find(needle); at != std::string::npos;
       at = json.find(needle, at + 1)) {
    const std::size_t begin = at + needle.size();
    const std::size_t end = json.find_first_of(",}", begin);
    // When neither end mark follows, end is npos and substr stops at the end of the text.
    values.push_back(json.substr(begin, end - begin));
  }
  return values;
}

double ParseNumber(const std::string& text) {
  double value = 0;
  // from_chars ignores the locale and stops at the first character that does not belong, so for
  // "12x" the pointer falls short of the end and the check fails.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << "not a number text: " << text;
  return value;
}

}  // namespace kestrum::cli_test
