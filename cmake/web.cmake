# The web build's dependencies, from what Debian ships for Linux: Highway's
# headers, through a folder of links to them alone, so that glibc's headers
# stay out of the WASI compiler's path. The stand-in in cmake/web/ answers
# find_package(hwy) with them.
set(KESTRUM_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${KESTRUM_WEB_INCLUDE})
if(NOT EXISTS /usr/include/hwy)
  message(FATAL_ERROR "web: /usr/include/hwy is missing (tools/dev installs it)")
endif()
file(CREATE_LINK /usr/include/hwy ${KESTRUM_WEB_INCLUDE}/hwy SYMBOLIC)
set(hwy_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)
