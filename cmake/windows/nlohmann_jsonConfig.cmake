# nlohmann's JSON for the Windows build: Debian's header-only library.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
                             ${KESTRUM_WINDOWS_INCLUDE})
endif()
set(nlohmann_json_FOUND TRUE)
