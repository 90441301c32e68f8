# The models and the analyzer are plain C++ on JUCE's GUI-free modules, in two object libraries:
#   QuelvistoAnalyzer  engine/'s analyzer (RealTransform, WakeSignal, DecibelVectors,
#                      SpectrumFrameBuilder, SpectrumAnalyzer) on juce_dsp
#   QuelvistoCore      document/ and engine/StateBlock on juce_graphics (colours and points),
#                      above the analyzer (the reference sweep builds frames with it)
# The plug-in's shared code links both; the ThreadSanitizer test builds the analyzer once more
# with the sanitizer.
#
# JUCE's modules add their sources to every target that links them, and one binary must hold each
# module once. So the core compiles none of them: it takes the modules' include folders and
# definitions only, and names the modules in its link interface, so that the target that links it
# (the plug-in's shared code, which compiles all of JUCE's modules anyway, or a test program)
# compiles them. Object libraries rather than archives put the core's objects into that target,
# beside the modules' objects, whatever order the linker reads archives in.
function(quelvisto_add_core_library target)
    cmake_parse_arguments(arg "" "" "SOURCES;JUCE_MODULES;LINK" ${ARGN})
    add_library(${target} OBJECT ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})

    foreach(module IN LISTS arg_JUCE_MODULES)
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
        target_link_libraries(${target} INTERFACE juce::${module})
    endforeach()

    # Linked privately or publicly, a library would bring its modules' sources in here.
    target_link_libraries(${target} PUBLIC quelvisto_juce_options ${arg_LINK})
endfunction()

# The layering, checked by a build step that reruns whenever a file of engine/ or document/
# changes (cmake/CheckLayering.cmake); the core libraries wait for it.
function(quelvisto_check_core_layering)
    file(GLOB files CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
        ${PROJECT_SOURCE_DIR}/document/*.h ${PROJECT_SOURCE_DIR}/document/*.cpp)
    set(stamp ${CMAKE_BINARY_DIR}/layering-checked.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
        DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
        COMMENT "Checking that engine/ and document/ include no interface code"
        VERBATIM)
    add_custom_target(QuelvistoLayeringCheck DEPENDS ${stamp})

    foreach(target IN LISTS ARGN)
        add_dependencies(${target} QuelvistoLayeringCheck)
    endforeach()
endfunction()
