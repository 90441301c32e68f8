#include "engine/SpectrumFrame.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

std::size_t SpectrumFrame::loudestBin() const noexcept
{
    // A reader looks for the peak of every frame it takes (up to 131073 levels): the maximum of
    // each run of bins is a vector search, and only the run that holds the peak is searched bin
    // by bin. A later run counts only when strictly louder, so the first peak wins.
    constexpr std::size_t runLength = 512;
    const auto count = levels.size();
    std::size_t loudestRun = 0;
    auto loudest = 0.0f;

    for (std::size_t start = 0; start < count; start += runLength)
    {
        const auto runMaximum = juce::FloatVectorOperations::findMaximum (levels.data() + start, (int) std::min (runLength, count - start));

        if (start == 0 || runMaximum > loudest)
        {
            loudest = runMaximum;
            loudestRun = start;
        }
    }

    const auto first = levels.begin() + (std::ptrdiff_t) loudestRun;
    return loudestRun + (std::size_t) std::distance (first, std::find (first, levels.end(), loudest));
}
