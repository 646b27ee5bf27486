/*
 * Reads a file in binary mode into a buffer sized from the limit, then hands back either the bytes
 * or the system's error text.
 */
#include "model/bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef _WIN32
#include <filesystem>
#endif

namespace kestrum {

std::variant<std::string, ReadFailure> ReadFileWithin(const std::string& path,
                                                      std::size_t maxBytes) {
  errno = 0;
#ifdef _WIN32
  // The name is UTF-8; only the wide-character call opens every such name.
  const std::filesystem::path name(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::FILE* opened = _wfopen(name.c_str(), L"rb");
#else
  std::FILE* opened = std::fopen(path.c_str(), "rb");
#endif
  if (opened == nullptr) return ReadFailure{std::strerror(errno)};
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);

  std::string text(maxBytes + 1, '\0');
  std::size_t size = 0;
  // A short read is not yet the end, so this goes on until nothing comes or the buffer fills: with
  // maxBytes 4, a 10-byte file stops at 5.
  while (size < text.size()) {
    const std::size_t got = std::fread(text.data() + size, 1, text.size() - size, file.get());
    if (got == 0) break;
    size += got;
  }
  // A read of 0 means end or error alike; without this test a partly read file would pass as
  // whole.
  if (std::ferror(file.get())) return ReadFailure{std::strerror(errno)};
  text.resize(size);
  return text;
}

}  // namespace kestrum
