# The Debian package, made by package.sh: `cpack -G DEB` in a build configured for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindel)
set(CPACK_PACKAGE_VENDOR "The Brindel developers")
set(CPACK_PACKAGE_CONTACT "The Brindel developers <brindel@brindel.es>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory game: repeat the cells an owl lights up")
# One string, in lines of a Debian description's width; a semicolon would split it into a list.
set(CPACK_PACKAGE_DESCRIPTION "Brindel is a memory game in Spanish on a board of 4 x 4 cells. The\n\
machine lights a random sequence of cells with an owl, one step longer each\n\
round, up to 40 steps, and the player clicks the same cells back in the same\n\
order. A wrong click ends the game with the number of moves achieved. A speed\n\
control sets how long each step stays lit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the program itself. Beyond them: the status line is laid out for
# Liberation Sans, and libcanberra is opened at the first sound, so the program does not name it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libcanberra0")
# The failure's sound from the sound theme needs libcanberra's PulseAudio backend (a plugin,
# loaded at run time) and the theme that holds the bell; without them the X bell rings. On a
# Wayland desktop Qt would otherwise fall back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, sound-theme-freedesktop, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
