// SaveFile on Linux: open(2), write(2) and rename(2), each call's errno
// reported as strerror words it.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "files/save_file.h"

namespace kestrum::files {
namespace {

// Symbolic links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinks = 40;
// Enough of the name for the new file's to stay within NAME_MAX.
constexpr std::size_t kMaxNameInTemporary = NAME_MAX - 16;

SaveResult Failed(int error) { return {false, std::strerror(error)}; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The kernel's links in /proc (what /dev/stdout and /dev/fd/N lead to)
// name an open file, not a file in a folder: it is written as the stream
// it is.
bool IsProcLink(const std::string& link) {
  struct statfs folder;
  return ::statfs(FolderOf(link).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What a name leads to once its symbolic links are followed.
struct Target {
  enum Kind { kNone, kRegular, kInPlace } kind = kNone;
  std::string path;  // the regular file's, or the new one's, name
  struct stat status = {};
  bool append = false;  // an open file's stream, written at its end
};

bool FindTarget(const std::string& path, Target& target) {
  std::string name = path;
  for (int links = 0;; ++links) {
    if (::lstat(name.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return false;
      target.kind = Target::kNone;
      target.path = name;
      return true;
    }
    if (S_ISREG(target.status.st_mode)) {
      target.kind = Target::kRegular;
      target.path = name;
      return true;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.kind = Target::kInPlace;
      return true;
    }
    if (IsProcLink(name)) {
      target.kind = Target::kInPlace;
      target.append = true;
      return true;
    }
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), to.data(), to.size());
    if (n < 0) return false;
    to.resize(static_cast<std::size_t>(n));
    name = to.front() == '/' ? to : FolderOf(name) + "/" + to;
  }
}

// A new file beside the target with a name no other file has, made as
// open(2) makes any file (the umask and the folder's default ACL apply).
int CreateTemporary(const std::string& target, std::string& temporary) {
  static constexpr char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  const std::string stem =
      FolderOf(target) + "/." + NameOf(target).substr(0, kMaxNameInTemporary) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem;
    for (int i = 0; i < 6; ++i) temporary += kLetters[letter(random)];
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

SaveResult Replace(const Target& target, std::string_view contents) {
  std::string temporary;
  const int fd = CreateTemporary(target.path, temporary);
  if (fd < 0) return Failed(errno);
  int failure = 0;
  if (target.kind == Target::kRegular) {
    // The owner where the system allows it (root writing another's file;
    // elsewhere the file becomes the writer's, as any file it makes), then
    // the permission bits, which a change of owner may clear.
    [[maybe_unused]] const int owned = ::fchown(fd, target.status.st_uid, target.status.st_gid);
    if (::fchmod(fd, target.status.st_mode & 07777) != 0) failure = errno;
  }
  if (!failure && !WriteAll(fd, contents)) failure = errno;
  if (!failure && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(temporary.c_str(), target.path.c_str()) != 0) failure = errno;
  if (!failure) return {true, {}};
  ::unlink(temporary.c_str());
  return Failed(failure);
}

}  // namespace

SaveResult SaveFile(const std::string& path, std::string_view contents) {
  Target target;
  if (!FindTarget(path, target)) return Failed(errno);
  if (target.kind != Target::kInPlace) return Replace(target, contents);
  // A FIFO, a device or an open file's stream: opened as it is, through
  // the name given, never created, truncated or replaced.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.append ? O_APPEND : 0));
  if (fd < 0) return Failed(errno);
  int failure = WriteAll(fd, contents) ? 0 : errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  return failure ? Failed(failure) : SaveResult{true, {}};
}

}  // namespace kestrum::files
