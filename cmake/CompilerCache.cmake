# ccache keeps JUCE's module compiles across build folders and fresh clones. The base folder
# makes paths inside the work tree relative, so two clones share their cache entries. The
# launcher is one program, a script in the build folder, because JUCE hands the launcher on to
# the configure-time build of its helper program, juceaide, as a single word.
find_program(QUELVISTO_CCACHE ccache)
if(QUELVISTO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT WIN32)
    set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
    file(CONFIGURE OUTPUT ${launcher} @ONLY CONTENT [[
#!/bin/sh
CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@' CCACHE_NOHASHDIR=1 exec '@QUELVISTO_CCACHE@' "$@"
]])
    file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
