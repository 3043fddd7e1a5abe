# The Windows release: the program with everything it needs beside it (Qt's
# DLLs and plugins, the MinGW runtime, zlib, Qt's catalogues, the licences of
# what is shipped), packed by CPack as a portable .zip and an NSIS installer.
# tools/windows/package.sh builds both into dist/.

# Windows finds DLLs beside the program and Qt finds its plugins in folders
# beside it: everything sits at the top of the install tree.
set(CMAKE_INSTALL_BINDIR .)
# Installing needs the program only, not every test built first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The rest needs the program's target and the application's language list:
# it runs once the whole project has been read.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL pricelist_windows_packaging)

# A file the cross compiler's runtime provides (a DLL of the MinGW runtime or
# of zlib), found where the compiler itself finds it.
function(pricelist_mingw_runtime_file variable name)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        find_file(path ${name} PATHS ${CMAKE_FIND_ROOT_PATH} PATH_SUFFIXES bin lib NO_DEFAULT_PATH)
    endif()
    if(NOT path)
        message(FATAL_ERROR "${name} not found for the Windows package")
    endif()
    set(${variable} ${path} PARENT_SCOPE)
endfunction()

# Installs DLLs without their symbol tables (Debian's MinGW runtime carries
# them: libstdc++-6.dll shrinks from 23 MB to 2 MB). The stripped copies are
# made once, when CMake runs.
function(pricelist_install_stripped)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION" "")
    set(stripped ${CMAKE_BINARY_DIR}/windows-stripped/${arg_DESTINATION})
    foreach(dll IN LISTS arg_UNPARSED_ARGUMENTS)
        get_filename_component(name ${dll} NAME)
        if(NOT EXISTS ${stripped}/${name} OR ${dll} IS_NEWER_THAN ${stripped}/${name})
            file(MAKE_DIRECTORY ${stripped})
            execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped}/${name} ${dll}
                COMMAND_ERROR_IS_FATAL ANY)
        endif()
        install(FILES ${stripped}/${name} DESTINATION ${arg_DESTINATION})
    endforeach()
endfunction()

function(pricelist_windows_packaging)
    find_package(Qt6 REQUIRED COMPONENTS Core)
    get_target_property(qtCoreDll Qt6::Core IMPORTED_LOCATION_RELEASE)
    get_filename_component(qtBin ${qtCoreDll} DIRECTORY)
    get_filename_component(qtRoot ${qtBin} DIRECTORY)

    pricelist_install_stripped(${qtBin}/Qt6Core.dll ${qtBin}/Qt6Gui.dll ${qtBin}/Qt6Widgets.dll
        DESTINATION ${CMAKE_INSTALL_BINDIR})
    pricelist_install_stripped(${qtRoot}/plugins/platforms/qwindows.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
    pricelist_install_stripped(${qtRoot}/plugins/styles/qwindowsvistastyle.dll
        DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)

    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
            pricelist_mingw_runtime_file(path ${dll})
            pricelist_install_stripped(${path} DESTINATION ${CMAKE_INSTALL_BINDIR})
        endforeach()
    endif()

    # Qt's own catalogues for the languages the program speaks (our few words
    # are inside the program); Qt has none for some of them.
    get_directory_property(languages DIRECTORY ${PROJECT_SOURCE_DIR}/src/app DEFINITION dialog_languages)
    foreach(language en ${languages})
        if(EXISTS ${qtRoot}/translations/qtbase_${language}.qm)
            install(FILES ${qtRoot}/translations/qtbase_${language}.qm
                DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
        endif()
    endforeach()

    pricelist_windows_licences()
    pricelist_windows_cpack()
endfunction()

# The licences of what is shipped, from Debian's copyright files of the same
# sources (the SDK is built from Debian's source packages). Qt's file also
# covers the code Qt carries inside its DLLs (HarfBuzz, FreeType, libpng,
# PCRE2, double-conversion, md4c); HarfBuzz's own notice is added as well,
# for the copy the program itself links.
function(pricelist_windows_licences)
    set(notices
        "Qt=libqt6core6"
        "MinGW-w64-runtime-GCC=gcc-mingw-w64-base"
        "MinGW-w64-runtime-winpthreads=mingw-w64-common"
        "SQLite=libsqlite3-0"
        "libjpeg-turbo=libjpeg62-turbo"
        "giflib=libgif7"
        "libdeflate=libdeflate0"
        "zlib=libz-mingw-w64"
        "HarfBuzz=libharfbuzz0b"
        "FriBidi=libfribidi0")
    foreach(notice IN LISTS notices)
        string(REPLACE "=" ";" parts ${notice})
        list(GET parts 0 name)
        list(GET parts 1 package)
        set(copyright /usr/share/doc/${package}/copyright)
        if(NOT EXISTS ${copyright})
            message(FATAL_ERROR "${copyright} missing: tools/install-deps.sh --tests installs it")
        endif()
        install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME ${name}.txt)
    endforeach()
    # Qt is shipped under the LGPL 3, the GCC runtime under the GPL 3 with its
    # runtime library exception (both in the notices above).
    install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME LGPL-3.txt)
    install(FILES /usr/share/common-licenses/GPL-3 DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME GPL-3.txt)
    # The fonts embedded in the program for text outside Windows-1252.
    set(fonts ${PROJECT_SOURCE_DIR}/src/core/pdf/text/fonts)
    install(FILES ${fonts}/LICENSE-OFL-1.1.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME Noto-fonts-OFL-1.1.txt)
    install(FILES ${fonts}/LICENSE-Apache-2.0.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME DroidSansFallback-Apache-2.0.txt)
    install(FILES ${fonts}/LICENSE-OFL-1.1-Hangul-Sans.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME HangulSans-OFL-1.1.txt)
endfunction()

function(pricelist_windows_cpack)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_NAME vorir-ivode-vadu)
    set(CPACK_PACKAGE_VENDOR vorir-ivode-vadu)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Business details, items and prices; an A4 price list as a PDF")
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_FILE_NAME vorir-ivode-vadu-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY vorir-ivode-vadu)
    set(CPACK_PACKAGE_EXECUTABLES "")
    set(CPACK_STRIP_FILES ON)
    # The NSIS snippets below carry quotes: CPack must write them as they are.
    set(CPACK_VERBATIM_VARIABLES ON)

    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_PACKAGE_NAME vorir-ivode-vadu)
    set(CPACK_NSIS_DISPLAY_NAME vorir-ivode-vadu)
    set(CPACK_NSIS_INSTALLED_ICON_NAME vorir-ivode-vadu.exe)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    # A 64-bit installer for a 64-bit program: Windows on x86-64 needs no
    # 32-bit layer to run it (and Wine here has none).
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    # The shortcut starts the program in a folder of the user's own, where it
    # keeps pricelist.db and Pricelist.pdf (never in Program Files).
    set(CPACK_NSIS_CREATE_ICONS_EXTRA "!include \"${PROJECT_SOURCE_DIR}/packaging/windows/create_shortcut.nsh\"")
    set(CPACK_NSIS_DELETE_ICONS_EXTRA "!include \"${PROJECT_SOURCE_DIR}/packaging/windows/delete_shortcut.nsh\"")
    include(CPack)
endfunction()
