# Cross build for Windows x86-64 with MinGW-w64 and the project's Windows SDK
# (Qt, SQLite, the image libraries and GoogleTest built for Windows). The SDK
# folder comes from -DPRICELIST_WINDOWS_SDK=... or the environment variable of
# the same name; tools/windows/sdk.sh unpacks it and prints the folder.
if(NOT PRICELIST_WINDOWS_SDK)
    set(PRICELIST_WINDOWS_SDK "$ENV{PRICELIST_WINDOWS_SDK}")
endif()
if(NOT EXISTS "${PRICELIST_WINDOWS_SDK}/toolchain.cmake")
    message(FATAL_ERROR "No Windows SDK at '${PRICELIST_WINDOWS_SDK}': set PRICELIST_WINDOWS_SDK "
                        "to the unpacked pricelist-windows-sdk folder (tools/windows/sdk.sh unpacks it)")
endif()
# Kept in the cache for later runs of CMake; try_compile projects read this
# file again without the cache, so the environment hands the folder on.
set(PRICELIST_WINDOWS_SDK "${PRICELIST_WINDOWS_SDK}" CACHE PATH "The unpacked Windows SDK folder")
set(ENV{PRICELIST_WINDOWS_SDK} "${PRICELIST_WINDOWS_SDK}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PRICELIST_WINDOWS_SDK)

include("${PRICELIST_WINDOWS_SDK}/toolchain.cmake")

# Moc, rcc, uic and lrelease run on this machine: Debian's Qt tools.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt for the build tools")

# pkg-config must see the SDK's libraries only, never the host's own
# (a host libdeflate would otherwise be linked into a Windows program).
set(ENV{PKG_CONFIG_PATH} "")

# The SDK carries libdeflate without a pkg-config file: describe it, so the
# PDF writer compresses with it on Windows as it does on Linux. Written once,
# into the project's build folder (try_compile reads this file again from its
# own scratch folders, in the same process).
if(NOT DEFINED ENV{PRICELIST_WINDOWS_PKGCONFIG})
    set(ENV{PRICELIST_WINDOWS_PKGCONFIG} "${CMAKE_BINARY_DIR}/windows-pkgconfig")
    file(WRITE "$ENV{PRICELIST_WINDOWS_PKGCONFIG}/libdeflate.pc"
        "Name: libdeflate\nDescription: libdeflate (static, from the Windows SDK)\nVersion: 1.14\n"
        "Libs: -L${PRICELIST_WINDOWS_SDK}/lib -ldeflate\nCflags: -I${PRICELIST_WINDOWS_SDK}/include\n")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${PRICELIST_WINDOWS_SDK}/lib/pkgconfig:$ENV{PRICELIST_WINDOWS_PKGCONFIG}")
