# GoogleTest for the web build, from the sources Debian ships in
# /usr/src/googletest, built with the WASI compiler: without exceptions,
# threads or stream capture, which WASI's libraries do not have.
if(NOT TARGET GTest::gtest)
  set(kestrum_gtest_source /usr/src/googletest)
  if(NOT EXISTS ${kestrum_gtest_source}/CMakeLists.txt)
    message(FATAL_ERROR "web: ${kestrum_gtest_source} is missing (tools/dev installs googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_compile_definitions(GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
  add_subdirectory(${kestrum_gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own build asks for exceptions, which the WASI libc++ cannot throw;
  # clang 22 warns about a conversion in its printers that it means.
  target_compile_options(gtest PRIVATE -fno-exceptions -Wno-character-conversion)
  target_compile_options(gtest_main PRIVATE -fno-exceptions)
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
