/*
 * Renders the spectrum view headless into images and checks single pixels against colours worked
 * out from the view's own plot mapping, trace styles and palette. The helpers paint the view over
 * the theme background, measure per-channel colour distance, find the rightmost ink in a box and
 * build a flat snapshot capture. Each test builds a SpectrumComponentTestRig, drives it with
 * settleAt and publishAndTick, renders it and compares. Expected rows and columns come from
 * yOfLevel and xOfFrequency rather than fixed numbers, so the checks follow the mapping. The
 * themed tests run once per theme; the plain TEST cases either fix the dark theme or use no theme
 * colours.
 */
#include "support/Pictures.h"
#include "support/ThemedPictures.h"
#include "display/CopyingSoftwareRenderer.h"
#include "display/SnapshotOpacity.h"
#include "display/SpectrumBins.h"
#include "display/SpectrumComponentTestRig.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

// Pictures of the spectrum view, rendered headless over the theme's background and checked at the
// pixels that the plot mapping gives. Each test writes its pictures as PNG files for a look.
namespace
{
// Paints into a new ARGB image the size of the view, cleared to transparent, so every pixel the
// view leaves alone shows the fill below.
juce::Image render (SpectrumComponent& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    // The expected colours are built with over (bg, ...), so they only match if untouched pixels
    // hold the background rather than staying transparent.
    g.fillAll (Theme::background()); // the editor's background lies beneath the view
    view.paintEntireComponent (g, false);
    return image;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    // All pictures go to the "display" folder; nothing in these tests reads them back.
    Pictures::writePng (image, "display", name);
}

// Takes the largest absolute difference over red, green and blue and ignores alpha: (10, 200, 30)
// against (13, 190, 30) gives 10. The tolerances in the tests are in these units.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// The level whose row has its centre at row + 0.5.
float levelAtRowCentre (const SpectrumPlotMapping& mapping, int row)
{
    // Row 0 is maxDB and row height is minDB, so the centre of row r lies r + 0.5 px down. With
    // maxDB 0, minDB -100 and height 534, row 100 gives -(100.5 / 534) x 100, about -18.82 dB,
    // which puts a flat trace drawn at that level on that row instead of between two rows.
    return mapping.maxDB - (row + 0.5f) / mapping.height * (mapping.maxDB - mapping.minDB);
}

// A capture at 48 kHz and order 13: its trace flat at row 100, its 31 bars at -30 dB with their
// DR part down to -60 dB.
SnapshotCapture flatCapture (const SpectrumPlotMapping& mapping)
{
    SnapshotCapture capture;
    // 16385 magnitudes is 32768 / 2 + 1, one per bin from 0 Hz up to half the sample rate.
    capture.fftMagnitudes.assign (16385, levelAtRowCentre (mapping, 100));
    capture.sampleRate = 48000.0;
    capture.fftSize = 32768;
    capture.bandCount = 31;
    capture.bandMagnitudes.assign (31, -30.0f);
    // The DR minimum sits 30 dB below each bar's level, so every bar has a DR part to draw.
    capture.bandDrMin.assign (31, -60.0f);
    return capture;
}

bool isInk (const juce::Image& image, int x, int y, int threshold)
{
    // A pixel counts as ink when any channel differs from the background by more than the
    // threshold; a pixel equal to the background never counts.
    return channelDistance (image.getPixelAt (x, y), Theme::background()) > threshold;
}

// The rightmost column inside the box with a pixel that the predicate takes for ink, or -1.
template <typename IsInk>
int rightmostInk (juce::Rectangle<int> box, IsInk&& isInkAt)
{
    // Scans columns from the right edge leftwards, each from top to bottom, and stops at the first
    // hit, so the result is the right end of the text or line inside the box.
    for (int x = box.getRight() - 1; x >= box.getX(); --x)
        for (int y = box.getY(); y < box.getBottom(); ++y)
            if (isInkAt (x, y))
                return x;

    // Tests use -1 to assert that a box holds no text at all.
    return -1;
}

int rightmostInk (const juce::Image& image, juce::Rectangle<int> box, int threshold)
{
    return rightmostInk (box, [&] (int x, int y) { return isInk (image, x, y, threshold); });
}

// Ink in the meter's level colour (ffaa33), told apart from the cyan and grey around it.
bool isLevelInk (juce::Colour pixel)
{
    // Needs red above 150 and red minus blue above 80; the level colour ffaa33 gives 0xff - 0x33 =
    // 204. Cyan has little red and grey has red close to blue, so both fail.
    return pixel.getRed() > 150 && pixel.getRed() - pixel.getBlue() > 80;
}

float labelWidth (const juce::String& text)
{
    // Width of the text in a 10 pt font, used to predict where a label's rightmost ink ends; the
    // checks allow 3 px of slack.
    return juce::GlyphArrangement::getStringWidth (juce::Font (juce::FontOptions (10.0f)), text);
}

int centreOf (juce::Range<float> bar)
{
    // Truncates the bar's midpoint: a bar starting at 100.4 and 9.2 px wide gives column 105.
    return (int) (bar.getStart() + bar.getLength() / 2.0f);
}

juce::Colour over (juce::Colour below, juce::Colour c, float alpha)
{
    // The colour expected where c at the given alpha is composited over below.
    return below.overlaidWith (c.withAlpha (alpha));
}
} // namespace

// The pictures that are drawn in each theme.
class SpectrumComponentPicture : public ThemedPictureTest
{
};

// Instantiates the themed tests for both theme modes; themeName() names the current theme in
// messages and file names.
QUELVISTO_IN_BOTH_THEMES (SpectrumComponentPicture);

//==============================================================================
TEST_P (SpectrumComponentPicture, LiveTraceAndPeakTrace)
{
    SpectrumComponentTestRig rig;
    // Bars hidden and the FFT trace shown, so the column read below holds only the two traces.
    rig.displayMode.bandsVisible = false;
    rig.displayMode.fftVisible = true;
    // The mapping of an 800 x 534 plot, the size whose pixels are read below.
    const auto mapping = rig.view->plotMapping (800.0f, 534.0f);

    rig.settleAt (rig.flat (levelAtRowCentre (mapping, 200)));
    // One louder frame: the peak takes it at once, the trace only rises toward it.
    rig.publishAndTick (rig.flat (levelAtRowCentre (mapping, 150)));
    // After one louder frame the smoothed trace at bin 1000 must still lie below row 165's level,
    // so it has covered less than 35 of the 50 rows toward the new frame and stays clear of the
    // peak trace at row 150.
    ASSERT_LT (rig.view->getSmoothedTrace()[1000], levelAtRowCentre (mapping, 165));

    const auto image = render (*rig.view);
    writePng (image, juce::String ("spectrum-trace-") + themeName());

    const auto c = AnnotationModel::paletteColour (1);
    const auto bg = Theme::background();
    // The peak trace is expected at alpha 0x33 / 255 = 0.2 over the background, within 3 for
    // rounding.
    EXPECT_LE (channelDistance (image.getPixelAt (400, 150), over (bg, c, 0x33 / 255.0f)), 3) << themeName() << ": the peak trace";
    EXPECT_EQ (image.getPixelAt (400, 190), bg) << themeName() << ": between the traces";
    // Row 300 lies below the trace, so a background pixel there shows that the area under the
    // trace is not filled.
    EXPECT_EQ (image.getPixelAt (400, 300), bg) << themeName() << ": an unfilled trace";

    // The trace's row: find it at the level the view holds.
    const auto traceY = mapping.yOfLevel (rig.view->getSmoothedTrace()[1000]);
    // An antialiased line whose centre is not on a row centre spreads over two rows, so the
    // neighbour row on the side of the fractional part is also tried (fraction above 0.5 means the
    // row below) and the closer match is kept.
    const auto row = (int) traceY;
    const auto brightest = std::min (channelDistance (image.getPixelAt (400, row), over (bg, c, 0xb3 / 255.0f)),
                                     channelDistance (image.getPixelAt (400, row + (traceY - row > 0.5f ? 1 : -1)), over (bg, c, 0xb3 / 255.0f)));
    // The wide tolerance allows for the line's intensity being shared between the two rows.
    EXPECT_LE (brightest, 60) << themeName() << ": the smoothed trace near row " << traceY;
}

TEST_P (SpectrumComponentPicture, BarsWithABandHighlightedForAMeasurement)
{
    SpectrumComponentTestRig rig;
    auto* measurement = rig.annotationModel.measurements.add (new FrequencyMeasurement());
    measurement->freq = 1000.0f;
    measurement->colour = AnnotationModel::paletteColour (3);
    auto* second = rig.annotationModel.measurements.add (new FrequencyMeasurement());
    // Band 17 of 31 holds both 1000 Hz and 1050 Hz, the bar read below as litBar.
    second->freq = 1050.0f; // the same band: it keeps the first measurement's colour
    second->colour = AnnotationModel::paletteColour (0);

    const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
    const auto bg = Theme::background();
    // The lit bar's expected style: the band-bar style retinted with the first measurement's
    // colour.
    const auto lit = TraceStyle::retinted (TraceStyles::bandBarStyle, measurement->colour);
    // Every other bar is expected in palette colour 1, retinted and then dimmed.
    const auto dimmed = TraceStyle::dimmed (TraceStyle::retinted (TraceStyles::bandBarStyle, AnnotationModel::paletteColour (1)));
    const auto litBar = *mapping.bandBar (17, 31);
    const auto otherBar = *mapping.bandBar (18, 31);

    // Settled, the envelopes have closed: below the level line only the faint base gradient.
    rig.settleAt (rig.flat (-20.0f));
    // Ten pixels below the -20 dB level line, inside the bar body.
    const auto settledRow = (int) mapping.yOfLevel (-20.0f) + 10;
    // The base fill is a vertical gradient from the fill alpha at the top to the fillFaint alpha
    // at the bottom of the 534 px plot, sampled at the row centre; with alphas 0.3 and 0.1, row
    // 267 gives 0.3 - 0.2 x 267.5 / 534, about 0.2.
    const auto baseAlpha = dimmed.fill.getFloatAlpha() + (dimmed.fillFaint.getFloatAlpha() - dimmed.fill.getFloatAlpha()) * (settledRow + 0.5f) / 534.0f;
    EXPECT_LE (channelDistance (render (*rig.view).getPixelAt (centreOf (otherBar), settledRow), over (bg, AnnotationModel::paletteColour (1), baseAlpha)), 2)
        << themeName() << ": no DR part without spread";

    // Ten quiet frames after settling at -20 dB pull each band's DR maximum and minimum apart.
    for (int i = 0; i < 10; ++i)
        rig.publishAndTick (rig.flat (-60.0f)); // the DR envelopes open

    const auto image = render (*rig.view);
    writePng (image, juce::String ("spectrum-bars-highlight-") + themeName());

    const auto band = rig.bandAt (1000.0f);
    const auto yMax = mapping.yOfLevel (band.drMax);
    const auto yMin = mapping.yOfLevel (band.drMin);
    // A DR part taller than 20 px keeps the middle row well inside it.
    ASSERT_GT (yMin - yMax, 20.0f);
    const auto row = (int) ((yMax + yMin) / 2.0f);
    // The DR part uses six times the style's fill alphas, capped at 1, along the same gradient: a
    // fill alpha of 0.1 gives 0.6, one of 0.2 gives 1.2 and is capped to 1.
    const auto strongAlphaAt = [&] (const TraceStyle& style) {
        const auto top = std::min (1.0f, style.fill.getFloatAlpha() * 6.0f);
        const auto bottom = std::min (1.0f, style.fillFaint.getFloatAlpha() * 6.0f);
        return top + (bottom - top) * (row + 0.5f) / 534.0f;
    };

    EXPECT_LE (channelDistance (image.getPixelAt (centreOf (litBar), row), over (bg, measurement->colour, strongAlphaAt (lit))), 4)
        << themeName() << ": the highlighted band's DR part in the measurement's colour";
    EXPECT_LE (channelDistance (image.getPixelAt (centreOf (otherBar), row), over (bg, AnnotationModel::paletteColour (1), strongAlphaAt (dimmed))), 4)
        << themeName() << ": the other bars at two thirds of their alphas";
    // The column just left of the lit bar must stay background, since at 31 bands neighbouring
    // bars leave a 1 px gap.
    EXPECT_EQ (image.getPixelAt ((int) (litBar.getStart() - 1.0f), row), bg) << themeName() << ": the 1 px gap between bars at 31 bands";

    // The meter's level line runs on to the right of the band, in the level colour.
    const auto yLevel = mapping.yOfLevel (band.level);
    auto levelLineSeen = false;
    // Three rows around the level line are checked, since antialiasing may put its ink on either
    // side of the computed row.
    for (int y = (int) yLevel - 1; y <= (int) yLevel + 1; ++y)
        levelLineSeen = levelLineSeen || isLevelInk (image.getPixelAt (centreOf (otherBar), y));
    EXPECT_TRUE (levelLineSeen) << themeName();

    // Its labels: the level to the right of the line's end, the DR spread left of the band.
    const auto barWidth = mapping.xOfFrequency (SpectrumBins::bandHighEdgeHz (17, 31)) - mapping.xOfFrequency (SpectrumBins::bandLowEdgeHz (17, 31));
    // The level line is expected to end two thirds of a bar width past the band's high edge; the
    // label box starts 5 px after that end.
    const auto end = mapping.xOfFrequency (SpectrumBins::bandHighEdgeHz (17, 31)) + barWidth * 2.0f / 3.0f;
    const juce::Rectangle<int> levelBox ((int) end + 5, (int) yLevel - 7, 55, 14);
    const auto levelInk = [&] (int x, int y) { return isLevelInk (image.getPixelAt (x, y)); };
    // The rightmost level-coloured ink must lie within 3 px of the label's start plus the width of
    // its text.
    EXPECT_NEAR (rightmostInk (levelBox, levelInk), levelBox.getX() + labelWidth (SpectrumComponent::meterLevelText (band.level)), 3.0f) << themeName();
}

TEST_P (SpectrumComponentPicture, MetersAtTheExactFrequencyWhileTheBarsAreHidden)
{
    SpectrumComponentTestRig rig;
    // With bars hidden the meters are drawn as dots at the measurement's exact frequency.
    rig.displayMode.bandsVisible = false;

    // 19000 Hz puts the second meter near the plot's right edge.
    for (const auto hz : { 1000.0f, 19000.0f })
        rig.annotationModel.measurements.add (new FrequencyMeasurement())->freq = hz;

    rig.settleAt (rig.flat (-20.0f));
    for (int i = 0; i < 10; ++i)
        rig.publishAndTick (rig.flat (-60.0f));

    const auto image = render (*rig.view);
    writePng (image, juce::String ("spectrum-meters-at-frequency-") + themeName());

    const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
    float level = 0.0f, drMin = 0.0f, drMax = 0.0f;
    // levelsAt writes the level and DR extremes at that exact frequency into the three outputs.
    rig.view->levelsAt (1000.0f, level, drMin, drMax);
    const auto x = juce::roundToInt (mapping.xOfFrequency (1000.0f));

    // The DR dot's centre pixel must be exactly its colour, so the dot is drawn there fully
    // opaque.
    EXPECT_EQ (image.getPixelAt (x, juce::roundToInt (mapping.yOfLevel (drMax))), juce::Colour (0xfffb7185)) << themeName() << ": the DR dot";
    EXPECT_EQ (image.getPixelAt (x, juce::roundToInt (mapping.yOfLevel (level))), juce::Colour (0xffffaa33)) << themeName() << ": the level dot";
    // Two pixels to the right of the DR dot the background shows: dots only, no band-wide lines.
    EXPECT_EQ (image.getPixelAt (x + 2, juce::roundToInt (mapping.yOfLevel (drMax))), Theme::background()) << "dots, no band lines";

    // The label of the meter near the right edge stays inside the plot.
    rig.view->levelsAt (19000.0f, level, drMin, drMax);
    const auto yLevel = (int) mapping.yOfLevel (level);
    // The box covers the plot's last 55 columns at the level row; ink must reach at least one
    // label width past column 745, less 3 px, so the whole label is drawn within the plot.
    EXPECT_GE (rightmostInk (image, { 745, yLevel - 7, 55, 14 }, 60), 745 + (int) labelWidth (SpectrumComponent::meterLevelText (level)) - 3) << themeName();
}

TEST (SpectrumComponentPainting, MetersAndHighlightsFollowTheLayerAndLabelFlags)
{
    ScopedThemeArrangement arrangement;
    // This test reads colours with fixed thresholds and runs in the dark theme only.
    ScopedThemeArrangement::arrange (Theme::ThemeMode::dark);

    // Meter ink (the level's ffaa33 and the DR's fb7185, antialiased too) has far more red than
    // blue; the bars, the blue highlight and the background have not.
    const auto meterInkColumns = [] (const juce::Image& image, juce::Range<int> span, bool inside) {
        int columns = 0;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Passing inside as true counts the columns within the span, as false those outside
            // it.
            if (span.contains (x) != inside)
                continue;

            for (int y = 0; y < image.getHeight(); ++y)
            {
                const auto p = image.getPixelAt (x, y);

                if (p.getRed() - p.getBlue() > 40)
                {
                    ++columns;
                    // Stops at the first matching pixel so each column is counted once.
                    break;
                }
            }
        }

        return columns;
    };

    for (const auto barsShown : { true, false })
    {
        SCOPED_TRACE (barsShown ? "bars shown" : "bars hidden");
        SpectrumComponentTestRig rig;
        rig.displayMode.bandsVisible = barsShown;
        rig.settleAt (rig.flat (-20.0f));
        for (int i = 0; i < 10; ++i)
            rig.publishAndTick (rig.flat (-60.0f)); // the DR envelopes open

        // The picture before any measurement exists, the baseline for the comparison below.
        const auto bare = render (*rig.view);
        const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
        auto* measurement = rig.annotationModel.measurements.add (new FrequencyMeasurement());
        measurement->freq = 1000.0f;
        measurement->colour = AnnotationModel::paletteColour (7);

        // Hidden layers: neither its meter nor its band's highlight.
        rig.annotationModel.layersVisible = false;
        const auto hidden = render (*rig.view);
        // Counts every pixel that changed after the measurement was added; with layers hidden none
        // may.
        auto differing = 0;
        for (int y = 0; y < bare.getHeight(); ++y)
            for (int x = 0; x < bare.getWidth(); ++x)
                differing += hidden.getPixelAt (x, y) != bare.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);

        // Without labels the meter stays within its band (or its dots) and writes no text.
        rig.annotationModel.layersVisible = true;
        measurement->labelVisible = false;
        const auto x = mapping.xOfFrequency (1000.0f);
        // With bars, band 17's columns widened by 1 px left and 2 px right to allow for truncation
        // and antialiasing; with dots, five columns around the rounded x of 1000 Hz.
        const auto span = barsShown ? juce::Range<int> ((int) mapping.xOfFrequency (SpectrumBins::bandLowEdgeHz (17, 31)) - 1,
                                                        (int) mapping.xOfFrequency (SpectrumBins::bandHighEdgeHz (17, 31)) + 2)
                                    : juce::Range<int> (juce::roundToInt (x) - 2, juce::roundToInt (x) + 3);
        const auto unlabelled = render (*rig.view);
        writePng (unlabelled, juce::String ("spectrum-meter-unlabelled-") + (barsShown ? "bars" : "dots"));
        EXPECT_GT (meterInkColumns (unlabelled, span, true), 0);
        // Without a label no meter ink may fall outside the span.
        EXPECT_EQ (meterInkColumns (unlabelled, span, false), 0);

        measurement->labelVisible = true;
        // More than 20 columns of meter ink outside the span show that the labels are drawn again.
        EXPECT_GT (meterInkColumns (render (*rig.view), span, false), 20) << "labels reach beyond the band";
    }
}

// Over a backdrop the bars come from images of their gradients over the still layers, whole rows
// copied and the partly covered end rows blended: the picture of every band count (the finest
// with bars that share pixel columns) is the one the bars blended directly give, at the smallest,
// default and largest plot, with a band lit and the DR parts open.
TEST_P (SpectrumComponentPicture, BarsFromTheirImagesEqualTheBarsBlendedDirectly)
{
    struct Size
    {
        int width, height;
    };

    // Levels falling with the bin index: bin 0 at -18 dB plus the offset, bin 40 at -18 - 14 x
    // log10 (2), about -22.2 dB.
    const auto sloped = [] (float offsetDb) {
        std::vector<float> levels ((size_t) SpectrumComponentTestRig::order13Bins);

        for (size_t k = 0; k < levels.size(); ++k)
            levels[k] = -18.0f - 14.0f * std::log10 (1.0f + (float) k / 40.0f) + offsetDb;

        return levels;
    };

    // The smallest, default and largest plot sizes.
    for (const auto size : { Size{ 462, 324 }, Size{ 762, 491 }, Size{ 1662, 991 } })
    {
        for (const auto bandCount : { 11, 31, 62, 93, 124 })
        {
            SpectrumComponentTestRig rig (size.width, size.height);
            rig.displayMode.bandCount = bandCount;
            rig.annotationModel.measurements.add (new FrequencyMeasurement())->freq = 1000.0f;
            rig.annotationModel.measurements.getLast()->colour = AnnotationModel::paletteColour (4);
            // A backdrop that differs from pixel to pixel, as the editor's glow does.
            rig.view->setBackdropPainter ([&] (juce::Graphics& g) {
                g.setGradientFill (juce::ColourGradient (Theme::background(), 0.0f, 0.0f, Theme::gridLine(), (float) size.width, (float) size.height, false));
                g.fillAll();
            });

            rig.settleAt (sloped (0.0f));
            // Frames alternating between -30 dB and +6 dB around the settled slope open the DR
            // envelopes.
            for (int i = 0; i < 8; ++i)
                rig.publishAndTick (sloped (i % 2 == 0 ? -30.0f : 6.0f)); // the DR envelopes open

            juce::Image fromImages (juce::Image::RGB, size.width, size.height, true);
            juce::Image blended (juce::Image::RGB, size.width, size.height, true);
            {
                // The images are the window's renderer's shortcut.
                CopyingSoftwareRenderer window (fromImages, {}, juce::RectangleList<int> (fromImages.getBounds()));
                juce::Graphics g (window);
                const auto shortcutsBefore = CopyingSoftwareRenderer::getShortcutsTaken();
                rig.view->paintEntireComponent (g, false);
                // A rise in the shortcut counter shows the cached-image path ran, so the
                // comparison below tests it and not a fallback.
                EXPECT_GT (CopyingSoftwareRenderer::getShortcutsTaken(), shortcutsBefore);
            }
            {
                juce::Graphics g (blended);
                // The reference picture, blended directly with no images.
                rig.view->paintUncached (g);
            }

            auto largest = 0;
            juce::Point<int> at;

            for (int y = 0; y < size.height; ++y)
            {
                for (int x = 0; x < size.width; ++x)
                {
                    const auto d = channelDistance (fromImages.getPixelAt (x, y), blended.getPixelAt (x, y));

                    // The strict comparison keeps the first pixel that reaches the largest
                    // distance, which the failure message reports.
                    if (d > largest)
                        std::tie (largest, at) = std::tuple (d, juce::Point<int> (x, y));
                }
            }

            // The two pictures must match exactly, not within a tolerance.
            EXPECT_EQ (largest, 0) << themeName() << ", " << size.width << " x " << size.height << ", " << bandCount << " bands, at " << at.toString();

            // Both pictures are written only on a mismatch, for a side-by-side look.
            if (largest > 0)
            {
                writePng (fromImages, "spectrum-bars-from-images-" + juce::String (bandCount) + "-" + themeName());
                writePng (blended, "spectrum-bars-blended-" + juce::String (bandCount) + "-" + themeName());
            }
        }
    }
}

TEST_P (SpectrumComponentPicture, SnapshotLayerAtItsOpacityStep)
{
    // Steps 0 to 5 and 9; every step scales the snapshot's alphas by its opacity.
    for (const auto step : { 0, 1, 2, 3, 4, 5, 9 })
    {
        SpectrumComponentTestRig rig;
        rig.displayMode.bandsVisible = false;
        const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
        const auto colour = AnnotationModel::paletteColour (7);

        auto capture = flatCapture (mapping);
        auto* snapshot = rig.annotationModel.addSnapshot (std::move (capture));
        snapshot->colour = colour;
        snapshot->opacity = step;
        // One tick runs between adding the snapshot and rendering.
        rig.tick();

        const auto image = render (*rig.view);

        if (step == 0 || step == 3)
            writePng (image, juce::String ("spectrum-snapshot-step") + juce::String (step) + "-" + themeName());

        const auto opacity = SnapshotOpacity::stepFor (step).opacity;
        const auto bg = Theme::background();
        // The snapshot trace at row 100 is expected at 0.45 times the step's opacity over the
        // background.
        EXPECT_LE (channelDistance (image.getPixelAt (400, 100), over (bg, colour, 0.45f * opacity)), 2) << themeName() << ", step " << step << ": the trace";
        const auto bar = *mapping.bandBar (10, 31);
        // The snapshot's bars are expected at 0.075 times the step's opacity.
        EXPECT_LE (channelDistance (image.getPixelAt (centreOf (bar), 260), over (bg, colour, 0.075f * opacity)), 2) << themeName() << ", step " << step << ": the bar";
        // Row 40 lies above the trace and the bars, so it stays background.
        EXPECT_EQ (image.getPixelAt (400, 40), bg);

        // Hidden snapshots, or all snapshots hidden, draw nothing.
        snapshot->visible = false;
        // A hidden snapshot draws nothing, even with all snapshots shown.
        EXPECT_EQ (render (*rig.view).getPixelAt (400, 100), bg);
        snapshot->visible = true;
        rig.annotationModel.snapshotsVisible = false;
        EXPECT_EQ (render (*rig.view).getPixelAt (400, 100), bg);
    }
}

TEST_P (SpectrumComponentPicture, ReferenceOverlaysWithTheirTexts)
{
    struct Case
    {
        const char* name;
        SignalSource source;
        bool fftVisible;
        float tilt;
        const char* peakText; // null: no peak overlay
        const char* traceText;
    };

    const Case cases[]{
        { "stereo", SignalSource::stereo, true, 0.0f, "Peak: 20s log sweep 20hz-20k 0dBFS L+R", "Trace: 20s log sweep 20hz-20k 0dBFS L+R" },
        { "side", SignalSource::side, true, 3.0f, "expect silence (peak)", "expect silence (trace)" },
        { "stereo-bars-only", SignalSource::stereo, false, 0.0f, nullptr, "Trace: 20s log sweep 20hz-20k 0dBFS L+R" },
    };

    for (const auto& c : cases)
    {
        SpectrumComponentTestRig rig;
        rig.source = (int) c.source;
        rig.tilt = c.tilt;
        rig.displayMode.fftVisible = c.fftVisible;
        // The range goes down to -148 dB so the reference curves lie within the plot.
        rig.viewportRange.setDbRange (-148.0f, 10.0f);
        rig.view->setReferenceCurveVisible (true);
        rig.settleAt (rig.flat (-130.0f), SpectrumComponentTestRig::order13FftSize, 8); // live traces low (the stereo power mean floors them at -100)
        // The checks below need reference data; without it they would only find missing curves.
        ASSERT_TRUE (rig.view->getReferenceModel().hasData);

        const auto image = render (*rig.view);
        const auto name = juce::String ("spectrum-reference-") + c.name + "-" + themeName();
        writePng (image, name);
        SCOPED_TRACE (name);

        // The texts, measured with the glyphs' own widths.
        const auto traceRow = c.fftVisible ? 18 : 4;
        EXPECT_NEAR (rightmostInk (image, { 6, traceRow, 220, 14 }, 12), 6.0f + labelWidth (c.traceText), 3.0f);

        if (c.peakText != nullptr)
            EXPECT_NEAR (rightmostInk (image, { 6, 4, 220, 14 }, 12), 6.0f + labelWidth (c.peakText), 3.0f);
        else
            EXPECT_EQ (rightmostInk (image, { 6, 18, 220, 14 }, 12), -1);

        // The dashed curves: every mark near the curves lies on one of them, and both show.
        const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
        // Tilt in dB rises by the tilt per octave from 0 at 1 kHz: at 4000 Hz with tilt 3 it is
        // log2 (4) x 3 = 6 dB.
        const auto tiltAt = [&] (float hz) { return std::log2 (hz / 1000.0f) * c.tilt; };
        // For the side source the expected trace curve is placed at -100 dB instead of the
        // expected reference trace.
        const auto silent = c.source == SignalSource::side;
        int traceMarks = 0, peakMarks = 0, strayMarks = 0;

        for (int x = 40; x < 760; ++x)
        {
            const auto hz = mapping.frequencyAtColumn ((float) x);
            const auto yTrace = mapping.yOfLevel ((silent ? -100.0f : SpectrumComponent::expectedReferenceTraceDb (hz)) + tiltAt (hz));
            const auto yPeak = mapping.yOfLevel (rig.view->getReferenceModel().levelAt (c.source, hz) + tiltAt (hz));
            auto nearTrace = false, nearPeak = false;

            // Scans from 12 rows above the higher curve to 12 rows below the lower one.
            for (auto y = (int) std::min (yTrace, yPeak) - 12; y <= (int) std::max (yTrace, yPeak) + 12; ++y)
            {
                // Rows above 36 are skipped, since they hold the two text lines from row 4 to row
                // 31.
                if (y < 36 || ! isInk (image, x, y, 12))
                    continue;

                // A mark counts as on a curve when its row centre is within 2 px of it; the peak
                // curve counts only while the FFT trace is shown.
                const auto onTrace = std::abs (y + 0.5f - yTrace) < 2.0f;
                const auto onPeak = c.fftVisible && std::abs (y + 0.5f - yPeak) < 2.0f;
                nearTrace = nearTrace || onTrace;
                nearPeak = nearPeak || onPeak;
                // Ink near the curves but on neither of them is counted as stray.
                strayMarks += onTrace || onPeak ? 0 : 1;
            }

            traceMarks += nearTrace ? 1 : 0;
            peakMarks += nearPeak ? 1 : 0;
        }

        EXPECT_EQ (strayMarks, 0);
        // More than 60 of the 720 scanned columns must show the trace curve's dashes.
        EXPECT_GT (traceMarks, 60);

        if (c.fftVisible)
            EXPECT_GT (peakMarks, 60);
        else
            EXPECT_EQ (peakMarks, 0);
    }
}

TEST (SpectrumComponentPainting, ExpectedReferenceTraceIsLinearOverLogFrequency)
{
    struct Case
    {
        float hz, db;
    };

    // The cases: flat at -0.24 dB up to 40 Hz; the geometric mean of 40 and 60 Hz gives the mean
    // of their levels, so 60 Hz lies at -0.37 dB; 19750 Hz is interpolated on log frequency
    // between 19500 Hz and 20000 Hz; from 20000 Hz on the level stays at -33.2 dB.
    for (const auto c : { Case{ 10.0f, -0.24f }, Case{ 40.0f, -0.24f }, Case{ std::sqrt (40.0f * 60.0f), -0.305f }, Case{ 800.0f, -15.0f }, Case{ 19750.0f, -33.1f + (-0.1f) * std::log (19750.0f / 19500.0f) / std::log (20000.0f / 19500.0f) }, Case{ 20000.0f, -33.2f }, Case{ 30000.0f, -33.2f } })
        EXPECT_NEAR (SpectrumComponent::expectedReferenceTraceDb (c.hz), c.db, 1.0e-4f) << c.hz << " Hz";
}

TEST (SpectrumComponentPainting, MeterLabelTexts)
{
    struct Case
    {
        float level;
        const char* text;
    };

    // Two decimals below 100 dB in magnitude, one decimal from 100 dB up, and a plus sign on
    // non-negative levels; -3.256 rounds to -3.26.
    for (const auto c : { Case{ 0.0f, "+0.00" }, Case{ 5.5f, "+5.50" }, Case{ -3.256f, "-3.26" }, Case{ -120.0f, "-120.0" }, Case{ 100.0f, "+100.0" } })
        EXPECT_EQ (SpectrumComponent::meterLevelText (c.level), c.text);

    EXPECT_EQ (SpectrumComponent::meterDrText (-10.0f, -4.0f), "0.0 dB"); // a negative spread
    // The spread is the first level minus the second, -4 - (-10) = 6 dB, and a negative spread
    // shows as 0.0 dB.
    EXPECT_EQ (SpectrumComponent::meterDrText (-4.0f, -10.0f), "6.0 dB");
}

TEST (SpectrumComponentPainting, NothingIsDrawnWithoutSizeOrTrace)
{
    // A rig with zero width and height, painted straight into a 10 x 10 transparent image.
    SpectrumComponentTestRig rig (0, 0);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    rig.view->paint (g); // no size: nothing, and no crash
    // The pixel stays transparent black, so paint drew nothing.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::transparentBlack);
}

// The exported picture: one snapshot alone, faded at its step, with its visible strokes, over a
// transparent background; nothing of the live view.
TEST (SpectrumComponentPainting, SnapshotRenderedAloneOnATransparentPicture)
{
    SpectrumComponentTestRig rig;
    rig.settleAt (SpectrumComponentTestRig::flat (-20.0f)); // a live trace that must not show
    const auto mapping = rig.view->plotMapping (800.0f, 534.0f);
    const auto colour = AnnotationModel::paletteColour (3);
    const auto strokeColour = juce::Colour (0xff33ff33);

    auto capture = flatCapture (mapping);

    FreehandStroke stroke;
    stroke.points = { { 100.0f, levelAtRowCentre (mapping, 400) }, { 10000.0f, levelAtRowCentre (mapping, 400) } };
    // One cap value per point, two points.
    stroke.caps.assign (2, 0.0f);
    stroke.colour = strokeColour;
    capture.strokes.push_back (stroke);
    stroke.points = { { 100.0f, levelAtRowCentre (mapping, 450) }, { 10000.0f, levelAtRowCentre (mapping, 450) } };
    // A second copy of the stroke at row 450, marked hidden, which must not show.
    stroke.visible = false;
    capture.strokes.push_back (stroke);

    auto* snapshot = rig.annotationModel.addSnapshot (std::move (capture));
    snapshot->colour = colour;
    snapshot->opacity = 2;

    // Renders only the given snapshot, at the given size, into a new image.
    const auto image = rig.view->renderSnapshotImage (*snapshot, 800, 534);
    Pictures::writePng (image, "display", "spectrum-snapshot-export");

    ASSERT_EQ (image.getFormat(), juce::Image::ARGB);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 800, 534));
    const auto opacity = SnapshotOpacity::stepFor (2).opacity;

    const auto trace = image.getPixelAt (400, 100);
    // The trace's alpha is 0.45 times the step's opacity, the same factor as in the live view but
    // without a background beneath.
    EXPECT_NEAR (trace.getFloatAlpha(), 0.45f * opacity, 0.02f);
    EXPECT_LE (channelDistance (trace, colour), 4); // unpremultiplied from a low alpha

    const auto bar = image.getPixelAt (centreOf (*mapping.bandBar (10, 31)), 260);
    EXPECT_NEAR (bar.getFloatAlpha(), 0.075f * opacity, 0.01f);

    const auto strokeLine = image.getPixelAt (400, 400);
    EXPECT_GT (strokeLine.getFloatAlpha(), 0.2f);
    // The visible stroke keeps its own colour rather than the snapshot's, within 4.
    EXPECT_LE (channelDistance (strokeLine, strokeColour), 4);

    EXPECT_EQ (image.getPixelAt (400, 450).getAlpha(), 0) << "the hidden stroke";
    EXPECT_EQ (image.getPixelAt (400, 40).getAlpha(), 0) << "no background, grid or live trace";
    EXPECT_EQ (image.getPixelAt (400, (int) mapping.yOfLevel (-20.0f)).getAlpha(), 0) << "the live trace";

    // Before the first layout the plot has no size: a single transparent pixel.
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (0, 200), juce::Point<int> (300, 0), juce::Point<int> (-5, 3) })
    {
        // A zero or negative width or height gives a 1 x 1 transparent image instead of an empty
        // one.
        const auto empty = rig.view->renderSnapshotImage (*snapshot, size.x, size.y);
        EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
        EXPECT_EQ (empty.getPixelAt (0, 0).getAlpha(), 0);
    }
}
