# The Debian package, made by CPack from the install rules above:
#   cmake --build build --target package     (build/zuvo_<version>_amd64.deb)
# Its version is the project's; its runtime dependencies are worked out by dpkg-shlibdeps
# from the shared libraries the game binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZUVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: bounce up a tower of scrolling floors")
set(CPACK_PACKAGE_DESCRIPTION [[
Zuvo is a 2D arcade game: a figure bounces up a tower of scrolling floors,
steered by a trailing mouse cursor, over swaying translucent lava. Every floor
that leaves the bottom of the screen counts as climbed; about every 20 seconds
a new round begins and everything gets faster, and the floors change their
look as the climb goes on.

The best score, floor and round are kept for each player with a three-letter
name.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZUVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Installed as into /usr, staged under DESTDIR, so the install script sees /usr as the
# prefix the desktop entry and the manual page name.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# Everything a plain install has, and the package's own lintian overrides.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};zuvo;ALL;/;${CMAKE_BINARY_DIR};zuvo;debian;/")
include(CPack)
