# Writes every example source into one script: {name: text}, in name order.
file(GLOB files ${EXAMPLE_DIR}/*.kel)
list(SORT files)
set(body "")
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  # Each byte as \xHH keeps the text exact whatever it holds.
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "  \"${name}\": \"${escaped}\",\n")
endforeach()
file(WRITE ${OUTPUT} "// Generated at build time from examples/.\nwindow.kelExamples = {\n${body}};\n")
