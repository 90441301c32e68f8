/*
 * Turns N collected samples into one spectrum at a time. setOrder sizes every buffer and derives
 * the window table and the dB reference that the others rely on. transformSingleFrame windows a
 * frame into the transform, and writeLevels or peakLevelDb then read the bins it left.
 * keepNewestHalf keeps half of the frame, so consecutive frames overlap by half.
 */
#include "engine/SpectrumFrameBuilder.h"

#include "engine/DecibelVectors.h"

#include <cmath>

SpectrumFrameBuilder::SpectrumFrameBuilder (int initialOrder)
{
    setOrder (initialOrder);
}

void SpectrumFrameBuilder::setOrder (int newOrder)
{
    order = newOrder;
    frameLength = 1 << newOrder;
    // Any partly collected frame is dropped, because its length no longer matches the new order.
    fill = 0;

    // The transform is four times the frame: the windowed frame followed by 3N zeros.
    transform = std::make_unique<RealTransform> (newOrder + 2, frameLength);
    const juce::dsp::WindowingFunction<float> window ((size_t) frameLength,
                                                      juce::dsp::WindowingFunction<float>::hann,
                                                      true);
    coherentGain = windowCoherentGain (window, frameLength);

    // The window's own table, so that one pass copies the frame and windows it.
    windowTable.assign ((size_t) frameLength, 1.0f);
    window.multiplyWithWindowingTable (windowTable.data(), (size_t) frameLength);

    // The magnitude of a full-scale sine at a bin centre reads 0 dB.
    const auto reference = (float) frameLength * coherentGain * 0.5f;
    // For N = 1024 and a coherent gain of 1, the reference is 512, about 54.2 dB.
    referenceDb = (float) (20.0 * std::log10 ((double) reference));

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
    // A non-positive mean, or a length of 0, yields 1 so that the reference's log10 stays finite.
    return mean > 0.0 ? (float) mean : 1.0f;
}

void SpectrumFrameBuilder::transformSingleFrame (const float* frameStart)
{
    // The transform pads the frame with 3N zeros itself.
    juce::FloatVectorOperations::multiply (transform->input(), frameStart, windowTable.data(), frameLength);
    transform->perform();
}

float SpectrumFrameBuilder::levelDb (float power) const noexcept
{
    // The reference is subtracted, so a power of reference squared reads 0 dB. A zero power goes
    // straight to the floor and never reaches log10.
    return power > 0.0f ? std::max (floorDb, (float) (10.0 * std::log10 ((double) power)) - referenceDb)
                        : floorDb;
}

void SpectrumFrameBuilder::writeLevels (SpectrumFrame& target) const
{
    const auto levelCount = getLevelCount();

    if ((int) target.levels.size() != levelCount)
        target.levels.resize ((size_t) levelCount);

    DecibelVectors::levelsOfBins (transform->bins(), target.levels.data(), levelCount, referenceDb, floorDb);
    target.fftSize = getFftSize();
}

float SpectrumFrameBuilder::peakLevelDb() const
{
    const auto* bins = transform->bins();
    auto peakPower = 0.0f;

    // The bins interleave re and im. Since log10 is monotonic, the maximum power gives the maximum
    // level with a single log.
    for (int k = 0; k < getLevelCount(); ++k)
    {
        const auto re = bins[2 * k];
        const auto im = bins[2 * k + 1];
        peakPower = std::max (peakPower, re * re + im * im);
    }

    return levelDb (peakPower);
}

void SpectrumFrameBuilder::keepNewestHalf()
{
    const auto half = frameLength / 2;
    // For N = 1024 the newest 512 samples move to the front, so the next frame completes after 512
    // new samples.
    std::copy (frame.begin() + half, frame.end(), frame.begin());
    fill = half;
}
