#pragma once

#include "document/SpectrumLimits.h"
#include "engine/RealTransform.h"
#include "engine/SpectrumFrame.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <memory>
#include <vector>

// Collects mono samples into half-overlapping frames of N = 2^order samples and turns each full
// frame into a spectrum in dB: Hann window, zero padding to 4N, magnitude, floor -100 dB.
// Only the 2N + 1 bins from 0 Hz to half the sample rate are computed (a real signal's negative
// frequencies mirror them), and the levels come from the power in one vectorisable loop.
// Each instance is owned and called by one thread: an analyzer thread, or the message thread
// while it builds the reference curve. It allocates only in setOrder.
class SpectrumFrameBuilder
{
public:
    static constexpr float floorDb = SpectrumLimits::floorDb;

    explicit SpectrumFrameBuilder (int order);

    // Discards the samples collected so far and rebuilds the transform for the new order.
    void setOrder (int order);

    int getOrder() const noexcept { return order; }
    int getFrameLength() const noexcept { return frameLength; }
    int getFftSize() const noexcept { return 4 * frameLength; }
    int getLevelCount() const noexcept { return 2 * frameLength + 1; }

    // Feeds samples in order; onFrame() is called once for every completed frame, while
    // writeLevels() holds that frame's levels.
    template <typename OnFrame>
    void addSamples (const float* samples, int count, OnFrame&& onFrame)
    {
        while (count > 0)
        {
            const auto taken = std::min (count, samplesToNextFrame());
            std::copy (samples, samples + taken, frame.begin() + fill);
            fill += taken;
            samples += taken;
            count -= taken;

            if (fill == frameLength)
            {
                transformSingleFrame (frame.data());
                onFrame();
                keepNewestHalf();
            }
        }
    }

    // Samples still missing before the next frame is complete.
    int samplesToNextFrame() const noexcept { return frameLength - fill; }

    // Forgets the samples collected so far: the next frame holds N samples added after this.
    void discardCollected() noexcept { fill = 0; }

    // Transforms the N samples from frameStart on as one frame; addSamples() calls it for each
    // collected frame, and other callers may hand it any N samples without disturbing the
    // collection. writeLevels() and peakLevelDb() then describe that frame.
    void transformSingleFrame (const float* frameStart);

    // Writes the last transformed frame into target, resizing its levels only when needed.
    void writeLevels (SpectrumFrame& target) const;

    // The loudest of the last transformed frame's 2N + 1 levels.
    float peakLevelDb() const;

    // Mean of the window applied to N ones; 1 when that mean is not positive.
    static float windowCoherentGain (const juce::dsp::WindowingFunction<float>& window, int length);

private:
    float levelDb (float power) const noexcept;
    void keepNewestHalf();

    int order = 0;
    int frameLength = 0;
    int fill = 0;
    float coherentGain = 1.0f;
    float referenceDb = 0.0f;                 // power in dB of a full-scale sine at a bin centre
    std::unique_ptr<RealTransform> transform; // 4N points: the windowed frame and 3N zeros
    std::vector<float> windowTable;
    std::vector<float> frame;
};
