#include "engine/QuelvistoProcessor.h"

#include <cstddef>
#include <cstdint>

// Arbitrary bytes as a host's stored state: loading them must neither crash nor hang, and the
// state written afterwards must load again.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    QuelvistoProcessor processor;
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    QuelvistoProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    return 0;
}
