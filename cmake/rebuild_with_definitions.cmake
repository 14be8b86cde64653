# rebuild_with_definitions(<new> <target> [DEFINITIONS <definition>...]
#                          [OPTIONS <option>...])
# Makes the object library <new> of <target>'s sources, compiled as <target>
# compiles them (its own definitions and those its libraries pass on to it)
# with DEFINITIONS and OPTIONS added. <new> passes on to what links it the
# definitions <target> passes on, and DEFINITIONS: they change the layouts
# its headers declare. The recording build of the compilers (describe/) and
# the fuzz build's instrumented copies (tests/fuzz/) are made so, which
# leaves <target> and the programs that link it as they are.
function(rebuild_with_definitions new target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEFINITIONS;OPTIONS")
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
  add_library(${new} OBJECT ${sources})
  # The property read through the expression takes in what <target>'s
  # libraries pass on (kelc_describe's KELC_DESCRIBE for its users), which
  # the property read at configure time would leave out.
  target_compile_definitions(${new} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>
    INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS> PUBLIC ${arg_DEFINITIONS})
  target_compile_options(${new} PRIVATE ${arg_OPTIONS})
  # <target>'s build makes the generated sources (the tables) they share.
  add_dependencies(${new} ${target})
endfunction()
