# The native build: builds the programs a second time with Emscripten (in
# wasm/ of the build directory) and assembles the page in web/.
# Sanitizer builds skip it: the page holds no native code to check, and one
# build of it per run is enough.
if(KELC_SANITIZE)
  message(STATUS "Sanitized build: the playground page (web/) is built by the plain build only")
  return()
endif()
find_program(KELC_EMCMAKE emcmake)
find_program(KELC_NODE NAMES node nodejs)
if(NOT KELC_JSON_FOUND)
  message(STATUS "nlohmann-json not found: the playground page (web/) is not built")
  return()
endif()
if(NOT KELC_EMCMAKE)
  message(STATUS "emcc not found: the playground page (web/) is not built; install the Debian package emscripten")
  return()
endif()

include(ExternalProject)
set(WASM_DIR ${CMAKE_BINARY_DIR}/wasm)
set(PAGE_DIR ${CMAKE_BINARY_DIR}/web)
set(WASM_PROGRAMS kelc kelc-proc kelc-basic kelvm-debugger kelc-explain)

# Emscripten's JS optimizer needs the Debian node modules (acorn), which a
# node that does not come from Debian does not search by itself. The system
# libraries come prebuilt with the Debian package, so no cache is built.
set(EM_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(WASM_OUTPUTS)
foreach(program ${WASM_PROGRAMS})
  list(APPEND WASM_OUTPUTS ${WASM_DIR}/${program}.js ${WASM_DIR}/${program}.wasm)
endforeach()

ExternalProject_Add(kelc_wasm
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WASM_DIR}
  CONFIGURE_COMMAND ${EM_ENV} ${KELC_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${WASM_DIR}
    -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELC_TESTS=OFF
    # The toolchain's default adds a flag that current node rejects.
    -DCMAKE_CROSSCOMPILING_EMULATOR=${KELC_NODE}
  BUILD_COMMAND ${EM_ENV} ${CMAKE_COMMAND} --build ${WASM_DIR} --target ${WASM_PROGRAMS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${WASM_OUTPUTS})

# The editor's highlighting follows the scanner's own automaton.
add_executable(kelc-highlight-tables highlight_tables.cpp)
target_link_libraries(kelc-highlight-tables PRIVATE kelc_scanner_automaton kelc_scanner_rules)
set_target_properties(kelc-highlight-tables PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(
  OUTPUT ${PAGE_DIR}/highlight_tables.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}
  COMMAND kelc-highlight-tables ${PAGE_DIR}/highlight_tables.js
  DEPENDS kelc-highlight-tables
  COMMENT "Writing the editor's scanner tables")

# The compilers the page offers, from their one list (driver/compilers.h).
add_executable(kelc-compiler-list compiler_list.cpp)
target_link_libraries(kelc-compiler-list PRIVATE kelc_compilers)
set_target_properties(kelc-compiler-list PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(
  OUTPUT ${PAGE_DIR}/compilers.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}
  COMMAND kelc-compiler-list ${PAGE_DIR}/compilers.js
  DEPENDS kelc-compiler-list
  COMMENT "Writing the page's list of compilers")

# The examples, embedded in a script so that the page loads them offline.
file(GLOB EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.kel)
add_custom_command(
  OUTPUT ${PAGE_DIR}/examples.js
  COMMAND ${CMAKE_COMMAND} -DEXAMPLE_DIR=${CMAKE_SOURCE_DIR}/examples -DOUTPUT=${PAGE_DIR}/examples.js
    -P ${CMAKE_CURRENT_SOURCE_DIR}/examples_js.cmake
  DEPENDS ${EXAMPLES} ${CMAKE_CURRENT_SOURCE_DIR}/examples_js.cmake
  COMMENT "Embedding the examples in the page")

set(PAGE_SOURCES index.html style.css main.js editor.js kel.js source_map.js playground.js source_links.js
  machine_panel.js compiler_view.js compiler_view.css format_button.js)
set(PAGE_OUTPUTS ${PAGE_DIR}/highlight_tables.js ${PAGE_DIR}/compilers.js ${PAGE_DIR}/examples.js)
foreach(file ${PAGE_SOURCES})
  add_custom_command(
    OUTPUT ${PAGE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${PAGE_DIR}/${file}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  list(APPEND PAGE_OUTPUTS ${PAGE_DIR}/${file})
endforeach()

# The modules are copied whenever the Emscripten build ran.
add_custom_target(kelc_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WASM_OUTPUTS} ${PAGE_DIR}
  DEPENDS ${PAGE_OUTPUTS} kelc_wasm
  COMMENT "Assembling the playground page in ${PAGE_DIR}")
