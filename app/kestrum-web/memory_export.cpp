// Memory the page's script fills before a call: a text it passes in.
#include <cstdlib>

#include "web_exports.h"

extern "C" KESTRUM_WEB_EXPORT("kestrum_alloc") void* KestrumAlloc(int size) {
  return std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
}

extern "C" KESTRUM_WEB_EXPORT("kestrum_free") void KestrumFree(void* p) { std::free(p); }
