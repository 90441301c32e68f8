# ccache keeps JUCE's module compiles across build folders and fresh clones. The base folder
# makes paths inside the work tree relative, so two clones share their cache entries. The
# launcher is one program, a script in the build folder, because JUCE hands the launcher on to
# the configure-time build of its helper program, juceaide, as a single word. Compiles that read
# a precompiled header take a second one: ccache serves them only when told to leave aside what
# it cannot check in them (the header's macros, and its file's fresh time stamp).
find_program(QUELVISTO_CCACHE ccache)
if(QUELVISTO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT WIN32)
    function(quelvisto_write_launcher path settings)
        file(CONFIGURE OUTPUT ${path} @ONLY CONTENT [[
#!/bin/sh
CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@' CCACHE_NOHASHDIR=1 @settings@ exec '@QUELVISTO_CCACHE@' "$@"
]])
        file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endfunction()

    set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
    quelvisto_write_launcher(${launcher} "")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})

    set(QUELVISTO_PCH_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launcher-pch)
    quelvisto_write_launcher(${QUELVISTO_PCH_LAUNCHER}
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
endif()
