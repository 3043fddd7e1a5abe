# Installs the program as a desktop program on Linux (menu entry, icon in the
# hicolor theme, AppStream data, a launcher that picks the working folder, the
# documentation a Debian package carries) and describes the Debian package
# CPack makes of it. Everything is named by the application's identifier.
include(GNUInstallDirs)
find_package(Qt6 REQUIRED COMPONENTS Gui)

set(pricelist_app_id com.doded.Pricelist)
set(pricelist_program vorir-ivode-vadu)
set(pricelist_linux_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
set(pricelist_linux_out ${PROJECT_BINARY_DIR}/packaging/linux)
set(pricelist_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${pricelist_program})
# Directories are made 0755 whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The icon theme's sizes, scaled at build time from the 512 x 512 artwork.
add_executable(scale_icon ${pricelist_linux_dir}/scale_icon.cpp)
target_link_libraries(scale_icon PRIVATE Qt6::Gui)
set(pricelist_icon_sizes 16 22 24 32 48 64 128 256)
set(pricelist_icons)
foreach(size IN LISTS pricelist_icon_sizes)
    set(icon ${pricelist_linux_out}/icons/${size}x${size}/${pricelist_app_id}.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pricelist_linux_out}/icons/${size}x${size}
        COMMAND scale_icon ${PRICELIST_ICON_FILE} ${size} ${icon}
        DEPENDS scale_icon ${PRICELIST_ICON_FILE}
        COMMENT "Scaling the icon to ${size} x ${size}"
        VERBATIM)
    list(APPEND pricelist_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PRICELIST_ICON_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps
    RENAME ${pricelist_app_id}.png)

# The launcher finds the program relative to itself, so a staged install works too.
set(pricelist_launcher_dir ${CMAKE_INSTALL_LIBEXECDIR}/${pricelist_program})
file(RELATIVE_PATH PRICELIST_LAUNCHER_TO_PROGRAM
    ${CMAKE_INSTALL_PREFIX}/${pricelist_launcher_dir}
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${pricelist_program})
configure_file(${pricelist_linux_dir}/launcher.sh.in ${pricelist_linux_out}/launcher @ONLY)
install(PROGRAMS ${pricelist_linux_out}/launcher DESTINATION ${pricelist_launcher_dir})

# The menu entry runs the launcher by its full path: it is not on PATH.
set(PRICELIST_LAUNCHER ${CMAKE_INSTALL_FULL_LIBEXECDIR}/${pricelist_program}/launcher)
configure_file(${pricelist_linux_dir}/${pricelist_app_id}.desktop.in
    ${pricelist_linux_out}/${pricelist_app_id}.desktop @ONLY)
install(FILES ${pricelist_linux_out}/${pricelist_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pricelist_linux_dir}/${pricelist_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed as Debian wants them: at the
# highest level and without a name or time stamp, so that builds are identical.
find_program(PRICELIST_GZIP gzip REQUIRED)
configure_file(${pricelist_linux_dir}/changelog.in ${pricelist_linux_out}/changelog @ONLY)
set(pricelist_compressed)
foreach(source IN ITEMS ${pricelist_linux_dir}/${pricelist_program}.1 ${pricelist_linux_out}/changelog)
    get_filename_component(name ${source} NAME)
    set(compressed ${pricelist_linux_out}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${PRICELIST_GZIP} -9 -n -c ${source} > ${compressed}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    list(APPEND pricelist_compressed ${compressed})
endforeach()
install(FILES ${pricelist_linux_out}/${pricelist_program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pricelist_linux_out}/changelog.gz ${pricelist_linux_dir}/copyright DESTINATION ${pricelist_doc_dir})

add_custom_target(pricelist_linux_data ALL DEPENDS ${pricelist_icons} ${pricelist_compressed})

# The Debian package. Its files go where this build installs them: configure
# with -DCMAKE_INSTALL_PREFIX=/usr for a package (tools/package-deb.sh does).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${pricelist_program})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Doded Dadedi")
set(CPACK_PACKAGE_CONTACT "Amani Wanjiru <hello@zuduvadozur.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "price lists for shops")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zuduvadozur.example/")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small desktop program for a shop or small business. The shop keeper keeps
the business's details and a list of items with prices in one file, edits
them in a window and prints an A4 price list as a PDF file.

Started from the menu it keeps its file and the price list in the folder
Price List in the user's documents folder.")
# The libraries come from what the program links (dpkg-shlibdeps); Qt's
# translations give its dialogs the user's language, and xdg-user-dirs names
# the documents folder in the user's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
