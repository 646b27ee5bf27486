// A caller's promise that the engine checks where breaking it would write
// outside a buffer: the program stops at once with the broken condition
// named, in every build, rather than running on with corrupted results.
#pragma once

#include <cstdio>
#include <cstdlib>

#define KESTRUM_PRECONDITION(condition)                                                        \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "kestrum: precondition failed: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                                  \
      std::abort();                                                                            \
    }                                                                                          \
  } while (false)
