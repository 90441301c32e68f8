// Writes the busy document (BusyDocument) as the plug-in's stored state, the bytes a host keeps in
// its project and hands back through IComponent::setState: the host's CPU bench loads it so.
//
//     QuelvistoBusyStateWriter path/to/busy-document.state

#include "BusyDocument.h"
#include "engine/QuelvistoProcessor.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: QuelvistoBusyStateWriter path/to/busy-document.state\n");
        return 64;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock state;
    {
        QuelvistoProcessor processor;
        BusyDocument::buildInto (processor);
        processor.getStateInformation (state);
    }

    if (! juce::File (juce::String (argv[1])).replaceWithData (state.getData(), state.getSize()))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    return 0;
}
