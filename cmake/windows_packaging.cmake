# The Windows release: the program and its launcher with everything they need
# beside them (Qt's DLLs and plugins, FriBidi, the MinGW runtime, zlib, Qt's
# catalogues, the program's terms and the licences of what is shipped). CPack
# packs it as a portable .zip; packaging/windows/installer.nsi makes the
# installer from the same tree. tools/windows/package.sh builds both into dist/.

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

    # FriBidi is linked as a DLL, beside the program, that users may replace
    # (its licence, the LGPL 2.1, asks for that).
    get_directory_property(fribidiPrefix DIRECTORY ${PROJECT_SOURCE_DIR}/src/core DEFINITION FRIBIDI_PREFIX)
    find_file(fribidiDll libfribidi-0.dll PATHS ${fribidiPrefix}/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT fribidiDll)
        message(FATAL_ERROR "libfribidi-0.dll not found in ${fribidiPrefix}/bin for the Windows package")
    endif()
    pricelist_install_stripped(${fribidiDll} DESTINATION ${CMAKE_INSTALL_BINDIR})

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

    pricelist_windows_terms()
    pricelist_windows_licences()
    pricelist_windows_cpack()
endfunction()

# The program's own terms, from the one place they are written: the Debian
# package's copyright file (its "Copyright:" line and its licence's text).
# The installer's licence page shows the same file.
function(pricelist_windows_terms)
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/linux/copyright lines)
    set(terms "")
    set(inLicence OFF)
    foreach(line IN LISTS lines)
        if(line MATCHES "^Copyright: (.*)$")
            string(APPEND terms "Price List (vorir-ivode-vadu)\r\nCopyright ${CMAKE_MATCH_1}\r\n\r\n")
        elseif(line MATCHES "^License: ")
            set(inLicence ON)
        elseif(inLicence AND line MATCHES "^ (.*)$")
            string(APPEND terms "${CMAKE_MATCH_1}\r\n")
        else()
            set(inLicence OFF)
        endif()
    endforeach()
    if(NOT terms MATCHES "All rights reserved")
        message(FATAL_ERROR "no licence text found in packaging/linux/copyright")
    endif()
    string(APPEND terms "\r\nPrice List comes with free software, each part under its own licence: "
        "see licenses\\README.txt beside the program.\r\n")
    file(WRITE ${CMAKE_BINARY_DIR}/windows-terms/LICENSE.txt "${terms}")
    install(FILES ${CMAKE_BINARY_DIR}/windows-terms/LICENSE.txt DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The licences of what is shipped, from Debian's copyright files of the same
# sources (the SDK is built from Debian's source packages). Qt's file also
# covers the code Qt carries inside its DLLs (HarfBuzz, FreeType, libpng,
# PCRE2, double-conversion, md4c); HarfBuzz's own notice is added as well,
# for the copy the program itself links. The licence texts those files name
# by their Debian paths ship beside them, with a README that says so and
# where the sources of the LGPL parts are.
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
    set(sources "")
    set(texts "")
    foreach(notice IN LISTS notices)
        string(REPLACE "=" ";" parts ${notice})
        list(GET parts 0 name)
        list(GET parts 1 package)
        set(copyright /usr/share/doc/${package}/copyright)
        if(NOT EXISTS ${copyright})
            message(FATAL_ERROR "${copyright} missing: tools/install-deps.sh --tests installs it")
        endif()
        install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME ${name}.txt)
        file(STRINGS ${copyright} named REGEX "/usr/share/common-licenses/")
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" paths "${named}")
        list(APPEND texts ${paths})
        execute_process(COMMAND dpkg-query -W -f=\${source:Package}\ \${source:Version} ${package}
            OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot tell the Debian source of ${package}")
        endif()
        string(APPEND sources "  ${name}: Debian source package ${source}\r\n")
    endforeach()
    list(REMOVE_DUPLICATES texts)
    list(SORT texts)
    set(textNames "")
    foreach(path IN LISTS texts)
        get_filename_component(name ${path} NAME)
        # Debian's GPL and LGPL are links to the latest versions.
        file(REAL_PATH ${path} real)
        install(FILES ${real} DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/common-licenses RENAME ${name}.txt)
        string(APPEND textNames " ${name}")
    endforeach()
    # The fonts embedded in the program for text outside Windows-1252.
    set(fonts ${PROJECT_SOURCE_DIR}/src/core/pdf/text/fonts)
    install(FILES ${fonts}/LICENSE-OFL-1.1.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME Noto-fonts-OFL-1.1.txt)
    install(FILES ${fonts}/LICENSE-Apache-2.0.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME DroidSansFallback-Apache-2.0.txt)
    install(FILES ${fonts}/LICENSE-OFL-1.1-Hangul-Sans.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
        RENAME HangulSans-OFL-1.1.txt)
    # How the DLLs were built from those sources.
    find_file(sdkScript build.sh PATHS ${CMAKE_FIND_ROOT_PATH} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(sdkScript)
        install(PROGRAMS ${sdkScript} DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME build-windows-libraries.sh)
    endif()

    set(readme "The licences of the free software shipped with Price List\r\n\r\n")
    string(APPEND readme
        "Each <name>.txt in this folder is the copyright notice of one part shipped with the program. "
        "Where a notice names a licence as /usr/share/common-licenses/<licence> (the place Debian keeps "
        "them), its text is common-licenses\\<licence>.txt here:${textNames}.\r\n\r\n"
        "Qt (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins) is used under the GNU LGPL version 3, "
        "FriBidi (libfribidi-0.dll) under the GNU LGPL version 2.1, the MinGW-w64 runtime "
        "(libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) under the GPL version 3 with the GCC "
        "Runtime Library Exception and its own permissive terms. You may replace these DLLs with your own "
        "builds of the same versions.\r\n\r\n"
        "Their source code is that of these Debian 12 source packages, from the Debian archive "
        "(https://deb.debian.org/debian, and every past version at https://snapshot.debian.org):\r\n"
        "${sources}\r\n"
        "build-windows-libraries.sh is the script that built the Windows DLLs and libraries from those "
        "source packages with Debian's MinGW-w64 compilers.\r\n")
    file(WRITE ${CMAKE_BINARY_DIR}/windows-licences/README.txt "${readme}")
    install(FILES ${CMAKE_BINARY_DIR}/windows-licences/README.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
endfunction()

function(pricelist_windows_cpack)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME vorir-ivode-vadu)
    set(CPACK_PACKAGE_VENDOR "Doded Dadedi")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Business details, items and prices; an A4 price list as a PDF")
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_FILE_NAME vorir-ivode-vadu-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
endfunction()
