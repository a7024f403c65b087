# Install rules.
#
# `cmake --install <build> --prefix P` puts the program, its launcher, its
# software-centre entry, its icon, its manual page, the copyright and the
# changelog under P. The Debian package (debian/, built with
# dpkg-buildpackage) installs the same files through these rules, but for
# the copyright and the changelog, which debhelper installs from debian/
# itself (-DPICTUREDEMO_INSTALL_DOCS=OFF). Tests and test programs stay in
# the build tree.

include(GNUInstallDirs)

option(PICTUREDEMO_INSTALL_DOCS "Install the copyright and the changelog in share/doc/picturedemo" ON)

# The version and the date of the release are the latest entry of
# debian/changelog, the one place they are written.
file(STRINGS debian/changelog picturedemo_changelog_heading LIMIT_COUNT 1)
if(NOT picturedemo_changelog_heading MATCHES "^picturedemo \\(([^)]+)\\)")
    message(FATAL_ERROR "debian/changelog does not begin with 'picturedemo (VERSION)': ${picturedemo_changelog_heading}")
endif()
set(PICTUREDEMO_VERSION "${CMAKE_MATCH_1}")
file(STRINGS debian/changelog picturedemo_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(picturedemo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT picturedemo_changelog_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "debian/changelog's first entry has no date: ${picturedemo_changelog_trailer}")
endif()
set(picturedemo_year "${CMAKE_MATCH_3}")
list(FIND picturedemo_months "${CMAKE_MATCH_2}" picturedemo_month)
math(EXPR picturedemo_month "${picturedemo_month} + 1")
math(EXPR picturedemo_day "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^([0-9])$" "0\\1" picturedemo_month "${picturedemo_month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" picturedemo_day "${picturedemo_day}")
set(PICTUREDEMO_RELEASE_DATE "${picturedemo_year}-${picturedemo_month}-${picturedemo_day}")
# Software centres fetch the screenshot from the web: this is where the
# repository's files are published, raw, by path (docs/screenshot.png).
set(PICTUREDEMO_SOURCE_URL "https://c-seed-4c22c17d.example/picturedemo/raw/main"
    CACHE STRING "Web address of the repository's raw files, for the software-centre screenshot")

# The launcher's icon is the executable's own MAINICON, exported at build time,
# so that the program and the menu can never show different icons. Built for
# another machine, the exporter runs through its emulator, if it needs one
# (cmake/CrossCompiling.cmake): the icon is the target's own code's.
set(PICTUREDEMO_ICON_SIZE 32)
add_executable(PictureDemoExportIcon packaging/ExportIcon.cpp)
target_link_libraries(PictureDemoExportIcon PRIVATE picturedemo_resources picturedemo_resource_table)
set(picturedemo_icon "${PROJECT_BINARY_DIR}/packaging/picturedemo.png")
add_custom_command(OUTPUT "${picturedemo_icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
    COMMAND ${PICTUREDEMO_TARGET_RUNNER} "$<TARGET_FILE:PictureDemoExportIcon>" ${PICTUREDEMO_ICON_SIZE} "${picturedemo_icon}"
    DEPENDS PictureDemoExportIcon
    COMMENT "Exporting MAINICON as ${PICTUREDEMO_ICON_SIZE}x${PICTUREDEMO_ICON_SIZE} PNG"
    VERBATIM)
add_custom_target(picturedemo_icon ALL DEPENDS "${picturedemo_icon}")

# The manual page and, where Debian looks for them, the copyright and the
# changelog. Debian wants the page and the changelog compressed with gzip -9n
# (no name or time stamp in the header, so that two builds give the same
# bytes).
set(picturedemo_docs "${PROJECT_BINARY_DIR}/packaging")
configure_file(packaging/PictureDemo.metainfo.xml "${picturedemo_docs}/PictureDemo.metainfo.xml" @ONLY)
configure_file(packaging/PictureDemo.1 "${picturedemo_docs}/PictureDemo.1" @ONLY)
configure_file(debian/changelog "${picturedemo_docs}/changelog" COPYONLY)
set(picturedemo_compressed)
foreach(file IN ITEMS PictureDemo.1 changelog)
    add_custom_command(OUTPUT "${picturedemo_docs}/${file}.gz"
        COMMAND gzip -9nf "${picturedemo_docs}/${file}" -c > "${picturedemo_docs}/${file}.gz"
        DEPENDS "${picturedemo_docs}/${file}"
        COMMENT "Compressing ${file}")
    list(APPEND picturedemo_compressed "${picturedemo_docs}/${file}.gz")
endforeach()
add_custom_target(picturedemo_docs ALL DEPENDS ${picturedemo_compressed})

install(TARGETS PictureDemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${picturedemo_docs}/PictureDemo.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
if(PICTUREDEMO_INSTALL_DOCS)
    install(FILES debian/copyright "${picturedemo_docs}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/picturedemo")
endif()
install(FILES packaging/PictureDemo.desktop
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${picturedemo_docs}/PictureDemo.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${picturedemo_icon}"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${PICTUREDEMO_ICON_SIZE}x${PICTUREDEMO_ICON_SIZE}/apps")
