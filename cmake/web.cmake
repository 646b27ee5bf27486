# The web build's dependencies, from what Debian ships for Linux: the
# headers of Highway and of nlohmann's JSON, through a folder of links to
# them alone, so that glibc's headers stay out of the WASI compiler's path.
# The stand-ins in cmake/web/ answer find_package(hwy) and
# find_package(nlohmann_json) with them.
set(KESTRUM_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${KESTRUM_WEB_INCLUDE})
foreach(dir hwy nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (tools/dev installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${KESTRUM_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
set(hwy_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)
