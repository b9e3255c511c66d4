# Every subsystem folder under src/ gives two static libraries:
#   zv_<name>     its core sources (src/<name>/*.cpp): Qt Core and Qt Sql only, never widgets;
#   zv_<name>_ui  its widgets (src/<name>/ui/*.cpp), when the folder has any.
# zorvand_core and zorvand_ui gather them. Sources are globbed, so a new file needs no CMake edit.
function(zv_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;UI_DEPENDS;LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB core_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.inc)
  if(core_src)
    add_library(zv_${name} STATIC ${core_src})
    target_include_directories(zv_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(zv_${name} PUBLIC Qt6::Core Qt6::Sql ${ARG_DEPENDS} ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZV_CORE_LIBS zv_${name})
  else()
    add_library(zv_${name} INTERFACE)
    target_include_directories(zv_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(zv_${name} INTERFACE Qt6::Core Qt6::Sql ${ARG_DEPENDS} ${ARG_LIBS})
  endif()

  file(GLOB ui_src CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(ui_src)
    add_library(zv_${name}_ui STATIC ${ui_src})
    target_link_libraries(zv_${name}_ui PUBLIC zv_${name} Qt6::Gui Qt6::Widgets Qt6::PrintSupport
                          ${ARG_UI_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY ZV_UI_LIBS zv_${name}_ui)
  else()
    add_library(zv_${name}_ui INTERFACE)
    target_link_libraries(zv_${name}_ui INTERFACE zv_${name})
  endif()
endfunction()

# One GoogleTest program per subsystem: tests/<name>/*.cpp.
function(zv_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT src)
    return()
  endif()
  add_executable(test_${name} ${src})
  target_link_libraries(test_${name} PRIVATE zv_testsupport ${ARG_LIBS})
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 60)
endfunction()
