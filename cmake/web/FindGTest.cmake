# GoogleTest for the web build: the Windows build's way (Debian's sources
# built with the cross compiler), without exceptions, threads or stream
# capture, which WASI's libraries do not have.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_compile_definitions(GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
include(${CMAKE_CURRENT_LIST_DIR}/../windows/FindGTest.cmake)
# Its own build asks for exceptions, which the WASI libc++ cannot throw;
# clang 22 warns about a conversion in its printers that it means.
target_compile_options(gtest PRIVATE -fno-exceptions -Wno-character-conversion)
target_compile_options(gtest_main PRIVATE -fno-exceptions)
