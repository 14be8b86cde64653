# Compares the files the build wrote (FILES, a list of paths) with the
# copies kept in the tree (KEPT, tables/generated/), so that a change of
# the generators' output is seen and reviewed as a diff of the copies.
#
#   cmake "-DFILES=<path>;..." -DKEPT=<dir> -DREFRESH=<command> -P compare_generated.cmake
file(GLOB kept RELATIVE ${KEPT} ${KEPT}/*)
list(FILTER kept EXCLUDE REGEX "^\\.")
find_program(DIFF diff)

set(stale FALSE)
foreach(built IN LISTS FILES)
  get_filename_component(name ${built} NAME)
  list(REMOVE_ITEM kept ${name})
  if(NOT EXISTS ${KEPT}/${name})
    set(stale TRUE)
    message("tables/generated/${name}: no copy of the build's ${built}")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT}/${name} ${built} RESULT_VARIABLE differs)
  if(differs)
    set(stale TRUE)
    message("tables/generated/${name} differs from the build's ${built}:")
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${KEPT}/${name} ${built})
    endif()
  endif()
endforeach()
foreach(name IN LISTS kept)
  set(stale TRUE)
  message("tables/generated/${name}: the build no longer writes it; delete the copy")
endforeach()

if(stale)
  message(FATAL_ERROR "The copies in tables/generated/ are not what the generators write now. "
    "If the change is meant, refresh them with\n  ${REFRESH}\nand commit them with the change.")
endif()
