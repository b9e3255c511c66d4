# The help pages (resources/help/*.htm) land in ${CMAKE_BINARY_DIR}/share/zorvand/Help, where the
# program finds them beside its own folder, and are installed to share/zorvand/Help.
file(GLOB zv_help_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*.htm)
set(zv_help_outputs)
foreach(page ${zv_help_sources})
  get_filename_component(name ${page} NAME)
  set(out ${CMAKE_BINARY_DIR}/share/zorvand/Help/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${out}
    DEPENDS ${page}
    COMMENT "Copying help page ${name}"
    VERBATIM)
  list(APPEND zv_help_outputs ${out})
endforeach()
add_custom_target(zorvand_help ALL DEPENDS ${zv_help_outputs})
install(FILES ${zv_help_sources} DESTINATION share/zorvand/Help)
