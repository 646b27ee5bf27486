// Reading a whole file of the user's that a format limits in size: no more
// than one byte past the limit is ever read, so a file too large, or a
// device that never ends, is told apart without reading the rest.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace kestrum {

// Why a file could not be read, in the system's words ("No such file or
// directory").
struct ReadFailure {
  std::string reason;
};

// The file's bytes, at most maxBytes + 1 of them (more than maxBytes: too
// large). path is UTF-8 on Windows, the system's own bytes elsewhere.
std::variant<std::string, ReadFailure> ReadFileWithin(const std::string& path,
                                                      std::size_t maxBytes);

}  // namespace kestrum
