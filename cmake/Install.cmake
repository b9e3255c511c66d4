# What "cmake --install" puts on a machine, and the Debian package made from it (CPack).
# The programs, the start script of the demo school, the packed templates and the logo (see
# Templates.cmake), Qt's Persian translations, the icon and the desktop entry.
include(GNUInstallDirs)
# Installing and packaging take what is built; they do not build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS zorvand zorvand-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS resources/desktop/zorvand-demo.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zorvand-demo)
install(FILES resources/desktop/zorvand.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/zorvand.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Qt's own Persian texts (file dialogs, text field menus, print dialogs); the program looks for
# them beside itself first, so an installation does not depend on the system's copies.
set(zv_qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
set(zv_translations)
foreach(qm qt_fa.qm qtbase_fa.qm)
  if(EXISTS "${zv_qt_translations}/${qm}")
    list(APPEND zv_translations "${zv_qt_translations}/${qm}")
  endif()
endforeach()
if(zv_translations)
  install(FILES ${zv_translations} DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvand/translations)
else()
  message(STATUS "Qt's Persian translations not found (install qt6-translations-l10n)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvand)
set(CPACK_PACKAGE_VERSION 3.90.6)
set(CPACK_PACKAGE_CONTACT "Zorvand maintainers <zorvand@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Driving school management (Persian, right to left)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6, libqt6gui6, libqt6widgets6, libqt6sql6, libqt6sql6-sqlite, libqt6sql6-psql, libqt6printsupport6, libsodium23, libsqlite3-0, qt6-qpa-plugins, fonts-noto-core")
# pg_dump and pg_restore back up and restore a school kept on a PostgreSQL server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
include(CPack)
