// SaveFile in the web page. The page's files (kestrum_module.js) are all
// new, with no links, devices or permissions: a file is written under a
// name of its own and renamed to the name given, which the page hands to
// the browser as a download.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/save_file.h"

namespace kestrum::files {
namespace {

SaveResult Failed(int error) { return {false, std::strerror(error)}; }

}  // namespace

SaveResult SaveFile(const std::string& path, std::string_view contents) {
  // The page has no clock or randomness to offer; a count keeps the names
  // apart, and O_EXCL any file already there.
  static unsigned count = 0;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/." + path.substr(slash + 1) + "." + std::to_string(++count);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST) return Failed(errno);
  }
  if (fd < 0) return Failed(EEXIST);
  int failure = 0;
  for (std::string_view rest = contents; !rest.empty() && !failure;) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      failure = errno;
    } else {
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (!failure) return {true, {}};
  ::unlink(temporary.c_str());
  return Failed(failure);
}

}  // namespace kestrum::files
