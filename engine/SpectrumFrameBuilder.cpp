#include "engine/SpectrumFrameBuilder.h"

#include <algorithm>
#include <cmath>

SpectrumFrameBuilder::SpectrumFrameBuilder (int initialOrder)
{
    setOrder (initialOrder);
}

void SpectrumFrameBuilder::setOrder (int newOrder)
{
    order = newOrder;
    frameLength = 1 << newOrder;
    fill = 0;

    // The transform is four times the frame: the windowed frame followed by 3N zeros.
    fft = std::make_unique<juce::dsp::FFT> (newOrder + 2);
    window = std::make_unique<juce::dsp::WindowingFunction<float>> (
        (size_t) frameLength,
        juce::dsp::WindowingFunction<float>::hann,
        true);
    coherentGain = windowCoherentGain (*window, frameLength);

    transformBuffer.assign ((size_t) (2 * getFftSize()), 0.0f);
    frame.assign ((size_t) frameLength, 0.0f);
}

float SpectrumFrameBuilder::windowCoherentGain (const juce::dsp::WindowingFunction<float>& windowFunction,
                                                int length)
{
    std::vector<float> ones ((size_t) length, 1.0f);
    windowFunction.multiplyWithWindowingTable (ones.data(), (size_t) length);

    double sum = 0.0;
    for (auto value : ones)
        sum += value;

    const auto mean = length > 0 ? sum / length : 0.0;
    return mean > 0.0 ? (float) mean : 1.0f;
}

void SpectrumFrameBuilder::transformSingleFrame (const float* frameStart)
{
    std::copy (frameStart, frameStart + frameLength, transformBuffer.begin());
    window->multiplyWithWindowingTable (transformBuffer.data(), (size_t) frameLength);
    std::fill (transformBuffer.begin() + frameLength, transformBuffer.end(), 0.0f);

    fft->performFrequencyOnlyForwardTransform (transformBuffer.data(), false);
}

float SpectrumFrameBuilder::levelDb (float magnitude) const
{
    // The magnitude of a full-scale sine at a bin centre reads 0 dB.
    const auto reference = (float) frameLength * coherentGain * 0.5f;

    return magnitude > 0.0f ? std::max (floorDb, 20.0f * std::log10 (magnitude / reference))
                            : floorDb;
}

void SpectrumFrameBuilder::writeLevels (SpectrumFrame& target) const
{
    const auto levelCount = getLevelCount();

    if ((int) target.levels.size() != levelCount)
        target.levels.resize ((size_t) levelCount);

    for (int k = 0; k < levelCount; ++k)
        target.levels[(size_t) k] = levelDb (transformBuffer[(size_t) k]);

    target.fftSize = getFftSize();
}

float SpectrumFrameBuilder::peakLevelDb() const
{
    const auto first = transformBuffer.begin();
    return levelDb (*std::max_element (first, first + getLevelCount()));
}

void SpectrumFrameBuilder::keepNewestHalf()
{
    const auto half = frameLength / 2;
    std::copy (frame.begin() + half, frame.end(), frame.begin());
    fill = half;
}
