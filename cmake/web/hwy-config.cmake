# Google Highway for the web build: Debian's headers, compiled for its
# portable 128-bit target alone (EMU128, plain C++ over two-double arrays)
# with static dispatch, so that none of Highway's Linux library is needed.
# Its WebAssembly SIMD target has no doubles.
if(NOT TARGET hwy::hwy)
  add_library(hwy::hwy INTERFACE IMPORTED)
  target_include_directories(hwy::hwy SYSTEM INTERFACE ${KESTRUM_WEB_INCLUDE})
  target_compile_definitions(hwy::hwy INTERFACE HWY_COMPILE_ONLY_EMU128)
endif()
set(hwy_FOUND TRUE)
