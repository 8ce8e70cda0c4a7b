# The Debian package: `cpack -G DEB` in the build folder writes
# brindlework_<version>_<arch>.deb from what `cmake --install` installs.
set(CPACK_PACKAGE_NAME brindlework)
set(CPACK_PACKAGE_VENDOR "The Brindlework developers")
set(CPACK_PACKAGE_CONTACT "The Brindlework developers <brindlework@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Recording studio management: clients, sessions, calendar, invoices")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlework keeps a recording studio's clients, books studio sessions on a month calendar, records the hours worked and turns them into invoices that are printed, saved as PDF or sent by e-mail.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/brindlework/brindlework")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; what they load
# at run time is named here: the database drivers, xdg-open and xdg-email
# for files, links and mail.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, xdg-utils")
# Fonts for clients' names in other scripts, a keyring for the mail password.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, gnome-keyring")
include(CPack)
