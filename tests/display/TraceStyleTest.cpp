/*
 * Checks the trace colour styles and the snapshot opacity steps. fromColour derives stroke, fill
 * and faint fill from one colour at fixed alphas and leaves the style unfilled. retinted gives a
 * preset style in a new colour, keeping its filled flag. dimmed lowers every alpha of a style and
 * keeps its colour and flag.
 */
#include "display/SnapshotOpacity.h"
#include "display/TraceStyle.h"

#include <gtest/gtest.h>

TEST (TraceStyle, FromColourDimmedAndRetinted)
{
    const juce::Colour red (0xffff6b6b);
    const auto style = TraceStyle::fromColour (red);
    EXPECT_EQ (style.stroke, red.withAlpha (0.45f));
    EXPECT_EQ (style.fill, red.withAlpha (0.14f));
    EXPECT_EQ (style.fillFaint, red.withAlpha (0.02f));
    EXPECT_FALSE (style.filled);

    const auto bars = TraceStyle::retinted (TraceStyles::bandBarStyle, red);
    EXPECT_EQ (bars.stroke, juce::Colour (0x22ff6b6b));
    EXPECT_EQ (bars.fill, juce::Colour (0x22ff6b6b));
    EXPECT_EQ (bars.fillFaint, juce::Colour (0x05ff6b6b));
    EXPECT_TRUE (bars.filled);
    EXPECT_EQ (TraceStyle::retinted (TraceStyles::smoothedTraceStyle, red).stroke, juce::Colour (0xb3ff6b6b));
    EXPECT_EQ (TraceStyle::retinted (TraceStyles::peakTraceStyle, red).stroke, juce::Colour (0x33ff6b6b));

    const auto dim = TraceStyle::dimmed (bars);
    // Dimming multiplies each alpha by two thirds. The tolerance of one 8-bit step allows for the
    // alpha being rounded to a byte.
    EXPECT_NEAR (dim.stroke.getFloatAlpha(), bars.stroke.getFloatAlpha() * 2.0f / 3.0f, 1.0f / 255.0f);
    EXPECT_NEAR (dim.fillFaint.getFloatAlpha(), bars.fillFaint.getFloatAlpha() * 2.0f / 3.0f, 1.0f / 255.0f);
    EXPECT_EQ (dim.stroke.withAlpha (1.0f), red);
    EXPECT_TRUE (dim.filled);
}

TEST (SnapshotOpacity, StepsAndClamping)
{
    struct Case
    {
        int stored;
        float opacity;
        const char* label;
    };

    // Stored values past the last step clamp to it, so 9 gives the same step as 5. Negative values
    // clamp to the first, so -2 gives the same step as 0.
    for (const auto c : { Case{ 0, 0.9f, "100% - full" }, Case{ 1, 0.75f, "75%" }, Case{ 3, 0.25f, "25%" }, Case{ 5, 0.05f, "5% - very dim" }, Case{ 9, 0.05f, "5% - very dim" }, Case{ -2, 0.9f, "100% - full" } })
    {
        EXPECT_EQ (SnapshotOpacity::stepFor (c.stored).opacity, c.opacity) << c.stored;
        EXPECT_STREQ (SnapshotOpacity::stepFor (c.stored).label, c.label);
    }

    EXPECT_STREQ (SnapshotOpacity::snapshotOpacitySteps[4].shortLabel, "10");
}
