# Compares the files the build wrote (BUILT, its generated/ folder) with
# the copies kept in the tree (KEPT, tables/generated/), so that a change
# of the generators' output is seen and reviewed as a diff of the copies.
#
#   cmake -DBUILT=<dir> -DKEPT=<dir> -DREFRESH=<command> -P compare_generated.cmake
file(GLOB built RELATIVE ${BUILT} ${BUILT}/*)
file(GLOB kept RELATIVE ${KEPT} ${KEPT}/*)
list(FILTER kept EXCLUDE REGEX "^\\.")
set(names ${built} ${kept})
list(REMOVE_DUPLICATES names)
find_program(DIFF diff)

set(stale)
foreach(name IN LISTS names)
  if(NOT EXISTS ${KEPT}/${name})
    list(APPEND stale ${name})
    message("tables/generated/${name}: no copy of the build's ${name}")
    continue()
  endif()
  if(NOT EXISTS ${BUILT}/${name})
    list(APPEND stale ${name})
    message("tables/generated/${name}: the build no longer writes it; delete the copy")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT}/${name} ${BUILT}/${name} RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale ${name})
    message("tables/generated/${name} differs from the build's ${BUILT}/${name}:")
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${KEPT}/${name} ${BUILT}/${name})
    endif()
  endif()
endforeach()

if(stale)
  message(FATAL_ERROR "The copies in tables/generated/ are not what the generators write now. "
    "If the change is meant, refresh them with\n  ${REFRESH}\nand commit them with the change.")
endif()
