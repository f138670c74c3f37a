# Mends for faults of Debian's JUCE 7.0.5 that later framework releases fixed.
#
# Each cmake/juce-patches/<module>/*.patch applies (patch -p1) to a copy of
# that module, made at configure time in <build>/juce-modules; the system's
# files stay as Debian ships them. The other modules appear there as links to
# the system's, and every framework target is pointed at that folder, so no
# source file can reach an unpatched header of a patched module.

find_program(TARWEN_PATCH_PROGRAM patch)
if(NOT TARWEN_PATCH_PROGRAM)
    message(FATAL_ERROR "The framework's mends need the program 'patch' (scripts/setup.sh installs it)")
endif()

set(patchRoot "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
set(TARWEN_JUCE_MODULES_DIR "${PROJECT_BINARY_DIR}/juce-modules")

file(GLOB patchFiles "${patchRoot}/*/*.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patchFiles})

# The folder is made again when a patch or a patched system module changes.
set(stamp "${JUCE_MODULES_DIR}")
foreach(patchFile IN LISTS patchFiles)
    get_filename_component(patchedModuleDir "${patchFile}" DIRECTORY)
    get_filename_component(module "${patchedModuleDir}" NAME)
    file(SHA256 "${patchFile}" patchHash)
    file(TIMESTAMP "${JUCE_MODULES_DIR}/${module}/${module}.h" moduleTime UTC)
    string(APPEND stamp "\n${patchFile} ${patchHash} ${module} ${moduleTime}")
endforeach()

set(stampFile "${TARWEN_JUCE_MODULES_DIR}/.stamp")
if(EXISTS "${stampFile}")
    file(READ "${stampFile}" previousStamp)
endif()

if(NOT stamp STREQUAL previousStamp)
    file(REMOVE_RECURSE "${TARWEN_JUCE_MODULES_DIR}")
    file(MAKE_DIRECTORY "${TARWEN_JUCE_MODULES_DIR}")
    file(GLOB systemModules LIST_DIRECTORIES true "${JUCE_MODULES_DIR}/*")
    foreach(moduleDir IN LISTS systemModules)
        get_filename_component(module "${moduleDir}" NAME)
        file(GLOB modulePatches "${patchRoot}/${module}/*.patch")
        if(NOT modulePatches)
            file(CREATE_LINK "${moduleDir}" "${TARWEN_JUCE_MODULES_DIR}/${module}" SYMBOLIC)
            continue()
        endif()

        file(COPY "${moduleDir}" DESTINATION "${TARWEN_JUCE_MODULES_DIR}")
        foreach(patchFile IN LISTS modulePatches)
            execute_process(
                COMMAND "${TARWEN_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch --reject-file=- -i "${patchFile}"
                WORKING_DIRECTORY "${TARWEN_JUCE_MODULES_DIR}/${module}"
                RESULT_VARIABLE patchFailed
                OUTPUT_VARIABLE patchOutput
                ERROR_VARIABLE patchOutput)
            if(patchFailed)
                message(FATAL_ERROR "The framework mend ${patchFile} no longer applies to "
                    "${moduleDir}; the framework there is not the one it was made for:\n${patchOutput}")
            endif()
        endforeach()
    endforeach()
    file(WRITE "${stampFile}" "${stamp}")
endif()

# Every framework target defined so far (by find_package) reads its modules
# from the folder instead of the system's.
get_directory_property(frameworkTargets BUILDSYSTEM_TARGETS)
foreach(target IN LISTS frameworkTargets)
    foreach(property INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_DIRECTORIES
                     INTERFACE_JUCE_MODULE_PATH INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS)
        get_target_property(value ${target} ${property})
        if(value)
            string(REPLACE "${JUCE_MODULES_DIR}" "${TARWEN_JUCE_MODULES_DIR}" value "${value}")
            set_target_properties(${target} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endforeach()
