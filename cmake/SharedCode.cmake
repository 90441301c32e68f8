# A program that links a static library holding JUCE's modules (the plug-in's shared code that
# juce_add_plugin makes, or the host tests' kit) takes the library's include folders and
# definitions with it instead of compiling the modules once more; their sources stay inside the
# library.
function(quelvisto_link_juce_library target library)
    target_link_libraries(${target} PRIVATE ${library})
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()

# Executables that test or measure the plug-in.
function(quelvisto_use_shared_code target)
    quelvisto_link_juce_library(${target} Quelvisto)
endfunction()

# Under clang most of a source's compile is JUCE's headers (two thirds in the fuzzing build), so
# the shared code's own sources read them from one precompiled header; JUCE's module sources,
# which set up their own includes, do not. GCC 12 is left out: it drops JUCE's warning pragmas
# inside templates read from a precompiled header, and its header costs as much as it saves.
function(quelvisto_precompile_juce_headers target)
    if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "GNU"))
        return()
    endif()

    target_precompile_headers(${target} PRIVATE <juce_gui_basics/juce_gui_basics.h>)
    file(GLOB module_sources
        ${QUELVISTO_JUCE_DIR}/modules/*/*.cpp
        ${QUELVISTO_JUCE_DIR}/modules/*/*.c
        ${QUELVISTO_JUCE_DIR}/modules/*/*.mm)
    set_source_files_properties(${module_sources} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    if(QUELVISTO_PCH_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER ${QUELVISTO_PCH_LAUNCHER})
    endif()
endfunction()

# Nine tenths of a source's compile under GCC is JUCE's headers, so a target's own sources compile
# a few to a file (CMake's unity build); JUCE's module sources, each a whole module already, and
# sources named in ALONE compile on their own.
function(quelvisto_compile_in_batches target)
    cmake_parse_arguments(arg "" "" "ALONE" ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    file(GLOB module_sources
        ${QUELVISTO_JUCE_DIR}/modules/*/*.cpp
        ${QUELVISTO_JUCE_DIR}/modules/*/*.c
        ${QUELVISTO_JUCE_DIR}/modules/*/*.mm)
    set_source_files_properties(${module_sources} ${arg_ALONE} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
