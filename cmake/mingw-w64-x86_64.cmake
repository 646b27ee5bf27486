# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# thread model, for std::thread and friends) and its windres. Programs are
# linked statically, so that each .exe runs with nothing beside it, and
# CTest runs them through Wine (cmake/wine-run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kestrum_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kestrum_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kestrum_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kestrum_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kestrum_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
