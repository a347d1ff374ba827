# skyloom_write_symbols(<target>...): after each build of the Windows program,
# writes its symbol file (<program name>.sym, beside it in the build's bin
# folder) for skyloom-lab dump: functions, source lines and unwind information
# from its debugging information. Symbol files stay with the build; nothing
# installs them.
find_program(SKYLOOM_PYTHON python3 REQUIRED)
function(skyloom_write_symbols)
  foreach(target ${ARGN})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${SKYLOOM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/lab/write_symbols.py ${CMAKE_NM} ${CMAKE_OBJDUMP}
              $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.sym
      VERBATIM)
  endforeach()
endfunction()
