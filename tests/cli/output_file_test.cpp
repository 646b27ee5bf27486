// kestrum-cli chart --output against real targets in a scratch folder: a
// file is replaced whole with its permission bits, a link keeps pointing
// where it did, a FIFO, a device and standard output are written in place,
// and a failure names the system's reason and leaves the old file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#endif

namespace kestrum::cli_test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}

// A name as the program's arguments hold it: UTF-8.
std::string Utf8(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

class CliOutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrum_output_" + std::to_string(ProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const CliRun run = RunCli({"chart", "--output", "-"});
    ExpectSuccess(run);
    chart = run.out;
  }
  void TearDown() override { fs::remove_all(dir); }

  CliRun Chart(const fs::path& output) const { return RunCli({"chart", "--output", Utf8(output)}); }

  // The names in the scratch folder, so that a test sees every file left.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(Utf8(entry.path().filename()));
    }
    return names;
  }

  fs::path dir;
  std::string chart;  // what --output - writes
};

TEST_F(CliOutputFileTest, ReplacesAFileWholeAndLeavesItsNeighboursAlone) {
  const fs::path file = dir / "paths.svg";
  WriteAll(file, "the old chart");
  // A file of the name a fixed temporary name would take is someone else's.
  WriteAll(dir / "paths.svg.part", "not ours");
#ifndef _WIN32
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  const CliRun run = Chart(file);
  ExpectSuccess(run);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(ReadAll(file) == chart) << "not the chart";
  EXPECT_EQ(ReadAll(dir / "paths.svg.part"), "not ours");
  EXPECT_EQ(Names(), (std::set<std::string>{"paths.svg", "paths.svg.part"}));
#ifndef _WIN32
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "mode 640 is kept";
#endif
}

TEST_F(CliOutputFileTest, WritesUnderFoldersWithNonAsciiNames) {
  for (const char8_t* folder : {u8"M\u00fcller", u8"\u041f\u0440\u0438\u043c\u0435\u0440"}) {
    const fs::path file = dir / folder / "chart.svg";
    SCOPED_TRACE(Utf8(file));
    fs::create_directories(file.parent_path());
    ExpectSuccess(Chart(file));
    EXPECT_TRUE(ReadAll(file) == chart) << "not the chart";
  }
}

// A refusal to write the file: one line naming it and the system's reason
// (Windows words its reasons as its version and language do), exit status
// 2 and nothing on stdout.
void ExpectCannotWrite(const CliRun& run, const fs::path& file, const std::string& posixReason) {
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  const std::string prefix = "kestrum-cli: --output: cannot write \"" + Utf8(file) + "\": ";
#ifdef _WIN32
  (void)posixReason;
  EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
  EXPECT_GT(run.err.size(), prefix.size() + 1) << "a reason";
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
#else
  EXPECT_EQ(run.err, prefix + posixReason + "\n");
#endif
}

TEST_F(CliOutputFileTest, AFailureNamesTheReasonAndLeavesTheFolderAsItWas) {
  const fs::path missing = dir / "missing" / "paths.svg";
  ExpectCannotWrite(Chart(missing), missing, "No such file or directory");
  EXPECT_TRUE(Names().empty());
}

#ifdef _WIN32

TEST_F(CliOutputFileTest, TheNullDeviceIsWrittenNotReplaced) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const CliRun run = RunCli({"chart", "--output", "NUL"});
  fs::current_path(before);
  ExpectSuccess(run);
  EXPECT_TRUE(Names().empty());
}

TEST_F(CliOutputFileTest, AReadOnlyFileIsRefusedAndKept) {
  const fs::path file = dir / "paths.svg";
  WriteAll(file, "the old chart");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ExpectCannotWrite(Chart(file), file, "");
  EXPECT_EQ(ReadAll(file), "the old chart");
  EXPECT_EQ(Names(), (std::set<std::string>{"paths.svg"}));
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

#else

TEST_F(CliOutputFileTest, ALinkKeepsPointingWhereItDid) {
  fs::create_directory(dir / "real");
  WriteAll(dir / "real" / "paths.svg", "the old chart");
  fs::create_symlink("real/paths.svg", dir / "link.svg");
  // A link to a file not yet made: the file is made where it points.
  fs::create_symlink("real/new.svg", dir / "new-link.svg");
  for (const char* link : {"link.svg", "new-link.svg"}) {
    SCOPED_TRACE(link);
    const fs::path target = fs::read_symlink(dir / link);
    ExpectSuccess(Chart(dir / link));
    EXPECT_TRUE(fs::is_symlink(dir / link));
    EXPECT_EQ(fs::read_symlink(dir / link), target);
    EXPECT_TRUE(ReadAll(dir / target) == chart) << "not the chart";
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"link.svg", "new-link.svg", "real"}));
}

TEST_F(CliOutputFileTest, AFifoIsWrittenForItsReader) {
  const fs::path fifo = dir / "chart.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
  // The test holds the FIFO open until the program has ended, so that the
  // reader reads to the end whatever the program did, and never hangs.
  const int held = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(held, 0) << std::strerror(errno);
  std::ifstream in(fifo, std::ios::binary);
  std::ostringstream read;
  std::thread reader([&] { read << in.rdbuf(); });
  const CliRun run = Chart(fifo);
  ::close(held);
  reader.join();
  ExpectSuccess(run);
  EXPECT_TRUE(read.str() == chart) << "not the chart";
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(Names(), (std::set<std::string>{"chart.fifo"}));
}

TEST_F(CliOutputFileTest, StandardOutputIsWrittenAsTheStreamItIs) {
  // The runner's standard output is a regular file: written at its end,
  // not replaced. /dev/fd/1 is /dev/stdout's own target, and a program
  // that replaced what it names could not touch /dev.
  const CliRun run = RunCli({"chart", "--output", "/dev/fd/1"});
  ExpectSuccess(run);
  EXPECT_TRUE(run.out == chart) << "not the chart";
}

TEST_F(CliOutputFileTest, ADeviceIsWrittenInPlaceAndAFullOneRefused) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "making a device node takes root; the device cases are not run";
  }
  struct Device {
    const char* name;
    unsigned minor;  // of the memory devices, major 1: /dev/null's and /dev/full's
    int exitCode;
    std::string err;
  };
  const Device devices[] = {
      {"null", 3, 0, ""},
      {"full", 7, 2,
       "kestrum-cli: --output: cannot write \"" + (dir / "full").string() +
           "\": No space left on device\n"},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.name);
    const fs::path node = dir / d.name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, d.minor)) != 0) {
      GTEST_SKIP() << "mknod " << node << ": " << std::strerror(errno)
                   << "; the device cases are not run";
    }
    const CliRun run = Chart(node);
    EXPECT_EQ(run.exitCode, d.exitCode);
    EXPECT_EQ(run.err, d.err);
    EXPECT_EQ(run.out, "");
    struct stat status = {};
    ASSERT_EQ(::stat(node.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "still a device";
    EXPECT_EQ(status.st_rdev, ::makedev(1, d.minor));
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"full", "null"}));
}

TEST_F(CliOutputFileTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
  const fs::path file = dir / "paths.svg";
  WriteAll(file, "the old chart");
  struct Failure {
    const char* name;
    std::string limit;  // the largest file the program may write, in bytes
    fs::path output;
    std::string reason;
  };
  // A file size limit stands for a full disk: a write past it fails.
  const Failure failures[] = {
      // (The limit holds for the file of the program's stderr too.)
      {"room for the first bytes only", "512", file, "File too large"},
      // A failure only when the last bytes are flushed.
      {"no room for the last byte", std::to_string(chart.size() - 1), file, "File too large"},
      {"a folder", "unlimited", dir, "Is a directory"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    const CliRun run =
        RunProgram("/bin/sh", {"-c", "trap '' XFSZ; exec prlimit --fsize=\"$@\"", "sh", f.limit,
                               KESTRUM_CLI_PATH, "chart", "--output", f.output.string()});
    ExpectCannotWrite(run, f.output, f.reason);
    EXPECT_EQ(ReadAll(file), "the old chart");
    EXPECT_EQ(Names(), (std::set<std::string>{"paths.svg"}));
  }
}

#endif

}  // namespace
}  // namespace kestrum::cli_test
