# Cross-builds the 64-bit Windows module with Debian's mingw-w64 (posix threads).
#
# Libraries and headers come from the mingw root and from the prefix of the
# image libraries that scripts/setup-windows-deps.sh builds (pass it as
# TARWEN_WINDOWS_DEPS_PREFIX). Packages may also come from the host, because
# the framework's package config imports its native build tool (juceaide),
# which a cross build runs on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTriple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Try-compiles see the same deps prefix as the main project.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARWEN_WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})
if(TARWEN_WINDOWS_DEPS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TARWEN_WINDOWS_DEPS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian installs the framework's package config under the host's multiarch
# directory, which a cross build does not search by itself.
list(APPEND CMAKE_PREFIX_PATH /usr/lib/x86_64-linux-gnu/cmake)

# The module must need nothing beside Windows' own DLLs: the compiler's
# runtime, winpthread and the image libraries are linked in.
set(staticRuntime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${staticRuntime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${staticRuntime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${staticRuntime}")
