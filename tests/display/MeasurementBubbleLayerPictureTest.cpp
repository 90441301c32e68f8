#include "GridAndRangePictures.h"
#include "MeasurementBubbleLayerTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GridAndRangePictures;

namespace
{
const juce::Colour red{ 0xffff3030 };

int brightest (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); }

class MeasurementBubbleLayerPictureTest : public testing::Test, protected BubbleLayerRig
{
protected:
    MeasurementBubbleLayerPictureTest()
    {
        addMeasurement (1234.5f, red);
        addMeasurement (120.0f, AnnotationModel::paletteColour (3));
        addMeasurement (999.96f, AnnotationModel::paletteColour (5), false);
        addMeasurement (8000.0f, AnnotationModel::paletteColour (7));
    }

    // Over a plain background, as the layer sits over the axis bar, for a person to look at.
    void writePictures (Theme::ThemeMode mode)
    {
        const auto name = juce::String ("measurement-bubbles-") + themeName (mode);
        const auto picture = render (layer, true);
        writePng (picture, name);
        const auto& bubble = layer.getBubbles()[0].bounds.toNearestInt();
        writeEnlargedPng (picture, bubble.expanded (6, 4).getIntersection (picture.getBounds()), 8, name + "-enlarged");
    }

    ScopedThemeArrangement themes;
};
} // namespace

TEST_F (MeasurementBubbleLayerPictureTest, BubblesInBothThemes)
{
    const auto& bubble = layer.getBubbles()[0].bounds; // 1234.5 Hz in red
    const auto left = (int) std::floor (bubble.getX());
    const auto top = bubble.getY();
    const auto tickColumn = (int) std::trunc (bubble.getCentreX());
    const auto lowerRow = (int) (top + 27.0f); // below the text, the gloss and the outline's bend

    for (const auto mode : bothThemes)
    {
        SCOPED_TRACE (themeName (mode));
        ScopedThemeArrangement::arrange (mode);
        writePictures (mode);
        const auto image = render (layer, false);

        // Far from every bubble and its shadow nothing is drawn.
        EXPECT_PIXEL (image, 2, 2, juce::Colour (0x00000000), 0);
        EXPECT_PIXEL (image, (int) ((bubble.getRight() + layer.getBubbles()[2].bounds.getX()) / 2.0f), 21, juce::Colour (0x00000000), 0);

        // The outline, in the measurement's colour, at the pill's left end.
        int outlineRedness = -255;

        for (int x = left - 1; x <= left + 2; ++x)
        {
            const auto c = image.getPixelAt (x, (int) bubble.getCentreY());
            outlineRedness = juce::jmax (outlineRedness, c.getRed() - c.getGreen());
        }

        EXPECT_GT (outlineRedness, 80);

        // The label: the lower halves of its digits, below the gloss, are the colour itself.
        bool labelPixelFound = false;

        for (int y = (int) top + 17; y < (int) top + 23; ++y)
            for (int x = left + 4; x < left + 73; ++x)
                labelPixelFound = labelPixelFound || nearColour (image.getPixelAt (x, y), red, 40);

        EXPECT_TRUE (labelPixelFound);

        // The centre tick stands out from the body beside it: darker in the light theme, a
        // touch greener in the dark one.
        const auto tick = image.getPixelAt (tickColumn, lowerRow);
        const auto beside = image.getPixelAt (tickColumn + 3, lowerRow);
        const auto body = image.getPixelAt (left + 14, lowerRow);

        if (mode == Theme::ThemeMode::dark)
        {
            EXPECT_GT (tick.getGreen(), beside.getGreen()) << tick.toString() << " " << beside.toString();
            EXPECT_GT (body.getAlpha(), 170) << body.toString(); // a nearly opaque dark body
            EXPECT_LT (brightest (body), 90) << body.toString();
        }
        else
        {
            EXPECT_LT (brightest (tick), brightest (beside)) << tick.toString() << " " << beside.toString();
            EXPECT_LT (body.getAlpha(), 140) << body.toString(); // a translucent light body
            EXPECT_GT (body.getAlpha(), 30) << body.toString();
        }
    }
}

TEST_F (MeasurementBubbleLayerPictureTest, NothingIsDrawnWhileTheLayersAreHidden)
{
    model.layersVisible = false;
    const auto image = render (layer, false);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// Items that share an id (possible from a stored state) are painted as the model finds that id:
// every bubble of it shows the first item's colour and text, and none shows while that one is
// hidden.
TEST (MeasurementBubbleLayerPicture, BubblesOfASharedIdShowTheFirstItemWithIt)
{
    const juce::Colour blue{ 0xff3050ff };
    const auto blueness = [] (juce::Colour c) { return c.getBlue() - c.getRed(); };

    for (const auto firstVisible : { true, false })
    {
        SCOPED_TRACE (firstVisible ? "first shown" : "first hidden");
        BubbleLayerRig rig;
        auto& first = rig.addMeasurement (1000.0f, red, firstVisible);
        rig.addMeasurement (8000.0f, blue).id = first.id;
        rig.model.notifyListeners();

        const auto& bubbles = rig.layer.getBubbles();
        ASSERT_EQ (bubbles.size(), firstVisible ? 2u : 1u);
        const auto second = bubbles.back().bounds.toNearestInt();
        const auto image = render (rig.layer, false);
        int visiblePixels = 0, bluePixels = 0;

        for (int y = second.getY(); y < second.getBottom(); ++y)
        {
            for (int x = second.getX(); x < second.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                visiblePixels += c.getAlpha() > 0 ? 1 : 0;
                bluePixels += c.getAlpha() > 40 && blueness (c) > 60 ? 1 : 0;
            }
        }

        EXPECT_EQ (bluePixels, 0);

        if (firstVisible)
            EXPECT_GT (visiblePixels, second.getWidth() * second.getHeight() / 2);
        else
            EXPECT_EQ (visiblePixels, 0);
    }
}

// A paint skips a bubble whose painted area misses its clip, so that area must hold all the
// bubble draws, at any subpixel place; and a bubble off the layer whose shadow reaches onto it
// is still drawn.
TEST (MeasurementBubbleLayerPicture, ABubbleDrawsOnlyWithinItsPaintedArea)
{
    const auto freqAtCentre = [] (const BubbleLayerRig& rig, float centreX) {
        return rig.range.minFreq * std::pow (rig.range.maxFreq / rig.range.minFreq, (centreX - 42.0f) / (float) BubbleLayerRig::plotWidthPx);
    };

    const struct
    {
        float centreX;
        bool reachesLayer;
    } cases[]{ { 442.0f, true }, { 442.3f, true }, { 442.5f, true }, { 442.77f, true }, { -39.2f, true }, { 923.4f, true }, { -200.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centreX);
        BubbleLayerRig rig;
        rig.addMeasurement (freqAtCentre (rig, c.centreX), red);
        const auto area = MeasurementBubbleLayer::paintedArea (rig.layer.getBubbles()[0].bounds);
        const auto image = render (rig.layer, false);
        int drawn = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt (x, y).getAlpha() == 0)
                    continue;

                ++drawn;
                ASSERT_TRUE (area.contains (x, y)) << x << ", " << y << " outside " << area.toString();
            }
        }

        EXPECT_EQ (drawn > 0, c.reachesLayer) << drawn;
    }
}
