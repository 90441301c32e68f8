#include "engine/QuelvistoProcessor.h"

// This target has no tests folder on its include path.
#include "../support/FuzzInput.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, declared as its driver declares them.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// JUCE is started once and never shut down: libFuzzer leaves through exit(), after the
// framework's own static objects may already be gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

// Arbitrary bytes as a host's stored state (see FuzzInput for the form): loading them must
// neither crash nor hang, and the state written afterwards must load again and be written again
// the same to the byte, as a project saved twice is.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto block = FuzzInput::toStateBlock (data, size);
    QuelvistoProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    QuelvistoProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    reloaded.getStateInformation (savedAgain);

    if (savedAgain != saved)
        __builtin_trap();

    return 0;
}
