# The engine's arithmetic is defined bit for bit: keep IEEE semantics
# (no fast-math, no fused multiply-add contraction) for every target.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-ffp-contract=off -fno-fast-math)

option(TARWEN_BUILD_TESTS "Build the test programs" ON)
option(TARWEN_BUILD_BENCHMARKS "Build the benchmarks" OFF)

# Warnings for the project's own targets (JUCE's sources keep their own).
add_library(tarwen_warnings INTERFACE)
target_compile_options(tarwen_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
