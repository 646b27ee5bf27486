// Saving a file whole, as kestrum-cli --output and the chart's "Save
// image..." do: the file holds the new contents, or it stays as it was and
// the caller learns the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::files {

struct SaveResult {
  bool saved = false;
  // Why not, in the system's words for the call that failed ("No space left
  // on device"); empty when saved.
  std::string reason;
};

// Writes contents to the file named path: the system's own bytes on Linux,
// UTF-8 on Windows.
// - A regular file, or none yet, is replaced at once: the contents go into
//   a new file of a unique name in the same folder, which then takes the
//   name with the permission bits of the file it replaces. On any failure
//   that new file is removed and the old one stays as it was.
// - A symbolic link keeps pointing where it did: what it points to is what
//   is written.
// - Anything else that exists (a FIFO, a device, /dev/stdout, NUL) is
//   opened and written in place, never replaced.
SaveResult SaveFile(const std::string& path, std::string_view contents);

}  // namespace kestrum::files
