# ccache keeps JUCE's module compiles across build folders and fresh clones. The base folder
# makes paths inside the work tree relative, so two clones share their cache entries.
find_program(QUELVISTO_CCACHE ccache)
if(QUELVISTO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT WIN32)
    set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QUELVISTO_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
