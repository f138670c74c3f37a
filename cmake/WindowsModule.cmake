# The 64-bit Windows module, cross-built from the same sources.
#
# In the cross build (toolchain cmake/toolchains/mingw-w64-x86_64.cmake) this
# links the image libraries and adds the Windows test host. In the Linux build,
# TARWEN_WINDOWS_MODULE drives that cross build in <build>/windows, whose
# TARWEN.vst3 bundle is the one a Windows user installs. It stays apart from
# the Linux bundle: Linux hosts walk every path ending in .vst3 and would try
# to load the Windows module too.

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # Debian's framework leaves libpng, libjpeg and zlib to the system; the
    # static ones keep the module free of DLLs beyond Windows' own.
    # Every target that compiles the graphics module links them.
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    add_library(tarwen_windows_image_libs INTERFACE)
    target_link_libraries(tarwen_windows_image_libs INTERFACE PNG::PNG JPEG::JPEG)
    target_link_libraries(TARWEN PUBLIC tarwen_windows_image_libs)

    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/windows" "${PROJECT_BINARY_DIR}/tests/windows")
    return()
endif()

option(TARWEN_WINDOWS_MODULE "Also cross-build the 64-bit Windows module (needs mingw-w64)" OFF)
if(NOT TARWEN_WINDOWS_MODULE)
    return()
endif()

find_program(TARWEN_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT TARWEN_MINGW_CXX)
    message(FATAL_ERROR "TARWEN_WINDOWS_MODULE needs x86_64-w64-mingw32-g++-posix (scripts/setup.sh installs it)")
endif()

include(ExternalProject)

set(TARWEN_WINDOWS_DEPS_DIR "${PROJECT_BINARY_DIR}/windows-deps" CACHE PATH
    "Where scripts/setup-windows-deps.sh builds the Windows image libraries")
set(windowsBuildDir "${PROJECT_BINARY_DIR}/windows")

# The script only checks its stamp once the libraries are there.
add_custom_target(tarwen_windows_deps
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/setup-windows-deps.sh" "${TARWEN_WINDOWS_DEPS_DIR}"
    COMMENT "Windows image libraries"
    VERBATIM)

# Same source tree, own build tree; always handed to the cross build's own
# dependency checks, so edits to the sources reach the Windows module too.
ExternalProject_Add(tarwen_windows
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${windowsBuildDir}"
    CMAKE_ARGS
        "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake"
        "-DTARWEN_WINDOWS_DEPS_PREFIX=${TARWEN_WINDOWS_DEPS_DIR}/prefix"
        "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
        -DTARWEN_BUILD_TESTS=OFF
        -DTARWEN_BUILD_BENCHMARKS=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    DEPENDS tarwen_windows_deps)

set(TARWEN_WINDOWS_BUNDLE "${windowsBuildDir}/TARWEN_artefacts/${CMAKE_BUILD_TYPE}/VST3/TARWEN.vst3")
set(TARWEN_WINDOWS_TEST_HOST "${windowsBuildDir}/tests/windows/windows_host_check.exe")
