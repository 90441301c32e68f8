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
