#include "support/Pictures.h"
#include "display/AnnotationLayerTestRig.h"
#include "display/DrawingModeStyle.h"
#include "display/SnapshotOpacity.h"
#include "display/SpectrumBins.h"
#include "display/StrokePainting.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Pictures of the annotation layer over a black ground, checked at the pixels that the plot
// mapping gives. Each test writes its pictures as PNG files for a look.
namespace
{
const juce::Colour strokeColour{ 0xff33ff33 }; // green: the green channel measures its coverage

juce::Image renderLayer (juce::Component& layer)
{
    juce::Image image (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    layer.paintEntireComponent (g, false);
    return image;
}

void writeLayerPng (const juce::Image& image, const juce::String& name)
{
    Pictures::writePng (image, "display", name);
}

// Green per unit of coverage: an opaque green pixel over black reads 255.
float greenCoverage (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getGreen() / 255.0f; }

// The ink of one pixel column between two levels, as the lowest and highest rows with green ink.
juce::Range<int> greenRows (const juce::Image& image, int x, float threshold)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (greenCoverage (image, x, y) > threshold)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return { first, last + 1 };
}

// A settled stroke at -50 dB, capped at -40 dB, under music at -30 dB moving fully (DR amount 1)
// between -70 and -35 dB: its level edge settles at -40 dB and its DR polygon at -70..-35 dB.
struct SettledStroke
{
    SettledStroke (AnnotationLayerRig& rig, int mode)
    {
        std::vector<juce::Point<float>> points;
        for (int i = 0; i < 20; ++i)
            points.push_back ({ 100.0f * std::pow (50.0f, (float) i / 19.0f), strokeDb });

        stroke = &rig.addStroke (points, strokeColour);
        stroke->drawingMode = mode;
        stroke->caps.assign (points.size(), -40.0f);
        rig.layer.bandReadoutAtFrequency = [] (float, float& level, float& drAmount, float& drMin, float& drMax) {
            level = -30.0f;
            drAmount = 1.0f;
            drMin = -70.0f;
            drMax = -35.0f;
            return true;
        };

        for (int tick = 0; tick < 200; ++tick)
            rig.layer.sampleStrokeEnvelopes();
    }

    static constexpr float strokeDb = -50.0f;
    FreehandStroke* stroke = nullptr;
};

enum class Ink
{
    none,      // background
    drOnly,    // the DR polygon alone, 0.18
    both,      // DR and level polygons, 0.18 over 0.12
    levelOnly, // the level polygon alone, 0.12
    line,      // a line at 0.85
    notLine    // anything but a line
};

bool matches (Ink ink, float coverage)
{
    switch (ink)
    {
        case Ink::none: return coverage < 0.03f;
        case Ink::drOnly: return std::abs (coverage - 0.18f) < 0.03f;
        case Ink::both: return std::abs (coverage - (0.12f + 0.18f * 0.88f)) < 0.03f;
        case Ink::levelOnly: return std::abs (coverage - 0.12f) < 0.03f;
        case Ink::line: return coverage > 0.7f;
        case Ink::notLine: return coverage < 0.4f;
    }
    return false;
}

const char* inkName (Ink ink)
{
    const char* names[]{ "none", "drOnly", "both", "levelOnly", "line", "notLine" };
    return names[(int) ink];
}
} // namespace

//==============================================================================
TEST (AnnotationLayerPainting, DrawingModesShowTheirPolygonsAndLinesFromSettledEnvelopes)
{
    struct Case
    {
        int mode;
        bool labelVisible;
        Ink at60, at45, at50, at40, at38;
    };

    // Rows: -60 dB lies in the DR polygon only, -45 dB in both, -50 dB on the drawn line, -40 dB on
    // the level edge, -38 dB between the level edge and the DR polygon's top.
    const Case cases[]{
        { 0, true, Ink::drOnly, Ink::both, Ink::line, Ink::notLine, Ink::drOnly },
        { 0, false, Ink::drOnly, Ink::both, Ink::notLine, Ink::notLine, Ink::drOnly },
        { 1, true, Ink::none, Ink::levelOnly, Ink::line, Ink::notLine, Ink::none },
        { 2, true, Ink::none, Ink::none, Ink::none, Ink::line, Ink::none },
        { 4, true, Ink::drOnly, Ink::both, Ink::notLine, Ink::notLine, Ink::drOnly },
        { 7, true, Ink::drOnly, Ink::both, Ink::notLine, Ink::notLine, Ink::drOnly }, // clamped to 4
    };

    for (const auto& c : cases)
    {
        AnnotationLayerRig rig;
        SettledStroke settled (rig, c.mode);
        settled.stroke->labelVisible = c.labelVisible;
        const auto image = renderLayer (rig.layer);
        writeLayerPng (image, "annotation-mode-" + juce::String (c.mode) + (c.labelVisible ? "" : "-nolabel"));

        const auto map = rig.mapping();
        const int x = (int) map.xOf (1000.0f);
        const std::pair<float, Ink> rows[]{ { -60.0f, c.at60 }, { -45.0f, c.at45 }, { -50.0f, c.at50 }, { -40.0f, c.at40 }, { -38.0f, c.at38 } };

        for (auto [db, ink] : rows)
        {
            const auto coverage = greenCoverage (image, x, (int) map.yOf (db));
            EXPECT_TRUE (matches (ink, coverage)) << "mode " << c.mode << " label " << c.labelVisible << " at " << db
                                                  << " dB: coverage " << coverage << ", expected " << inkName (ink);
        }
    }
}

TEST (AnnotationLayerPainting, DrawingModeTwoWithTheMusicAtTheCapKeepsTheLineInPlace)
{
    AnnotationLayerRig rig;
    SettledStroke settled (rig, 2);
    settled.stroke->caps.assign (settled.stroke->points.size(), -30.0f); // the band level itself
    for (int tick = 0; tick < 200; ++tick)
        rig.layer.sampleStrokeEnvelopes();

    const auto image = renderLayer (rig.layer);
    const auto map = rig.mapping();
    EXPECT_TRUE (matches (Ink::line, greenCoverage (image, (int) map.xOf (1000.0f), (int) map.yOf (SettledStroke::strokeDb))));
}

TEST (AnnotationLayerPainting, DrawingModeThreeDrivesTheLinePastTheEdgeWithinItsJitter)
{
    AnnotationLayerRig rig;
    SettledStroke settled (rig, 3);
    const auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-mode-3");

    // Edge 10 dB above the line: driven to +22 dB, then displaced by up to 1.5 x 12 dB either way.
    const auto map = rig.mapping();
    const auto lowestDb = SettledStroke::strokeDb + 22.0f - 18.0f;
    const auto highestDb = SettledStroke::strokeDb + 22.0f + 18.0f;

    for (float hz : { 300.0f, 1000.0f, 3000.0f })
    {
        const auto rows = greenRows (image, (int) map.xOf (hz), 0.3f);
        ASSERT_FALSE (rows.isEmpty()) << hz;
        EXPECT_GE (rows.getStart(), (int) map.yOf (highestDb) - 3) << hz;
        EXPECT_LE (rows.getEnd(), (int) map.yOf (lowestDb) + 3) << hz;
    }

    // The pattern changes with every 45 ms frame.
    bool moved = false;
    for (int attempt = 0; attempt < 3 && ! moved; ++attempt)
    {
        juce::Thread::sleep (50);
        const auto later = renderLayer (rig.layer);
        for (float hz : { 300.0f, 1000.0f, 3000.0f })
            moved = moved || greenRows (later, (int) map.xOf (hz), 0.3f) != greenRows (image, (int) map.xOf (hz), 0.3f);
    }
    EXPECT_TRUE (moved);
}

TEST (AnnotationLayerPainting, ANewStrokeDrawsItsPlainLineUntilTheFirstTickAndThenGrowsPolygons)
{
    AnnotationLayerRig rig;
    SettledStroke settled (rig, 0);
    auto& fresh = rig.addStroke ({ { 100.0f, -80.0f }, { 5000.0f, -80.0f } }, strokeColour);
    const auto map = rig.mapping();
    const int x = (int) map.xOf (1000.0f);
    const int below = (int) map.yOf (-90.0f); // inside the DR envelope only once it grows

    auto image = renderLayer (rig.layer);
    EXPECT_TRUE (matches (Ink::line, greenCoverage (image, x, (int) map.yOf (-80.0f))));
    EXPECT_TRUE (matches (Ink::none, greenCoverage (image, x, below)));

    // The DR polygon's lower edge starts on the line and moves 18 % of the way per tick.
    rig.layer.sampleStrokeEnvelopes();
    const auto* cache = rig.layer.findEnvelopeCache (fresh.id);
    ASSERT_NE (cache, nullptr);
    EXPECT_NEAR (cache->upper[0], -80.0f + (-35.0f + 80.0f) * 0.18f, 1.0e-3f);
    image = renderLayer (rig.layer);
    EXPECT_TRUE (matches (Ink::none, greenCoverage (image, x, below)));
    // After one tick both polygons span -78.2..-71.9 dB and -80..-71 dB.
    EXPECT_TRUE (matches (Ink::both, greenCoverage (image, x, (int) map.yOf (-75.0f))));
}

TEST (AnnotationLayerPainting, StrokesWithoutAReadoutOrOfTheWrongLengthFallBackToTheLine)
{
    AnnotationLayerRig rig;
    auto& outside = rig.addStroke ({ { 17.0f, -50.0f }, { 19.0f, -50.0f } }, strokeColour);
    outside.drawingMode = 0;
    rig.layer.bandReadoutAtFrequency = [] (float hz, float& level, float& drAmount, float& drMin, float& drMax) {
        level = -20.0f, drAmount = 1.0f, drMin = -90.0f, drMax = -10.0f;
        return hz >= 20.0f && hz <= 20000.0f;
    };
    rig.layer.sampleStrokeEnvelopes();
    const auto* cache = rig.layer.findEnvelopeCache (outside.id);
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->upper, std::vector<float> (2, -50.0f));
    EXPECT_EQ (cache->levelEdge, std::vector<float> (2, -50.0f));

    // A polygon curve of the wrong length is not drawn; the driven line falls back to the plain one.
    FreehandStroke stroke;
    stroke.points = { { 100.0f, -50.0f }, { 5000.0f, -50.0f } };
    stroke.colour = strokeColour;
    juce::Image image (juce::Image::ARGB, 600, 300, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        StrokePainting::paintEnvelopePolygon (g, stroke, { -90.0f, -10.0f, 0.0f }, { -90.0f, -10.0f, 0.0f }, 1.0f, rig.range, 600.0f, 300.0f);
    }
    EXPECT_TRUE (matches (Ink::none, greenCoverage (image, 300, 150)));
}

//==============================================================================
TEST (AnnotationLayerPainting, SnapshotStrokesShowFrozenCurvesOnlyAndFadeWithTheirOpacityStep)
{
    AnnotationLayerRig rig;
    const auto map = rig.mapping();
    const int x = (int) map.xOf (1000.0f);
    SettledStroke settled (rig, 0);
    FreehandStroke frozen = *settled.stroke;
    rig.layer.freezeStrokeEnvelopes (frozen);
    rig.model.strokes.clear();
    rig.layer.sampleStrokeEnvelopes();

    auto* snapshot = rig.model.snapshots.add (new AnnotationSnapshot());
    snapshot->strokes.push_back (frozen);

    const auto renderWith = [&] (int step, int mode, bool frozenCurves) {
        auto& stroke = snapshot->strokes.front();
        stroke = frozen;
        stroke.drawingMode = mode;
        if (! frozenCurves)
            stroke.frozenDrUpper = {};
        snapshot->opacity = step;
        rig.model.notifyListeners(); // as whoever edits an item does
        const auto image = renderLayer (rig.layer);
        writeLayerPng (image, "annotation-snapshot-step" + juce::String (step) + "-mode" + juce::String (mode) + (frozenCurves ? "" : "-unfrozen"));
        return image;
    };
    const auto coverageAt = [&] (const juce::Image& image, float db) { return greenCoverage (image, x, (int) map.yOf (db)); };

    // Step 0 is drawn at 0.9: the frozen DR polygon at 0.18 of that, the line over it.
    const auto full = renderWith (0, 0, true);
    EXPECT_NEAR (coverageAt (full, -60.0f), 0.18f * 0.9f, 0.02f);
    EXPECT_GT (coverageAt (full, -50.0f), 0.5f);

    // The transparency layer scales everything it holds: step 2 at 0.5, step 5 at 0.05.
    const auto half = renderWith (2, 0, true);
    EXPECT_NEAR (coverageAt (half, -60.0f), 0.18f * 0.5f, 0.02f);
    EXPECT_NEAR (coverageAt (half, -50.0f), coverageAt (full, -50.0f) * 0.5f / 0.9f, 0.03f);

    const auto levelOnly = renderWith (0, 1, true);
    EXPECT_TRUE (matches (Ink::none, coverageAt (levelOnly, -60.0f)));
    const auto faint = renderWith (5, 1, true);
    EXPECT_NEAR (coverageAt (faint, -50.0f), coverageAt (levelOnly, -50.0f) * 0.05f / 0.9f, 0.01f);

    // Never frozen: the plain line only, even in modes 0 and 4 (which then shows nothing).
    const auto unfrozen = renderWith (0, 0, false);
    EXPECT_TRUE (matches (Ink::none, coverageAt (unfrozen, -60.0f)));
    EXPECT_TRUE (matches (Ink::none, coverageAt (unfrozen, -45.0f)));
    EXPECT_NEAR (coverageAt (unfrozen, -50.0f), 0.6f * 0.9f, 0.05f);
    const auto nothing = renderWith (0, 4, false);
    EXPECT_TRUE (matches (Ink::none, coverageAt (nothing, -50.0f)));

    rig.model.snapshotsVisible = false;
    rig.model.notifyListeners();
    EXPECT_TRUE (matches (Ink::none, greenCoverage (renderLayer (rig.layer), x, (int) map.yOf (-50.0f))));
}

//==============================================================================
TEST (AnnotationLayerPainting, BandNotesAreCutAtTwentyFourCharacters)
{
    const juce::String twentyFour (juce::CharPointer_UTF8 ("B\xc3\xa4sse und H\xc3\xb6hen \xe2\x80\x93 Mitte!"));
    ASSERT_EQ (twentyFour.length(), 24);
    EXPECT_EQ (AnnotationLayer::noteLabelText (twentyFour), twentyFour);
    EXPECT_EQ (AnnotationLayer::noteLabelText (twentyFour + juce::String (juce::CharPointer_UTF8 ("\xc3\xbc"))), twentyFour + "...");
    EXPECT_EQ (AnnotationLayer::noteLabelText (""), "");
}

TEST (AnnotationLayerPainting, BandsAndModificationsDrawFillsLinesArrowsAndLabels)
{
    AnnotationLayerRig rig;
    const auto map = rig.mapping();

    auto* frequencyBand = rig.model.bands.add (new AnnotationBand());
    frequencyBand->value1 = 200.0f;
    frequencyBand->value2 = 2000.0f;
    frequencyBand->note = juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa4senz und Luft, dazu noch mehr Text"));

    auto* flatBand = rig.model.bands.add (new AnnotationBand());
    flatBand->isVolume = true;
    flatBand->value1 = -20.0f;
    flatBand->value2 = -20.005f; // degenerate: one line, no fill

    auto* modification = rig.model.modifications.add (new BandModification());
    modification->bandId = frequencyBand->id;
    modification->delta = 100.0f;
    modification->nearText = "+100 Hz";

    auto* orphan = rig.model.modifications.add (new BandModification());
    orphan->bandId = juce::Uuid(); // no band: draws nothing
    orphan->delta = 5.0f;

    rig.model.layersVisible = false; // bands are drawn whatever this says
    rig.model.notifyListeners();
    auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-bands");

    const auto cyanCoverage = [&] (int x, int y) { return image.getPixelAt (x, y).getBlue() / (float) 0xdb; };
    const int inside = (int) map.xOf (600.0f);
    const int quarterRow = (int) (map.height * 0.8f);
    EXPECT_NEAR (cyanCoverage (inside, quarterRow), 0.06f, 0.02f);
    EXPECT_NEAR (cyanCoverage ((int) map.xOf (2000.0f) + 4, quarterRow), 0.0f, 0.02f);
    const int edgeColumn = (int) map.xOf (200.0f); // a 1 px line between two columns shares itself out
    EXPECT_GT (cyanCoverage (edgeColumn, quarterRow) + cyanCoverage (edgeColumn + 1, quarterRow), 0.3f);

    const int flatRow = (int) map.yOf (-20.0f);
    EXPECT_GT (cyanCoverage (30, flatRow), 0.3f);
    EXPECT_NEAR (cyanCoverage (30, flatRow + 4), 0.0f, 0.02f);

    // The near edge's arrow runs from 200 to 300 Hz at half height in red; the far edge has no text.
    const auto shaft = image.getPixelAt ((int) ((map.xOf (200.0f) + map.xOf (300.0f)) / 2.0f), (int) (map.height / 2.0f));
    EXPECT_GT (shaft.getRed(), 110) << shaft.toString(); // 1.5 px centred on a row edge: 0.75 of each
    EXPECT_GT (shaft.getRed() - shaft.getGreen(), 60) << shaft.toString();

    // White label text lies in the note box: red ink, which neither the cyan band nor the black has.
    const auto noteBox = juce::Rectangle<int> ((int) ((map.xOf (200.0f) + map.xOf (2000.0f)) / 2.0f - 40.0f), 12, 160, 14);
    int textPixels = 0;
    for (int y = noteBox.getY(); y < noteBox.getBottom(); ++y)
        for (int x = noteBox.getX(); x < noteBox.getRight(); ++x)
            textPixels += image.getPixelAt (x, y).getRed() > 150 ? 1 : 0;
    EXPECT_GT (textPixels, 40);

    // The selected style draws the band's lines stronger and its fill denser.
    const auto plainFill = cyanCoverage (inside, quarterRow);
    frequencyBand->id = juce::Uuid::null(); // the layer's empty band selection now matches it
    rig.model.notifyListeners();
    image = renderLayer (rig.layer);
    EXPECT_NEAR (cyanCoverage (inside, quarterRow), 0.12f, 0.02f);
    EXPECT_GT (cyanCoverage (inside, quarterRow), plainFill);
}

TEST (AnnotationLayerPainting, AVolumeBandAtAnAbsurdStoredLevelFillsUpToThePlotsEdge)
{
    // A stored level of 2147483647 dB would lie three billion pixels up, past what the renderer
    // can hold in an int; the mapping keeps it a million pixels away, so the fill still shows.
    AnnotationLayerRig rig;
    const auto map = rig.mapping();
    EXPECT_EQ (map.yOf (2147483647.0f), -AnnotationMapping::farthestPx);
    EXPECT_EQ (map.yOf (-2147483647.0f), AnnotationMapping::farthestPx);
    EXPECT_FLOAT_EQ (map.yOf (rig.range.maxDB), 0.0f);

    auto* band = rig.model.bands.add (new AnnotationBand());
    band->isVolume = true;
    band->value1 = -20.0f;
    band->value2 = 2147483647.0f;
    band->note = "loud";

    const auto image = renderLayer (rig.layer);
    const auto fill = [&] (int y) { return image.getPixelAt (300, y).getBlue(); };
    EXPECT_GT (fill (2), 5);
    EXPECT_GT (fill ((int) map.yOf (-20.0f) - 10), 5);
    EXPECT_LT (fill ((int) map.yOf (-20.0f) + 10), 3);
}

TEST (AnnotationLayerPainting, AModificationOfADegenerateBandDrawsOnlyItsNearEdge)
{
    AnnotationLayerRig rig;
    const auto map = rig.mapping();
    auto* band = rig.model.bands.add (new AnnotationBand());
    band->isVolume = true;
    band->value1 = -40.0f;
    band->value2 = -40.005f;
    auto* modification = rig.model.modifications.add (new BandModification());
    modification->bandId = band->id;
    modification->delta = 20.0f; // near edge up to -20 dB, far edge down to -60 dB
    modification->nearText = "near";
    modification->farText = "far";

    const auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-degenerate-modification");
    const auto redAt = [&] (float db) { return image.getPixelAt ((int) (map.width / 2.0f), (int) map.yOf (db)).getRed(); };
    EXPECT_GT (redAt (-30.0f), 110);
    EXPECT_LT (redAt (-50.0f), 30);
}

//==============================================================================
TEST (AnnotationLayerPainting, ReadoutTextsForAKnownPointerAndLevels)
{
    ScopedThemeArrangement theme;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::dark);
    AnnotationLayerRig rig;
    rig.layer.levelsAtFrequency = [] (float, float& level, float& drMin, float& drMax) {
        level = -12.25f;
        drMin = -20.0f;
        drMax = 3.5f;
        return true;
    };

    EXPECT_TRUE (rig.layer.readoutLines().isEmpty()); // nothing before the pointer arrives

    const auto pointer = rig.at (2000.0f, -30.0f);
    rig.move (pointer);
    const auto lines = rig.layer.readoutLines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "2.00 kHz   Lvl -12.25 dB   DR -20.00 to +3.50 dB");
    EXPECT_EQ (lines[1], "2000.00 Hz   -30.00 dB");

    const auto box = rig.layer.readoutBox (lines);
    const auto font = juce::Font (juce::FontOptions (11.0f));
    const auto boxWidth = (int) juce::GlyphArrangement::getStringWidth (font, lines[0]) + 12;
    ASSERT_GT ((int) pointer.x + 12 + boxWidth, AnnotationLayerRig::widthPx - 4); // too wide for the right side
    EXPECT_EQ (box, juce::Rectangle<int> ((int) pointer.x - boxWidth - 8, (int) pointer.y + 12, boxWidth, 36));

    const auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-readout");
    int textPixels = 0;
    for (int y = box.getY() + 2; y < box.getBottom() - 2; ++y)
        for (int x = box.getX() + 2; x < box.getRight() - 2; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (textPixels, 60);
    EXPECT_GT (image.getPixelAt ((int) pointer.x, 5).getBrightness(), 0.05f); // the crosshair

    // Other tools, or a meter read-out that has no answer, show the plain line alone.
    rig.layer.levelsAtFrequency = [] (float, float&, float&, float&) { return false; };
    EXPECT_EQ (rig.layer.readoutLines(), juce::StringArray ("2000.00 Hz   -30.00 dB"));
    rig.layer.levelsAtFrequency = nullptr;
    EXPECT_EQ (rig.layer.readoutLines().size(), 1);

    rig.layer.mouseExit (rig.event (pointer, 0));
    EXPECT_TRUE (rig.layer.readoutLines().isEmpty());
}

TEST (AnnotationLayerPainting, ReadoutBoxFlipsNearTheFarEdgesAndKeepsFourPixelsFromTheNearOnes)
{
    AnnotationLayerRig rig;
    rig.layer.setToolMode (ToolMode::pencil);
    const juce::StringArray lines ("2000.00 Hz   -30.00 dB");
    const auto textWidth = (int) juce::GlyphArrangement::getStringWidth (juce::Font (juce::FontOptions (11.0f)), lines[0]) + 12;

    struct Case
    {
        juce::Point<float> pointer;
        int left, top;
    };

    const Case cases[]{
        { { 100.5f, 100.5f }, 112, 112 },
        { { 590.0f, 100.0f }, 590 - textWidth - 8, 112 },
        { { 100.0f, 290.0f }, 112, 290 - 18 - 8 },
        { { 590.0f, 290.0f }, 590 - textWidth - 8, 290 - 18 - 8 },
        { { 0.0f, 0.0f }, 12, 12 },
    };

    for (const auto& c : cases)
    {
        rig.move (c.pointer);
        EXPECT_EQ (rig.layer.readoutBox (lines), juce::Rectangle<int> (c.left, c.top, textWidth, 18)) << c.pointer.toString();
    }

    // A layer too small for either side: the box starts 4 px from the top and left edges.
    rig.layer.setSize (60, 20);
    rig.move ({ 50.0f, 10.0f });
    const auto box = rig.layer.readoutBox (lines);
    EXPECT_EQ (box.getX(), 4);
    EXPECT_EQ (box.getY(), 4);

    // Outside the layer there is no read-out.
    rig.move ({ 61.0f, 10.0f });
    EXPECT_TRUE (rig.layer.readoutLines().isEmpty());

    rig.layer.setSize (600, 300);
    rig.move ({ 590.0f, 290.0f });
    const auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-readout-flipped");
}

TEST (AnnotationLayerPainting, TheStrokeBeingDrawnShowsInItsOwnColourAndAZeroSizedLayerPaintsNothing)
{
    AnnotationLayerRig rig;
    rig.layer.setToolMode (ToolMode::pencil);
    rig.model.layersVisible = false;
    rig.press ({ 100.0f, 100.0f });
    rig.drag ({ 300.0f, 200.0f }); // the crosshair follows to 300, 200, away from the middle
    const auto image = renderLayer (rig.layer);
    writeLayerPng (image, "annotation-stroke-in-progress");
    const auto pixel = image.getPixelAt (200, 150);
    EXPECT_GT (pixel.getRed(), 120) << pixel.toString();
    EXPECT_LT (pixel.getBlue(), 90) << pixel.toString();

    rig.layer.setSize (0, 0);
    juce::Image empty (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (empty);
    rig.layer.paint (g); // nothing to draw on, nothing to fail
}
