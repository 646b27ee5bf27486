# The Windows build's dependencies, from what Debian ships for Linux: the
# header-only libraries' headers and GoogleTest's sources, built here with
# the cross compiler. The stand-ins in cmake/windows/ answer the project's
# find_package calls with these.
set(KESTRUM_WINDOWS_INCLUDE ${CMAKE_BINARY_DIR}/windows-include)
# Debian's headers live among the Linux system headers; a folder of links
# to them alone keeps glibc's headers out of the cross compiler's path.
file(MAKE_DIRECTORY ${KESTRUM_WINDOWS_INCLUDE})
foreach(dir hwy CLI nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "windows: /usr/include/${dir} is missing (tools/dev installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${KESTRUM_WINDOWS_INCLUDE}/${dir} SYMBOLIC)
endforeach()

# The named mutex kestrum.exe holds while it runs, by which its setup and
# uninstaller find it running (wnd/win32 and packaging/windows take it from
# here). Global: a kestrum in another person's session locks the files too.
set(KESTRUM_RUNNING_MUTEX "Global\\kestrum-is-running")

list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(hwy_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)

# Wine's prefix is made once here, so that no test's first run pays for it
# (gtest_discover_tests runs every test program under a short timeout).
if(KESTRUM_BUILD_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --boot RESULT_VARIABLE kestrum_boot)
  if(NOT kestrum_boot EQUAL 0)
    message(FATAL_ERROR "windows: could not make Wine's prefix")
  endif()
endif()
