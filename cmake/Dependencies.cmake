# Debian's JUCE 7.0.5 (package juce-modules-source).
find_package(JUCE 7.0.5 CONFIG REQUIRED)

if(TARWEN_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()

if(TARWEN_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
