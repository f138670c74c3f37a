# Framework settings of the plug-in's shared code (the target TARWEN, which
# both the VST3 module and the tests link).
target_compile_definitions(TARWEN
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0)

target_include_directories(TARWEN PUBLIC "${PROJECT_SOURCE_DIR}")

# The framework's modules are compiled once, into the shared code; the VST3
# module and the tests link that archive instead of compiling them again.
target_link_libraries(TARWEN
    PUBLIC
        tarwen_engine
    PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_basics
        juce::juce_recommended_config_flags)

# What a test program needs to use the shared code: the archive with the
# framework's headers and settings.
add_library(tarwen_shared_code INTERFACE)
target_link_libraries(tarwen_shared_code INTERFACE TARWEN)
target_include_directories(tarwen_shared_code INTERFACE $<TARGET_PROPERTY:TARWEN,INCLUDE_DIRECTORIES>)
target_compile_definitions(tarwen_shared_code INTERFACE $<TARGET_PROPERTY:TARWEN,COMPILE_DEFINITIONS>)

# Adds the project's own sources to the shared code, with the project's warnings
# (the framework's module sources in the same target keep their own).
function(tarwen_plugin_sources)
    target_sources(TARWEN PRIVATE ${ARGN})
    get_target_property(warningFlags tarwen_warnings INTERFACE_COMPILE_OPTIONS)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${warningFlags}")
endfunction()
