# CLI11 for the Windows build: Debian's header-only library.
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${KESTRUM_WINDOWS_INCLUDE})
endif()
set(CLI11_FOUND TRUE)
