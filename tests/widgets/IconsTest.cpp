/*
 * Checks the Icons module from its text builders to its rendered pixels: colour text, circle path
 * data, SVG templates and layered alpha are compared as exact strings, and then every icon is
 * made, measured and drawn. The helpers drawIcon, probe and alphaAt work together: drawIcon
 * renders an icon into a transparent square, probe maps a view-box point to a pixel of the default
 * 48 px square, and alphaAt reads how much of that pixel the art covers. Pixel tests use alpha
 * only, so the tint never changes whether a probe counts as filled.
 */
#include "WidgetTestSupport.h"

#include "widgets/Icons.h"

#include <gtest/gtest.h>

namespace
{
using WidgetTestSupport::writePng;

// Side of the default test square. A 24-unit view box gives 2 px per unit and a 1200-unit box
// gives 0.04 px per unit, so pixel (24, 24) is the centre of either.
constexpr int probeSize = 48;

// The icon drawn into a transparent square, fitted by its view box.
juce::Image drawIcon (const Icons::IconFunction& make, juce::Colour colour, int size = probeSize, float opacity = 1.0f)
{
    // The last argument clears the image, so any alpha read later comes from the art alone.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    // A null drawable leaves the square blank, so the pixel tests then fail instead of crashing.
    if (const auto drawable = make (colour))
        Icons::drawFitted (g, *drawable, image.getBounds().toFloat(), opacity);

    return image;
}

// Pixel (x, y) of a square of probeSize holding view-box point (u, v) of a box of the given size.
juce::Point<int> probe (float u, float v, float box)
{
    // The cast truncates toward zero. For example, (12, 8) in a box of 24 gives (24, 16), and
    // (400, 600) in a box of 1200 gives (16, 24).
    return { (int) (u / box * probeSize), (int) (v / box * probeSize) };
}

int alphaAt (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y).getAlpha();
}
} // namespace

// The cases show ARGB reordered as red, green, blue, then alpha: 0x80112233 becomes "#11223380".
// The all-zero and all-one rows check that leading zeros are kept.
TEST (IconColourText, IsRedGreenBlueThenAlphaInLowerCaseHex)
{
    const struct
    {
        juce::uint32 argb;
        const char* text;
    } cases[] = {
        { 0xff00c9db, "#00c9dbff" },
        { 0x00000000, "#00000000" },
        { 0xffffffff, "#ffffffff" },
        { 0x80112233, "#11223380" },
        { 0x0a0b0c0d, "#0b0c0d0a" },
    };

    // On failure, std::hex prints the input colour in the same base as the table.
    for (const auto& c : cases)
        EXPECT_EQ (Icons::colourText (juce::Colour (c.argb)), c.text) << std::hex << c.argb;
}

// The path starts at the bottom point (cx, cy + r), which is (12, 16.8), and uses two "c" curves
// and two "s" curves. The handle length 2.651 is about 4.8 × 0.5523, and 4.694 is about 8.5 ×
// 0.5523.
TEST (IconCirclePathData, WritesFourSegmentsFromTheBottomWithThreeDecimals)
{
    EXPECT_EQ (Icons::circlePathData (12.0f, 12.0f, 4.8f),
               "M12.000 16.800c-2.651 0 -4.800 -2.149 -4.800 -4.800s2.149 -4.800 4.800 -4.800"
               "c2.651 0 4.800 2.149 4.800 4.800s-2.149 4.800 -4.800 4.800z");
    EXPECT_EQ (Icons::circlePathData (12.0f, 12.0f, 8.5f),
               "M12.000 20.500c-4.694 0 -8.500 -3.806 -8.500 -8.500s3.806 -8.500 8.500 -8.500"
               "c4.694 0 8.500 3.806 8.500 8.500s-3.806 8.500 -8.500 8.500z");
}

TEST (IconTemplates, WriteTheSvgElementWithItsAttributesInOrder)
{
    const auto red = juce::Colour (0xffff0000);
    // Every template starts with this prefix. The comparisons are exact, so any reordering of
    // attributes breaks them.
    const juce::String open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";

    EXPECT_EQ (Icons::outlineSvgIcon ("<path d=\"M1 1\"/>", red),
               open + "fill=\"none\" viewBox=\"0 0 24 24\" stroke-width=\"1.5\" stroke=\"#ff0000ff\"><path d=\"M1 1\"/></svg>");
    EXPECT_EQ (Icons::filledSvgIcon ("<path d=\"M1 1\"/>", red),
               open + "viewBox=\"0 0 24 24\" fill=\"#ff0000ff\"><path d=\"M1 1\"/></svg>");
    // The view-box side comes from the argument. The even-odd flag adds fill-rule to each path
    // separately.
    EXPECT_EQ (Icons::pathSvgIcon ({ "M1 1", "M2 2" }, red, 1200, true),
               open + "viewBox=\"0 0 1200 1200\" fill=\"#ff0000ff\"><path fill-rule=\"evenodd\" d=\"M1 1\"/>"
                      "<path fill-rule=\"evenodd\" d=\"M2 2\"/></svg>");
    EXPECT_EQ (Icons::pathSvgIcon ({ "M1 1" }, red, 1200, false),
               open + "viewBox=\"0 0 1200 1200\" fill=\"#ff0000ff\"><path d=\"M1 1\"/></svg>");
}

TEST (IconTemplates, LayeredIconScalesEachLayerAlphaAndRounds)
{
    // Alpha 128: the band layer at round (128 x 0.330025) = 42, the line at 128, the area at 30.
    const auto text = Icons::layeredSvgIcon ({ { "M0 0", 0.235732f }, { "M1 1", 1.0f }, { "M2 2", 0.330025f } },
                                             juce::Colour (0x8000c9db));
    // The root element has no fill; each path carries its own. The expected colours are 0x1e (30,
    // from 128 × 0.235732), 0x80 (128) and 0x2a (42), with the paths kept in the order given.
    EXPECT_EQ (text,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
               "<path fill=\"#00c9db1e\" d=\"M0 0\"/><path fill=\"#00c9db80\" d=\"M1 1\"/>"
               "<path fill=\"#00c9db2a\" d=\"M2 2\"/></svg>");
}

TEST (IconSet, EveryIconMakesADrawableSpanningItsViewBoxForAnyColour)
{
    const auto& icons = Icons::allIcons();
    // This count is pinned, so adding an icon means updating it. If the new icon uses a 1200 view
    // box, it must also be added to the list below.
    ASSERT_EQ (icons.size(), 31u);

    // The fully transparent colour is included, so an icon must still produce a drawable even when
    // it would paint nothing visible.
    const juce::Colour colours[] = { juce::Colours::white, juce::Colour (0x8000c9db), juce::Colour (0x00000000), juce::Colour (0xff2fe3f5) };
    // Names of the icons whose view box is 1200 units square; every other icon must be 24 units
    // square.
    const juce::StringArray twelveHundred{ "measure", "layers", "snapshots", "note", "delete", "hold", "stereo", "infinity", "undo", "redo" };

    for (const auto& icon : icons)
    {
        for (const auto colour : colours)
        {
            const auto drawable = icon.make (colour);
            // ASSERT ends the whole test here, so the first icon that returns null hides any later
            // ones.
            ASSERT_NE (drawable, nullptr) << icon.name;

            const auto side = twelveHundred.contains (icon.name) ? 1200.0f : 24.0f;
            EXPECT_EQ (Icons::viewBoxOf (*drawable), juce::Rectangle<float> (0.0f, 0.0f, side, side)) << icon.name;

            // The art stays inside its view box.
            EXPECT_TRUE (juce::Rectangle<float> (-1.0f, -1.0f, side + 2.0f, side + 2.0f).contains (drawable->getDrawableBounds()))
                << icon.name;
        }

        // A white icon needs more than 20 of the 2304 pixels above alpha 40 to count as visibly
        // drawn.
        const auto image = drawIcon (icon.make, juce::Colours::white);
        auto painted = 0;

        for (int y = 0; y < probeSize; ++y)
            for (int x = 0; x < probeSize; ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;

        EXPECT_GT (painted, 20) << icon.name;
    }
}

TEST (IconSet, IconsAreFittedByTheirViewBoxNotTheirPaintedExtent)
{
    // Probe points in view-box units: where the art is (filled) and where it is not (clear).
    const struct
    {
        const char* name;
        Icons::IconFunction make;
        float box;
        juce::Point<float> filled, clear;
    } cases[] = {
        // Three lines from x 5 to 19 at y 8, 12 and 16: fitted by their extent they would fill the box.
        { "oneToOne", Icons::oneToOneIcon, 24, { 12, 8 }, { 12, 10 } },
        { "oneToOne ends", Icons::oneToOneIcon, 24, { 5.5f, 16 }, { 2, 16 } },
        { "tiltFlat", Icons::tiltFlatIcon, 24, { 12, 12 }, { 12, 9 } },
        { "tiltSteep", Icons::tiltSteepIcon, 24, { 12, 12 }, { 6, 6 } },
        { "hold bar", Icons::holdIcon, 1200, { 400, 600 }, { 600, 600 } },
        { "hold top", Icons::holdIcon, 1200, { 400, 300 }, { 400, 150 } },
        { "swatchDisc", Icons::swatchDiscIcon, 24, { 12, 12 }, { 1.5f, 1.5f } },
        { "swatchDisc rim", Icons::swatchDiscIcon, 24, { 12, 19.5f }, { 12, 21.5f } },
        // The hub's disc is a hole under the default fill rule.
        { "cogHub", Icons::cogHubIcon, 24, { 12, 6.0f }, { 12, 12 } },
        { "delete", Icons::deleteIcon, 1200, { 600, 250 }, { 600, 600 } },
        // Frame and letter are filled by the even-odd rule, the space between them is not.
        { "note frame", Icons::noteIcon, 1200, { 96, 600 }, { 250, 600 } },
        { "note letter", Icons::noteIcon, 1200, { 600, 600 }, { 450, 600 } },
        { "stereo dot", Icons::stereoIcon, 1200, { 600, 600 }, { 600, 300 } },
        { "appearance half", Icons::appearanceIcon, 24, { 15, 12 }, { 8, 12 } },
        { "measure head", Icons::measureIcon, 1200, { 860, 215 }, { 860, 270 } },
        { "layers face", Icons::layersIcon, 1200, { 600, 220 }, { 600, 400 } },
        { "infinity loop", Icons::infinityIcon, 1200, { 600, 600 }, { 330, 600 } },
    };

    for (const auto& c : cases)
    {
        const auto image = drawIcon (c.make, juce::Colours::white);
        // Above 200 means the pixel is solidly covered, and below 40 means it is essentially
        // clear. The wide gap between the two tolerates antialiased edges near a probe.
        EXPECT_GT (alphaAt (image, probe (c.filled.x, c.filled.y, c.box)), 200) << c.name;
        EXPECT_LT (alphaAt (image, probe (c.clear.x, c.clear.y, c.box)), 40) << c.name;
    }
}

TEST (IconSet, DrawnOpacityDimsTheArt)
{
    // A drawable sets its own colours, so only the opacity handed to its draw call dims it.
    const auto half = drawIcon (Icons::swatchDiscIcon, juce::Colours::red, probeSize, 0.5f);
    // Pixel (24, 24) is view-box (12, 12), inside the disc. Half opacity gives about 128 of 255,
    // with ±2 allowed for rounding.
    EXPECT_NEAR (half.getPixelAt (24, 24).getAlpha(), 128, 2);
    EXPECT_EQ (drawIcon (Icons::swatchDiscIcon, juce::Colours::red, probeSize, 0.0f).getPixelAt (24, 24).getAlpha(), 0);
}

TEST (IconSet, TranslucentColoursCarryTheirAlphaIntoTheArt)
{
    // The colour's alpha 0x80 (128) should come through the drawable unchanged.
    const auto image = drawIcon (Icons::swatchDiscIcon, juce::Colour (0x80ff0000));
    EXPECT_NEAR (image.getPixelAt (24, 24).getAlpha(), 128, 2);

    // Drawing mode 0: the line at the full alpha of the colour, the band and area below it fainter.
    const auto modes = drawIcon (Icons::drawingModeIcon0, juce::Colours::white, 240);
    const auto lineAlpha = modes.getPixelAt (47, 100).getAlpha();  // (4.7, 10.0) on the line
    const auto bandAlpha = modes.getPixelAt (47, 130).getAlpha();  // (4.7, 13.0) in the band
    const auto areaAlpha = modes.getPixelAt (120, 180).getAlpha(); // (12, 18) in the area
    EXPECT_GT (lineAlpha, 240);
    // 84 is about 255 × 0.330025 and 60 is about 255 × 0.235732: the same layer factors used in
    // the layered-template test, here applied to an opaque white.
    EXPECT_NEAR (bandAlpha, 84, 3);
    EXPECT_NEAR (areaAlpha, 60, 3);
}

TEST (IconSet, DrawingModeIconOfAnUnknownModeIsModeZero)
{
    // Each mode is compared with mode 0 at pixel (24, 40), which is view-box point (12, 20). Mode
    // 0 is included so the loop also checks that it matches itself.
    for (const auto mode : { -1, 0, 5, 99 })
    {
        const auto image = drawIcon (Icons::drawingModeIcon (mode), juce::Colours::white);
        const auto zero = drawIcon (Icons::drawingModeIcon0, juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (24, 40), zero.getPixelAt (24, 40)) << mode;
    }

    // Mode 4 must still reach its own icon, so the fallback cannot swallow modes that are known.
    EXPECT_EQ (drawIcon (Icons::drawingModeIcon (4), juce::Colours::white).getPixelAt (24, 20).getAlpha(),
               drawIcon (Icons::drawingModeIcon4, juce::Colours::white).getPixelAt (24, 20).getAlpha());
}
