# Tests of the Windows cross build run under Wine: CTest, and GoogleTest's
# test discovery after each build, start every Windows program through
# tools/windows/wine-run.sh with a Wine prefix inside the build folder, so
# nothing is written to the home folder and a fresh build starts clean.
set(PRICELIST_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix for the Windows tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env "WINEPREFIX=${PRICELIST_WINE_PREFIX}" "PRICELIST_WINDOWS_SDK=${PRICELIST_WINDOWS_SDK}"
    "${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh")
