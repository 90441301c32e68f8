#include "display/BoundedDrawing.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <functional>

// The bounded fills must leave every pixel as JUCE's own calls under the whole clip leave it:
// a reach too short would cut a mitered spike, a rounded cap or a line's smoothed edge.
namespace
{
using Draw = std::function<void (juce::Graphics&)>;

juce::Image drawnAt (float scale, const Draw& draw)
{
    juce::Image image (juce::Image::RGB, 240, 160, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202428));
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setColour (juce::Colour (0xb300c9db));
    draw (g);
    return image;
}

// Turns of 30 degrees and more, whose mitered joints reach furthest beyond the points before
// JUCE bevels them.
juce::Path zigzag()
{
    juce::Path path;
    path.startNewSubPath (10.3f, 120.0f);

    for (int i = 1; i < 20; ++i)
        path.lineTo (10.3f + 10.1f * (float) i, i % 2 == 0 ? 120.2f : 83.1f);

    return path;
}

juce::Path polygon()
{
    juce::Path path;
    path.addTriangle (20.2f, 20.7f, 180.5f, 60.1f, 90.9f, 140.4f);
    return path;
}
} // namespace

TEST (BoundedDrawing, LeavesThePixelsOfTheUnboundedCalls)
{
    const juce::PathStrokeType mitered (1.5f);
    const juce::PathStrokeType rounded (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::Line<float> tick (30.4f, 80.5f, 150.6f, 80.5f);
    const juce::Line<float> slanted (12.0f, 150.2f, 200.7f, 9.9f);

    struct Case
    {
        const char* name;
        Draw bounded, unbounded;
    };

    const Case cases[]{
        { "mitered zigzag", [&] (auto& g) { BoundedDrawing::strokePath (g, zigzag(), mitered); }, [&] (auto& g) { g.strokePath (zigzag(), mitered); } },
        { "rounded zigzag", [&] (auto& g) { BoundedDrawing::strokePath (g, zigzag(), rounded); }, [&] (auto& g) { g.strokePath (zigzag(), rounded); } },
        { "polygon", [&] (auto& g) { BoundedDrawing::fillPath (g, polygon()); }, [&] (auto& g) { g.fillPath (polygon()); } },
        { "horizontal line", [&] (auto& g) { BoundedDrawing::drawLine (g, tick, 1.5f); }, [&] (auto& g) { g.drawLine (tick, 1.5f); } },
        { "slanted line", [&] (auto& g) { BoundedDrawing::drawLine (g, slanted, 3.0f); }, [&] (auto& g) { g.drawLine (slanted, 3.0f); } },
    };

    for (const auto scale : { 1.0f, 1.25f })
    {
        for (const auto& c : cases)
        {
            const auto expected = drawnAt (scale, c.unbounded);
            EXPECT_EQ (Pictures::differingPixels (drawnAt (scale, c.bounded), expected), 0) << c.name << " at scale " << scale;
            EXPECT_GT (Pictures::differingPixels (expected, drawnAt (scale, [] (auto&) {})), 100) << c.name << " draws something";
        }
    }
}
