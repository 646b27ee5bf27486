# nlohmann's JSON for the web build: Debian's header-only library. The
# page's C++ has no exceptions; the library then stops the program where
# it would throw, which plan files never make it do (they are parsed
# through its SAX interface, which reports errors instead).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${KESTRUM_WEB_INCLUDE})
endif()
set(nlohmann_json_FOUND TRUE)
