# cmake -DROOT=<work tree> -DSTAMP=<file> -P CheckLayering.cmake
# Fails when a file of engine/ or document/ includes the interface's folders, or when a file of the
# core libraries (all of them but the processor, which is the plug-in's) includes a GUI or plug-in
# module of JUCE. Touches STAMP when all is well.
file(GLOB lower_files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/document/*.h ${ROOT}/document/*.cpp)
set(core_files ${lower_files})
list(FILTER core_files EXCLUDE REGEX "/engine/QuelvistoProcessor[^/]*$")

set(include "^[ \t]*#[ \t]*include[ \t]*[<\"]")
set(faults)

function(forbid files pattern why)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "${include}${pattern}")

        foreach(line IN LISTS lines)
            file(RELATIVE_PATH name ${ROOT} ${file})
            list(APPEND faults "${name}: ${line} (${why})")
        endforeach()
    endforeach()

    set(faults ${faults} PARENT_SCOPE)
endfunction()

forbid("${lower_files}" "(display|widgets|editor|theme)/" "engine/ and document/ sit below the interface")
forbid("${core_files}" "juce_(gui_basics|gui_extra|audio_processors|audio_plugin_client|animation|opengl)/"
       "the core libraries use no GUI or plug-in module")

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layering:\n  ${text}")
endif()

file(TOUCH ${STAMP})
