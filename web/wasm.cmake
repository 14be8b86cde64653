# Inside the Emscripten build. Each compiler becomes a module that the page
# instantiates afresh for every compile, so that global state and exit() stay
# within that run; the page writes the source into the module's file system,
# calls main with the arguments and captures standard output and error
# byte by byte.
set(KELC_WASM_LINK_FLAGS
  -sMODULARIZE=1 -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=callMain,FS)

foreach(program kelc kelc-proc kelc-basic)
  string(REPLACE "-" "_" name ${program})
  target_link_options(${program} PRIVATE ${KELC_WASM_LINK_FLAGS} -sEXPORT_NAME=make_${name})
endforeach()

# The library modules (the debugger, the compiler view) export the C
# functions marked EMSCRIPTEN_KEEPALIVE in their source, which is the one
# list of what script may call; only the runtime's allocator, which script
# uses to pass bytes in, is named here.
set(KELC_WASM_EXPORTS -sEXPORTED_FUNCTIONS=_malloc,_free)

# The debugger: the machine as a library, driven from script, with the
# compilers' recording build that describes a source (describe/), with the
# notes under a syntax error (explain/) and the index of messages. It is the
# page's only machine: Run is a debugger run to its end.
# It also formats a source for the Format button (formatter.cpp, kelfmt's
# library).
add_executable(kelvm-debugger debugger.cpp formatter.cpp)
target_link_libraries(kelvm-debugger PRIVATE kelc_source_terms kelc_describe_json kelvm_cli kelc_json kelfmt_format
  kelc_explain kel_messages)
target_link_options(kelvm-debugger PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=make_kelvm_debugger --no-entry -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web ${KELC_WASM_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=ccall,FS)

# The compiler view: a compile step by step and the automaton, as JSON
# (compiler_view.cpp, over explain/).
add_executable(kelc-explain compiler_view.cpp)
target_link_libraries(kelc-explain PRIVATE kelc_explain_json)
target_link_options(kelc-explain PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=make_kelc_explain --no-entry -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  ${KELC_WASM_EXPORTS} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString)

# The table generator runs under node at build time: it writes real files,
# and carries its code inline (node's fetch cannot load a file path).
target_link_options(kelc-tables PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1)
