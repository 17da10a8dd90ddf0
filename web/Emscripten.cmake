# The browser build's flags, for every source: C++ exceptions (the readers and renderers
# throw and catch), and the header that fills libc++ 13's gaps (compat/Libcxx13.h). Code
# for shared libraries means nothing in one wasm module, and clang refuses
# -fno-semantic-interposition for it, so the native flags go.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/Libcxx13.h")
add_link_options(-fexceptions)
# Debian's emscripten minifies with Debian's acorn (node-acorn), which a node from elsewhere
# (NodeSource's, say) does not look for.
if(IS_DIRECTORY /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
