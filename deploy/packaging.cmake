# `make deb`: Debian packages of the game (shopstreet) and of its server (shopstreet-server),
# made by CPack from the install rules' two components.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shopstreet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Shopstreet")
set(CPACK_PACKAGE_CONTACT "Shopstreet developers <shopstreet@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME shopstreet)
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "An idle town game: buy shops on a shopping street, merge them and earn from the shoppers")
# The sound board opens SDL_mixer at run time, so the package names it itself.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs, libnotify-bin")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME shopstreet-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "The Shopstreet game's web server: time of day, accounts, display names and leaderboards")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "passwd")
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/server-postinst ${CMAKE_BINARY_DIR}/deb/postinst
               COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/server-prerm ${CMAKE_BINARY_DIR}/deb/prerm
               COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/server-postrm ${CMAKE_BINARY_DIR}/deb/postrm
               COPYONLY)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${CMAKE_BINARY_DIR}/deb/postinst;${CMAKE_BINARY_DIR}/deb/prerm;${CMAKE_BINARY_DIR}/deb/postrm")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
