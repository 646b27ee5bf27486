# Google Highway for the Windows build: Debian's headers, compiled for one
# fixed target (SSE4, which every processor Windows 11 supports has) with static
# dispatch, so that no part of Highway's Linux-only library is needed.
if(NOT TARGET hwy::hwy)
  add_library(hwy::hwy INTERFACE IMPORTED)
  target_include_directories(hwy::hwy SYSTEM INTERFACE ${KESTRUM_WINDOWS_INCLUDE})
  target_compile_definitions(hwy::hwy INTERFACE HWY_COMPILE_ONLY_STATIC)
  target_compile_options(hwy::hwy INTERFACE -msse4.2 -maes -mpclmul)
endif()
set(hwy_FOUND TRUE)
