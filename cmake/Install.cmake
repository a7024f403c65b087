# Install rules and the Debian package.
#
# `cmake --install <build> --prefix P` puts the program, its launcher, its
# software-centre entry and its icon under P; `cpack` in the build folder
# makes a .deb of the same files.
# Only the program itself is installed: tests and test programs stay in the
# build tree.

include(GNUInstallDirs)

set(PICTUREDEMO_VERSION 1.0.0)
set(PICTUREDEMO_MAINTAINER "Seed 4c22c17d maintainers <maintainers@users.noreply.c-seed-4c22c17d.example>"
    CACHE STRING "Maintainer named in the Debian package")
# Software centres fetch the screenshot from the web: this is where the
# repository's files are published, raw, by path (docs/screenshot.png).
set(PICTUREDEMO_SOURCE_URL "https://c-seed-4c22c17d.example/picturedemo/raw/main"
    CACHE STRING "Web address of the repository's raw files, for the software-centre screenshot")

# The launcher's icon is the executable's own MAINICON, exported at build time,
# so that the program and the menu can never show different icons.
set(PICTUREDEMO_ICON_SIZE 32)
add_executable(PictureDemoExportIcon packaging/ExportIcon.cpp)
target_link_libraries(PictureDemoExportIcon PRIVATE picturedemo_resources picturedemo_resource_table)
set(picturedemo_icon "${PROJECT_BINARY_DIR}/packaging/picturedemo.png")
add_custom_command(OUTPUT "${picturedemo_icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
    COMMAND PictureDemoExportIcon ${PICTUREDEMO_ICON_SIZE} "${picturedemo_icon}"
    DEPENDS PictureDemoExportIcon
    COMMENT "Exporting MAINICON as ${PICTUREDEMO_ICON_SIZE}x${PICTUREDEMO_ICON_SIZE} PNG"
    VERBATIM)
add_custom_target(picturedemo_icon ALL DEPENDS "${picturedemo_icon}")

# The manual page and, where Debian looks for them, the copyright and the
# changelog. Debian wants the page and the changelog compressed with gzip -9n
# (no name or time stamp in the header, so the package builds the same twice).
set(picturedemo_docs "${PROJECT_BINARY_DIR}/packaging")
configure_file(packaging/copyright "${picturedemo_docs}/copyright" @ONLY)
configure_file(packaging/PictureDemo.metainfo.xml "${picturedemo_docs}/PictureDemo.metainfo.xml" @ONLY)
set(picturedemo_compressed)
foreach(file IN ITEMS PictureDemo.1 changelog)
    configure_file("packaging/${file}" "${picturedemo_docs}/${file}" @ONLY)
    add_custom_command(OUTPUT "${picturedemo_docs}/${file}.gz"
        COMMAND gzip -9nf "${picturedemo_docs}/${file}" -c > "${picturedemo_docs}/${file}.gz"
        DEPENDS "${picturedemo_docs}/${file}"
        COMMENT "Compressing ${file}")
    list(APPEND picturedemo_compressed "${picturedemo_docs}/${file}.gz")
endforeach()
add_custom_target(picturedemo_docs ALL DEPENDS ${picturedemo_compressed})

install(TARGETS PictureDemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${picturedemo_docs}/PictureDemo.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${picturedemo_docs}/copyright" "${picturedemo_docs}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/picturedemo")
install(FILES packaging/PictureDemo.desktop
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${picturedemo_docs}/PictureDemo.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${picturedemo_icon}"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${PICTUREDEMO_ICON_SIZE}x${PICTUREDEMO_ICON_SIZE}/apps")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME picturedemo)
set(CPACK_PACKAGE_VERSION "${PICTUREDEMO_VERSION}")
set(CPACK_PACKAGE_VENDOR "PictureDemo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shows a picture stored inside the program")
set(CPACK_PACKAGE_CONTACT "${PICTUREDEMO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PICTUREDEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line; CPack indents this body for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"PictureDemo is a one-window desktop program that carries a JPEG picture in
its own executable and shows it, decoded through libjpeg at its natural size,
when its button is pressed.")
# dpkg-shlibdeps finds the libraries the executable links (Qt 6 Widgets,
# libjpeg-turbo, ...). What it cannot see: Qt loads its window-system plugins
# at run time (X11's, and Wayland's, so that the program is native in a
# Wayland session), and the Korean caption needs a font with Hangul.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-noto-cjk")
# With Qt 6.4 the program calls Qt's private platform interface (to tell
# mutter 43 that the error dialog is modal), whose layout may change with any
# Qt release: Debian's Qt packages name that ABI qt6-base-abi, and a program
# built on private headers depends on the exact one. dpkg-shlibdeps sees it
# only where a private symbol is linked, which a virtual call does not.
if(Qt6_VERSION VERSION_LESS 6.5)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-base-abi (= ${Qt6_VERSION})")
endif()
include(CPack)
