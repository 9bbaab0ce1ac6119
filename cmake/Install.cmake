# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts on a machine, and the Debian package CPack makes
# of it: the program, its desktop menu entry, its icon in the hicolor theme,
# its AppStream metadata, its manual page, and the copyright and changelog
# Debian keeps with every package.
include(GNUInstallDirs)

# The package's own revision: 3.0-1 is the first package of version 3.0.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(VESTROLO_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(VESTROLO_METAINFO local.vestrolo.vestrolo.metainfo.xml)
# The newest changelog entry and the metadata's newest release name the
# version being built, or the package would say one thing and be another.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^vestrolo \\(${VESTROLO_DEBIAN_VERSION}\\) ")
  message(FATAL_ERROR "dist/changelog begins \"${newest}\", not with version ${VESTROLO_DEBIAN_VERSION}")
endif()
file(READ ${CMAKE_SOURCE_DIR}/dist/${VESTROLO_METAINFO} metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "dist/${VESTROLO_METAINFO} does not name release ${PROJECT_VERSION} first")
endif()

# Debian's documents are compressed without a name or a time stamp inside
# (gzip -n), so that every build gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/dist/changelog.Debian.gz ${CMAKE_BINARY_DIR}/dist/vestrolo.1.gz)
add_custom_command(OUTPUT ${compressed}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/changelog ${CMAKE_BINARY_DIR}/dist/changelog.Debian
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/vestrolo.1 ${CMAKE_BINARY_DIR}/dist/vestrolo.1
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/dist/changelog.Debian ${CMAKE_BINARY_DIR}/dist/vestrolo.1
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog ${CMAKE_SOURCE_DIR}/dist/vestrolo.1 VERBATIM)
add_custom_target(vestrolo_documents ALL DEPENDS ${compressed})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/vestrolo)
install(TARGETS vestrolo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes, as
# Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vestrolo\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${CMAKE_SOURCE_DIR}/dist/vestrolo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/images/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  FILES_MATCHING PATTERN "vestrolo.png")
install(FILES ${CMAKE_SOURCE_DIR}/dist/${VESTROLO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/vestrolo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.Debian.gz DESTINATION ${docdir})
install(FILES ${CMAKE_SOURCE_DIR}/dist/vestrolo.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME vestrolo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestrolo)
set(CPACK_PACKAGE_VENDOR Vestrolo)
set(CPACK_PACKAGE_CONTACT "Vestrolo Dev <dev@vestrolo.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front desk of a small hotel or guest house")
set(CPACK_PACKAGE_DESCRIPTION "Vestrolo keeps the front desk of a small hotel or guest house:
reservations, check-in, room changes, extra deposits and check-out bills paid,
waived or charged to a company account, with the rooms by status, queries,
the house's base data, operators and their rights, backup and restore.
Every text on screen is Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links name their own packages (dpkg-shlibdeps),
# so the dependencies follow whatever the program comes to link. What Qt
# loads at run time is named here: the SQLite driver of Qt SQL, the font
# every window's text is set in, and the font printed documents embed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-noto-cjk, fonts-wqy-microhei")
# Typing Chinese through fcitx5, running on a Wayland desktop without
# XWayland, and Qt's print, preview and file dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6, qt6-wayland, qt6-translations-l10n")
# Qt's PostgreSQL driver, for a desk that works on a database server
# (the program names this package when the driver is missing).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
include(CPack)
