// Writes the busy document (BusyDocument) as the plug-in's stored state, the bytes a host keeps in
// its project and hands back through IComponent::setState: the host's CPU bench loads it so. With
// a snapshot count, the busy document with that many snapshots.
//
//     QuelvistoBusyStateWriter path/to/busy-document.state [snapshot count]

#include "BusyDocument.h"
#include "engine/QuelvistoProcessor.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const auto snapshots = argc == 3 ? std::atoi (argv[2]) : BusyDocument::snapshotCount;

    if ((argc != 2 && argc != 3) || snapshots < 0)
    {
        std::fprintf (stderr, "usage: QuelvistoBusyStateWriter path/to/busy-document.state [snapshot count]\n");
        return 64;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock state;
    {
        QuelvistoProcessor processor;
        BusyDocument::buildInto (processor, snapshots);
        processor.getStateInformation (state);
    }

    if (! juce::File (juce::String (argv[1])).replaceWithData (state.getData(), state.getSize()))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    return 0;
}
