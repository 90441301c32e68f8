# JUCE 8.0.6 comes from outside the work tree: scripts/setup.sh unpacks it into the user's cache,
# or a user points QUELVISTO_JUCE_DIR at a checkout of their own.
set(QUELVISTO_JUCE_DIR "$ENV{HOME}/.cache/quelvisto/juce-8.0.6" CACHE PATH "JUCE 8.0.6 source tree")

if(NOT EXISTS "${QUELVISTO_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No JUCE tree at ${QUELVISTO_JUCE_DIR}: run scripts/setup.sh, "
                        "or pass -DQUELVISTO_JUCE_DIR=<your JUCE 8.0.6 checkout>")
endif()

# JUCE builds its helper program, juceaide, while it is configured, with the compilers that CC and
# CXX name (CMake sets them to this build's). The system's default compilers build it in every
# build folder, so that a folder built with another compiler (the fuzzing build's clang) takes it
# from the compiler cache instead of building it again.
find_program(QUELVISTO_HOST_CC NAMES cc gcc)
find_program(QUELVISTO_HOST_CXX NAMES c++ g++)

if(UNIX AND QUELVISTO_HOST_CC AND QUELVISTO_HOST_CXX)
    set(ENV{CC} ${QUELVISTO_HOST_CC})
    set(ENV{CXX} ${QUELVISTO_HOST_CXX})
endif()

add_subdirectory("${QUELVISTO_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Debian's JUCE tree links the system's zlib, libpng and libjpeg instead of bundled copies.
# FFTW's single-precision library backs juce::dsp::FFT; a static archive keeps the plug-in free
# of a runtime dependency where one is available.
add_library(quelvisto_system_libs INTERFACE)
find_library(QUELVISTO_FFTW3F_LIBRARY NAMES libfftw3f.a fftw3f libfftw3f-3)
find_path(QUELVISTO_FFTW3_INCLUDE fftw3.h)
if(QUELVISTO_FFTW3F_LIBRARY AND QUELVISTO_FFTW3_INCLUDE)
    set(QUELVISTO_USE_FFTW 1)
    target_link_libraries(quelvisto_system_libs INTERFACE ${QUELVISTO_FFTW3F_LIBRARY})
    target_include_directories(quelvisto_system_libs INTERFACE ${QUELVISTO_FFTW3_INCLUDE})
elseif(UNIX AND NOT APPLE)
    message(FATAL_ERROR "FFTW (single precision) not found: install libfftw3-dev")
else()
    # Elsewhere the build still works on JUCE's own, slower FFT.
    set(QUELVISTO_USE_FFTW 0)
    message(WARNING "FFTW not found: juce::dsp::FFT uses JUCE's fallback transform")
endif()
if(UNIX AND NOT APPLE)
    find_package(ZLIB REQUIRED)
    target_link_libraries(quelvisto_system_libs INTERFACE ZLIB::ZLIB m)
endif()

# JUCE's options for every target here that compiles JUCE's modules or includes their headers:
# the plug-in, its core libraries, the sanitizer tests and the host kit. Each module must be built
# with the same options as the code that uses it, so they are written in this one place.
add_library(quelvisto_juce_options INTERFACE)
target_compile_definitions(quelvisto_juce_options INTERFACE
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DSP_USE_STATIC_FFTW=${QUELVISTO_USE_FFTW}
    JUCE_DISPLAY_SPLASH_SCREEN=0)
target_link_libraries(quelvisto_juce_options INTERFACE juce::juce_recommended_warning_flags)

# The fuzzing build is checked, never shipped: it compiles at the sanitizers' usual level, in place
# of JUCE's recommended one, as everything compiles here a second time.
if(QUELVISTO_BUILD_FUZZ)
    target_compile_options(quelvisto_juce_options INTERFACE $<$<CONFIG:Release>:-O1>)
else()
    target_link_libraries(quelvisto_juce_options INTERFACE juce::juce_recommended_config_flags)
endif()

# JUCE's modules that the fuzzers and the sanitizer tests barely run compile without
# optimisation. Under the sanitizers their optimised compiles are the longest of all: juce_gui_basics
# alone takes about 190 s against 55 s, and the fuzzing build is the test command's longest path.
# The rendering, core and audio modules, where the runs spend their time, stay optimised.
if(QUELVISTO_BUILD_FUZZ)
    set_source_files_properties(
        ${QUELVISTO_JUCE_DIR}/modules/juce_gui_basics/juce_gui_basics.cpp
        ${QUELVISTO_JUCE_DIR}/modules/juce_gui_extra/juce_gui_extra.cpp
        ${QUELVISTO_JUCE_DIR}/modules/juce_graphics/juce_graphics_Harfbuzz.cpp
        ${QUELVISTO_JUCE_DIR}/modules/juce_audio_processors/juce_audio_processors.cpp
        ${QUELVISTO_JUCE_DIR}/modules/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
        ${QUELVISTO_JUCE_DIR}/modules/juce_dsp/juce_dsp.cpp
        PROPERTIES COMPILE_OPTIONS -O0)
endif()
