# Sanitizer builds of everything, the framework's module sources included
# (they compile inside our targets). Use one build directory per sanitizer.
#
#   address  AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer too)
#   thread   ThreadSanitizer
#   fuzzer   address + undefined with libFuzzer's coverage (clang only);
#            adds the fuzz targets under tests/fuzz
set(TARWEN_SANITIZER "" CACHE STRING "Sanitizer build: address, thread, fuzzer or empty")
set_property(CACHE TARWEN_SANITIZER PROPERTY STRINGS "" address thread fuzzer)

if(TARWEN_SANITIZER STREQUAL "")
    return()
elseif(TARWEN_SANITIZER STREQUAL "address")
    set(tarwenSanitizerFlags -fsanitize=address,undefined)
elseif(TARWEN_SANITIZER STREQUAL "thread")
    set(tarwenSanitizerFlags -fsanitize=thread)
elseif(TARWEN_SANITIZER STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARWEN_SANITIZER=fuzzer needs clang (CC=clang CXX=clang++)")
    endif()
    set(tarwenSanitizerFlags -fsanitize=fuzzer-no-link,address,undefined)
else()
    message(FATAL_ERROR "Unknown TARWEN_SANITIZER '${TARWEN_SANITIZER}' (address, thread or fuzzer)")
endif()

# A finding must fail the test, not scroll past in its output.
add_compile_options(${tarwenSanitizerFlags} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
if(TARWEN_SANITIZER STREQUAL "fuzzer")
    # Reported and then judged by the suppressions that the fuzz test names:
    # the framework's number parser overflows an int on absurd exponents.
    add_compile_options(-fsanitize-recover=signed-integer-overflow)
endif()
add_link_options(${tarwenSanitizerFlags})

if(TARWEN_SANITIZER STREQUAL "address")
    # The framework opens the X11 libraries with dlopen and closes them before
    # the leak check, which then cannot tell their own allocations from ours:
    # linking them keeps them loaded.
    find_package(X11 REQUIRED)
    link_libraries(X11::X11 X11::Xext X11::Xcursor X11::Xinerama X11::Xrandr X11::Xrender)
endif()
