# Building the web page's WebAssembly with Debian's clang 22, its WASI C
# library and its libc++ for wasm32. The page's program is a WASI reactor
# that its script instantiates and calls; the test programs are WASI
# commands, which CTest runs in node (cmake/wasi-run.mjs).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web)

set(CMAKE_C_COMPILER clang-22)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian keeps the WASI headers and libraries under /usr/{include,lib}/wasm32-wasi.
set(CMAKE_SYSROOT /usr)
# clang 22 prefers the name wasm32-wasip1, under which Debian has no headers.
set(CMAKE_C_FLAGS_INIT "-Wno-deprecated")
# Its libc++ is built without exceptions, which the libraries never use.
# WebAssembly SIMD, which every current browser runs, lets the compiler
# vectorize the sweep's two-lane loops: IEEE operations, the same bits.
set(CMAKE_CXX_FLAGS_INIT "-Wno-deprecated -fno-exceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
find_program(KESTRUM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRUM_NODE} --no-warnings
    ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
