# What `cmake --install` puts on a machine, and the Debian package CPack makes
# of it: the program, its desktop menu entry and its icon in the hicolor theme.
include(GNUInstallDirs)

install(TARGETS vestrolo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/vestrolo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/images/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  FILES_MATCHING PATTERN "vestrolo.png")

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
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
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
