# GoogleTest for the Windows build, from the sources Debian ships in
# /usr/src/googletest, built with the cross compiler (its own CMake gives
# the GTest:: names).
if(NOT TARGET GTest::gtest)
  set(kestrum_gtest_source /usr/src/googletest)
  if(NOT EXISTS ${kestrum_gtest_source}/CMakeLists.txt)
    message(FATAL_ERROR "windows: ${kestrum_gtest_source} is missing (tools/dev installs googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${kestrum_gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
