# Executables that test or measure the plug-in link its shared-code library (the static library
# that juce_add_plugin makes) instead of compiling JUCE's modules once more. They take its include
# folders and definitions; the modules' sources stay inside the library.
function(quelvisto_use_shared_code target)
    target_link_libraries(${target} PRIVATE Quelvisto)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Quelvisto,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Quelvisto,COMPILE_DEFINITIONS>)
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
