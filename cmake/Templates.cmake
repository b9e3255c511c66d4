# Report templates are kept as readable HTML in resources/templates/ and packed into template
# files (.etf) by "zorvand-admin template pack". The packed files and the pictures the forms show
# land in ${CMAKE_BINARY_DIR}/share/zorvand/ (templates/*.etf, logo.gif, photoframe.gif for a
# student without a photo, PostLogo.gif for the post list; the last two drawn by
# scripts/make-pictures.py), laid out as an installation folder wants them, and are installed to
# share/zorvand/.
set(ZV_TEMPLATE_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/templates)
set(ZV_SHARE_DIR ${CMAKE_BINARY_DIR}/share/zorvand)
set(ZV_TEMPLATE_OUTPUT_DIR ${ZV_SHARE_DIR}/templates)

file(GLOB zv_template_sources CONFIGURE_DEPENDS ${ZV_TEMPLATE_SOURCE_DIR}/*.html)
set(zv_packed_templates)
foreach(html ${zv_template_sources})
  get_filename_component(stem ${html} NAME_WE)
  set(etf ${ZV_TEMPLATE_OUTPUT_DIR}/${stem}.etf)
  add_custom_command(
    OUTPUT ${etf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_TEMPLATE_OUTPUT_DIR}
    COMMAND $<TARGET_FILE:zorvand-admin> template pack ${html} ${etf}
    DEPENDS ${html} zorvand-admin
    COMMENT "Packing template ${stem}.etf"
    VERBATIM)
  list(APPEND zv_packed_templates ${etf})
endforeach()

set(zv_pictures)
foreach(picture logo.gif photoframe.gif PostLogo.gif)
  add_custom_command(
    OUTPUT ${ZV_SHARE_DIR}/${picture}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/${picture} ${ZV_SHARE_DIR}/${picture}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/${picture}
    COMMENT "Copying the picture ${picture}"
    VERBATIM)
  list(APPEND zv_pictures ${ZV_SHARE_DIR}/${picture})
endforeach()

add_custom_target(zorvand_templates ALL DEPENDS ${zv_packed_templates} ${zv_pictures})

install(DIRECTORY ${ZV_TEMPLATE_OUTPUT_DIR} DESTINATION share/zorvand)
install(FILES ${zv_pictures} DESTINATION share/zorvand)
