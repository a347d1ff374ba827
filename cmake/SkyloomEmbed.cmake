# skyloom_embed_resources(<out.cpp> <table symbol> <type> <id> <file> [<type> <id> <file>]...)
#
# Generates a C++ source that holds each file's bytes and a table of
# (type, id, bytes, size) records named <table symbol>, as declared in
# common/resource_table.h. The source is regenerated whenever an input changes.
function(skyloom_embed_resources out_cpp table)
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR rem "${n} % 3")
  if(NOT rem EQUAL 0)
    message(FATAL_ERROR "skyloom_embed_resources: entries come in threes (type id file)")
  endif()
  set(files "")
  set(spec "")
  while(args)
    list(POP_FRONT args type id file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    string(APPEND spec "${type}|${id}|${file};")
  endwhile()
  add_custom_command(
    OUTPUT "${out_cpp}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out_cpp}" "-DTABLE=${table}" "-DSPEC=${spec}"
            -P "${PROJECT_SOURCE_DIR}/cmake/SkyloomEmbedGenerate.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/SkyloomEmbedGenerate.cmake"
    COMMENT "Embedding resources into ${out_cpp}"
    VERBATIM)
endfunction()
