# The help pages (resources/help/*.htm) and their pictures (resources/help/images/*.png) land in
# ${CMAKE_BINARY_DIR}/share/zorvand/Help, where the program finds them beside its own folder, and
# are installed to share/zorvand/Help (the pictures to its images folder).
file(GLOB zv_help_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*.htm)
file(GLOB zv_help_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/images/*.png)
set(zv_help_outputs)
foreach(file ${zv_help_sources} ${zv_help_images})
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/resources/help ${file})
  set(out ${CMAKE_BINARY_DIR}/share/zorvand/Help/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${out}
    DEPENDS ${file}
    COMMENT "Copying help file ${name}"
    VERBATIM)
  list(APPEND zv_help_outputs ${out})
endforeach()
add_custom_target(zorvand_help ALL DEPENDS ${zv_help_outputs})
install(FILES ${zv_help_sources} DESTINATION share/zorvand/Help)
install(FILES ${zv_help_images} DESTINATION share/zorvand/Help/images)
