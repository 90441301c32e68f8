/*
 * Exercises AnalyzerToolbars through AnalyzerToolbarsRig, which builds the toolbars at an editor
 * size, finds buttons and wheels by name and logs what the toolbars report. Each test drives the
 * toolbars through their setters, the display mode's notifications or the show*Options calls. It
 * then compares button bounds, faces, toggle and enabled states, selected wheel ids and help texts
 * against fixed values, and checks the rig's log for reports. The last test paints both strips in
 * each theme, looks for expected colours on the sheet and writes it out as a picture.
 */
#include "editor/AnalyzerToolbarsTestRig.h"

#include "display/SnapshotOpacity.h"
#include "support/Pictures.h"
#include "support/ThemedPictures.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <map>

// The toolbars headless: layout, what the setters show and report, the selection options, the
// help texts, and pictures of both strips. The mouse paths are tested in a real window
// (AnalyzerToolbarsWindowTest.cpp).

namespace
{
using Log = std::vector<std::string>;

// The left strip's buttons from top to bottom. The order and height tests walk this list.
const juce::String leftStripOrder[] = { "FFT", "FFT colour", "RTA", "Bands", "Window", "Band colour", "Tilt", "Reference Curve", "Stereo", "Left", "Right", "Mid (M)", "Side (S)", "Monitoring" };
// Every button of the right strip's selection options. SelectionOptionsFollowTheSelectedItem
// checks which of them each selection shows.
const juce::String selectionOptionNames[] = { "Stroke colour", "Meter colour", "Points", "Drawing mode", "Snapshot opacity", "Snapshot colour", "Note", "Delete" };

// The four states selectItem can put the right strip in. Their int values appear in trace
// messages.
enum class Selection
{
    none,
    stroke,
    measurement,
    snapshot
};

// Shows each kind of item with its own palette colour: 3 for the stroke, 5 for the meter, 8 for
// the snapshot. BothStrips can then find each swatch by its colour.
void selectItem (AnalyzerToolbarsRig& rig, Selection selection)
{
    const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (3), 4, 0);
    const auto measurement = AnalyzerToolbarsRig::measurement (AnnotationModel::paletteColour (5));
    const auto snapshot = AnalyzerToolbarsRig::snapshot (AnnotationModel::paletteColour (8), 2);

    switch (selection)
    {
        case Selection::none: rig.toolbars.hideSelectionOptions(); break;
        case Selection::stroke: rig.toolbars.showStrokeOptions (&stroke); break;
        case Selection::measurement: rig.toolbars.showMeasurementOptions (&measurement); break;
        case Selection::snapshot: rig.toolbars.showSnapshotOptions (snapshot.get()); break;
    }
}
} // namespace

TEST (AnalyzerToolbars, ButtonBoundsAtTheDefaultAndTheSmallestEditorSize)
{
    // Tops of the 24 px buttons in the toolbars' coordinates, x relative to the strip (left
    // strip at 0, right strip at width - 36); -1: hidden by the layout. Left strip notches open
    // toward the plot (x 9), Monitoring's outward (x 3); right strip notches open toward the plot
    // (x 3), the Layers notch outward (x 9), the loose buttons centred (x 6).
    struct Expected
    {
        const char* name;
        int x, y;
    };

    // Within a group, buttons sit 28 px apart (24 px plus a 4 px gap); between groups the step is
    // 45 px. For example FFT colour is at 42 and RTA at 87, Pencil at 98 and Snap at 143. With a
    // selection, Layers and Snapshots move up from 258 by a different amount for each kind.
    const struct
    {
        int width, height;
        Selection selection;
        std::vector<Expected> buttons;
    } cases[] = {
        { 900, 568, Selection::none, { { "FFT", 9, 14 }, { "FFT colour", 9, 42 }, { "RTA", 9, 87 }, { "Bands", 9, 115 }, { "Window", 9, 143 }, { "Band colour", 9, 171 }, { "Tilt", 9, 272 }, { "Reference Curve", 9, 345 }, { "Stereo", 9, 373 }, { "Left", 9, 401 }, { "Right", 9, 429 }, { "Mid (M)", 9, 457 }, { "Side (S)", 9, 485 }, { "Monitoring", 3, 530 }, { "Hold", 3, 14 }, { "Select", 3, 42 }, { "Measure", 3, 70 }, { "Pencil", 3, 98 }, { "Snap", 3, 143 }, { "Layers", 9, 258 }, { "Snapshots", 9, 286 }, { "Stroke colour", -1, -1 }, { "Note", -1, -1 }, { "Appearance", 6, 503 }, { "Help", 6, 536 } } },
        { 900, 568, Selection::stroke, { { "Layers", 9, 188 }, { "Snapshots", 9, 216 }, { "Stroke colour", 3, 261 }, { "Points", 3, 289 }, { "Drawing mode", 3, 317 }, { "Note", 3, 345 }, { "Delete", 3, 373 }, { "Meter colour", -1, -1 }, { "Snapshot opacity", -1, -1 }, { "Snapshot colour", -1, -1 }, { "Appearance", 6, 503 } } },
        { 900, 568, Selection::measurement, { { "Layers", 9, 207 }, { "Snapshots", 9, 235 }, { "Meter colour", 3, 280 }, { "Note", 3, 308 }, { "Delete", 3, 336 }, { "Stroke colour", -1, -1 }, { "Points", -1, -1 }, { "Snapshot colour", -1, -1 } } },
        { 900, 568, Selection::snapshot, { { "Layers", 9, 193 }, { "Snapshots", 9, 221 }, { "Snapshot opacity", 3, 266 }, { "Snapshot colour", 3, 294 }, { "Note", 3, 322 }, { "Delete", 3, 350 }, { "Drawing mode", -1, -1 }, { "Meter colour", -1, -1 } } },
        // The smallest editor: the left strip's end group and, with a selection, the right
        // strip's whole centre group no longer fit.
        { 600, 401, Selection::none, { { "FFT", 9, 14 }, { "Band colour", 9, 171 }, { "Tilt", 9, 216 }, { "Reference Curve", -1, -1 }, { "Stereo", -1, -1 }, { "Side (S)", -1, -1 }, { "Monitoring", -1, -1 }, { "Hold", 3, 14 }, { "Pencil", 3, 98 }, { "Snap", 3, 143 }, { "Layers", 9, 188 }, { "Snapshots", 9, 216 }, { "Appearance", 6, 336 }, { "Help", 6, 369 } } },
        { 600, 401, Selection::stroke, { { "Layers", -1, -1 }, { "Snapshots", -1, -1 }, { "Stroke colour", -1, -1 }, { "Note", -1, -1 }, { "Snap", 3, 143 }, { "Appearance", 6, 336 } } },
        { 600, 401, Selection::snapshot, { { "Layers", -1, -1 }, { "Snapshot opacity", -1, -1 }, { "Help", 6, 369 } } },
    };

    for (const auto& c : cases)
    {
        // Each case builds its own rig at its size, so no layout carries over between cases.
        AnalyzerToolbarsRig rig (c.width, c.height);
        selectItem (rig, c.selection);

        // Both strips are 36 px wide and full height, the left at x 0 and the right flush with the
        // right edge.
        EXPECT_EQ (rig.toolbars.getLeftStrip().getBounds(), juce::Rectangle<int> (0, 0, 36, c.height));
        EXPECT_EQ (rig.toolbars.getRightStrip().getBounds(), juce::Rectangle<int> (c.width - 36, 0, 36, c.height));

        for (const auto& b : c.buttons)
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", selection " + juce::String ((int) c.selection) + ": " + b.name);
            // The strip holding the button picks the origin its expected x offset is added to.
            const auto onRight = rig.toolbars.getRightStrip().isParentOf (&rig.button (b.name));

            // A negative y marks a button the layout hides; for those only visibility is checked.
            if (b.y < 0)
            {
                EXPECT_FALSE (rig.laidOutVisible (b.name));
                continue;
            }

            EXPECT_TRUE (rig.laidOutVisible (b.name));
            // Every shown button is a 24 px square at its strip's origin plus the listed offset.
            EXPECT_EQ (rig.boundsOf (b.name), juce::Rectangle<int> ((onRight ? c.width - 36 : 0) + b.x, b.y, 24, 24));
        }
    }
}

TEST (AnalyzerToolbars, StripsReadTopToBottomInTheirOrder)
{
    AnalyzerToolbarsRig rig;
    const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (0), 4, 0);
    // A stroke is selected so the right strip's full run, selection options included, can be
    // checked for order.
    rig.toolbars.showStrokeOptions (&stroke);

    // True only if each button's bottom is at or above the next one's top. Any overlap or swapped
    // pair fails.
    const auto topsInOrder = [&] (const std::vector<juce::String>& names) {
        for (size_t i = 1; i < names.size(); ++i)
            if (! (rig.boundsOf (names[i - 1]).getBottom() <= rig.boundsOf (names[i]).getY()))
                return false;

        return true;
    };

    EXPECT_TRUE (topsInOrder ({ std::begin (leftStripOrder), std::end (leftStripOrder) }));
    EXPECT_TRUE (topsInOrder ({ "Hold", "Select", "Measure", "Pencil", "Snap", "Layers", "Snapshots", "Stroke colour", "Points", "Drawing mode", "Note", "Delete", "Appearance", "Help" }));
    // Measure starts toggled on and drawn as active without any call selecting it.
    EXPECT_TRUE (rig.button ("Measure").getToggleState());
    EXPECT_TRUE (rig.button ("Measure").isShownActive (false));

    EXPECT_EQ (rig.toolbars.getLeftStripWidth(), 36);
    EXPECT_EQ (rig.toolbars.getRightStripWidth(), 36);
    // Hold's top is 14 and it is 24 px tall, so its centre is 14 + 12 = 26.
    EXPECT_EQ (rig.toolbars.getHoldButtonCentreY(), 26);
}

TEST (AnalyzerToolbars, HeightsFromWhichEachControlIsShown)
{
    // The editor hands the toolbars its full height, 401 to 1068 px.
    // For each control: the heights at which the layout hides it, as ranges [from, to).
    const auto hiddenHeights = [] (Selection selection, const juce::String& name) {
        // Walks every height from 401 to 1068 on one rig and collects the heights where the button
        // is hidden as half-open ranges. A hidden height equal to the last range's end extends it;
        // otherwise a new range opens. Hidden at 401 through 438 gives {401, 439}.
        std::vector<std::pair<int, int>> ranges;
        AnalyzerToolbarsRig rig (900, 401);
        selectItem (rig, selection);

        for (int height = 401; height <= 1068; ++height)
        {
            // Resizing the same rig lays it out again at each height; the width stays 900.
            rig.toolbars.setSize (900, height);
            const auto hidden = ! rig.laidOutVisible (name);

            if (hidden && (ranges.empty() || ranges.back().second != height))
                ranges.push_back ({ height, height + 1 });
            else if (hidden)
                ranges.back().second = height + 1;
        }

        return ranges;
    };

    using Ranges = std::vector<std::pair<int, int>>;
    const Ranges never;
    const Ranges endGroup{ { 401, 439 } };

    for (const auto& name : leftStripOrder)
    {
        // The end group runs from Reference Curve down to Monitoring, and goes as one below 439
        // px.
        const auto inEndGroup = juce::StringArray ({ "Reference Curve", "Stereo", "Left", "Right", "Mid (M)", "Side (S)", "Monitoring" }).contains (name);
        // Tilt, centred on the strip, no longer fits between the groups once the end group
        // comes back, until the strip is long enough for all three.
        const auto expected = name == "Tilt" ? Ranges{ { 439, 484 } } : inEndGroup ? endGroup
                                                                                   : never;
        EXPECT_EQ (hiddenHeights (Selection::none, name), expected) << name;
    }

    // The tools, Snap, Appearance and Help stay shown at every height and with every selection.
    for (const auto* name : { "Hold", "Select", "Measure", "Pencil", "Snap", "Appearance", "Help" })
        for (const auto selection : { Selection::none, Selection::stroke, Selection::measurement, Selection::snapshot })
            EXPECT_EQ (hiddenHeights (selection, name), never) << name;

    // The centre group (Layers, Snapshots and the selection options) goes as a whole.
    const struct
    {
        Selection selection;
        const char* option;
        int shownFrom;
    } centre[] = {
        { Selection::none, nullptr, 401 },
        { Selection::measurement, "Meter colour", 421 },
        { Selection::snapshot, "Snapshot opacity", 449 },
        { Selection::stroke, "Stroke colour", 477 },
    };

    for (const auto& c : centre)
    {
        // With nothing selected the centre group fits from the smallest height. A selection raises
        // that height: 421 for three options, 449 for four, 477 for five. Each extra option costs
        // 28 px, one button step.
        const auto expected = c.shownFrom > 401 ? Ranges{ { 401, c.shownFrom } } : never;

        juce::StringArray names{ "Layers", "Snapshots" };

        // Only the selection's colour or opacity option, Note and Delete join Layers and Snapshots
        // here. Points and Drawing mode are not checked.
        if (c.option != nullptr)
            names.addArray ({ c.option, "Note", "Delete" });

        for (const auto& name : names)
            EXPECT_EQ (hiddenHeights (c.selection, name), expected) << name << " with selection " << (int) c.selection;
    }
}

TEST (AnalyzerToolbars, InitialFacesAndStates)
{
    AnalyzerToolbarsRig rig;

    EXPECT_FALSE (rig.button ("FFT").getToggleState());
    EXPECT_TRUE (rig.button ("RTA").getToggleState());
    // The 1/3 glyph matches the display mode's starting 31 bands, which map to row 1.
    EXPECT_EQ (rig.button ("Bands").getGlyph(), "1/3");
    EXPECT_EQ (rig.button ("Window").getGlyph(), "3");
    EXPECT_EQ (rig.button ("Monitoring").getGlyph(), "IN");
    EXPECT_TRUE (rig.button ("Monitoring").getToggleState());
    EXPECT_TRUE (rig.button ("Stereo").getToggleState());
    EXPECT_FALSE (rig.button ("Stereo").isShowingGlyph()) << "the stereo icon replaced the glyph";
    EXPECT_FALSE (rig.button ("Reference Curve").getToggleState());
    EXPECT_TRUE (rig.button ("Side (S)").isEnabled());

    const std::pair<const char*, const char*> letters[]{ { "Left", "L" }, { "Right", "R" }, { "Mid (M)", "M" }, { "Side (S)", "S" } };

    for (const auto& [name, glyph] : letters)
        EXPECT_EQ (rig.button (name).getGlyph(), glyph) << name;

    // All five source buttons start on palette colour 1, the index the FFT and band colours also
    // report.
    for (const auto* name : { "Stereo", "Left", "Right", "Mid (M)", "Side (S)" })
        EXPECT_EQ (rig.button (name).getSwatchColour(), AnnotationModel::paletteColour (1)) << name;

    for (const auto* name : { "Hold", "Layers", "Snapshots", "Help", "Select", "Pencil" })
        EXPECT_FALSE (rig.button (name).getToggleState()) << name;

    EXPECT_FALSE (rig.toolbars.getSelectionOptionsNotch()->isVisible());
    EXPECT_EQ (rig.toolbars.getFftColourIndex(), 1);
    EXPECT_EQ (rig.toolbars.getBandColourIndex(), 1);

    // Every wheel but the Appearance wheel sits behind both strips.
    const auto stripIndex = rig.toolbars.getIndexOfChildComponent (&rig.toolbars.getLeftStrip());

    for (const auto* name : { "FFT colour", "Bands", "Window", "Band colour", "Tilt", "Stroke colour", "Meter colour", "Points", "Drawing mode", "Snapshot opacity", "Snapshot colour" })
        EXPECT_LT (rig.toolbars.getIndexOfChildComponent (&rig.wheel (name).getWheel()), stripIndex) << name;

    // The Appearance wheel comes after the right strip in child order, so it paints over the
    // strip.
    EXPECT_GT (rig.toolbars.getIndexOfChildComponent (&rig.toolbars.getThemeSelect().getSelect().getWheel()),
               rig.toolbars.getIndexOfChildComponent (&rig.toolbars.getRightStrip()));
    // The right strip's option wheels are mirrored. Tilt's wheel and the Appearance wheel are not,
    // though Appearance's button sits on the right strip.
    EXPECT_TRUE (rig.wheel ("Stroke colour").getWheel().isMirrored());
    EXPECT_FALSE (rig.wheel ("Tilt").getWheel().isMirrored());
    EXPECT_FALSE (rig.toolbars.getThemeSelect().getSelect().getWheel().isMirrored());
    // Building the toolbars reports nothing to the rig.
    EXPECT_TRUE (rig.takeLog().empty());
}

TEST (AnalyzerToolbars, WheelsOfReversedListsSelectByOptionId)
{
    AnalyzerToolbarsRig rig;

    // Tilt: ids 2, 1, 0 in wheel order; labelled with the rows' short labels.
    auto& tilt = rig.wheel ("Tilt");
    ASSERT_EQ (tilt.getOptions().size(), 3);
    EXPECT_EQ (tilt.getOptions()[0].id, 2);
    EXPECT_EQ (tilt.getSelectedId(), 0);
    EXPECT_EQ (tilt.getWheel().getTitle(), "No Tilt");

    // Rows are set out of order and one is repeated. Each call selects the matching id, and the
    // getter returns it unchanged.
    for (const auto row : { 2, 0, 1, 1 })
    {
        rig.toolbars.setTiltIndex (row);
        EXPECT_EQ (tilt.getSelectedId(), row);
        EXPECT_EQ (rig.toolbars.getTiltIndex(), row);
    }

    // Row 1, the last one set, gives the wheel its title.
    EXPECT_EQ (tilt.getWheel().getTitle(), "3.0 dB/octave tilt");
    EXPECT_TRUE (rig.takeLog().empty()) << "the processor's rows shown report nothing";

    // The user's turn reports the id it lands on, once.
    tilt.getWheel().scrollBy (-1.0f, false);
    EXPECT_EQ (rig.takeLog(), (Log{ "tilt " + std::to_string (tilt.getSelectedId()) }));

    // Points: ids 9 down to 0; a stroke's point scale selects its own id.
    for (const auto pointScale : { 0, 4, 7, 9 })
    {
        const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (0), pointScale, 0);
        rig.toolbars.showStrokeOptions (&stroke);
        EXPECT_EQ (rig.wheel ("Points").getSelectedId(), pointScale);
        // With ids 9 down to 0 in wheel order, id p sits at index 9 - p. Point scale 7, for
        // example, is at index 2.
        EXPECT_EQ (rig.wheel ("Points").getCurrentIndex(), 9 - pointScale);
    }

    // Opacity: ids 5 down to 0, titled with the steps' labels.
    auto& opacity = rig.wheel ("Snapshot opacity");
    EXPECT_EQ (opacity.getOptions()[0].id, 5);

    for (int step = 0; step < 6; ++step)
    {
        const auto snapshot = AnalyzerToolbarsRig::snapshot (juce::Colours::white, step);
        rig.toolbars.showSnapshotOptions (snapshot.get());
        EXPECT_EQ (opacity.getSelectedId(), step);
        // The step's label titles the wheel, and its short label is the button's glyph.
        EXPECT_EQ (opacity.getWheel().getTitle(), SnapshotOpacity::snapshotOpacitySteps[(size_t) step].label);
        EXPECT_EQ (rig.button ("Snapshot opacity").getGlyph(), SnapshotOpacity::snapshotOpacitySteps[(size_t) step].shortLabel);
    }

    EXPECT_TRUE (rig.takeLog().empty()) << "syncs report nothing";
}

TEST (AnalyzerToolbars, SettersClampShowAndReportAsTheyShould)
{
    AnalyzerToolbarsRig rig;

    // The FFT colour follows the current source and is never reported back.
    rig.toolbars.setSourceColourIndex (SignalSource::left, 12);
    EXPECT_EQ (rig.toolbars.getSourceColourIndex (SignalSource::left), 9);
    EXPECT_EQ (rig.button ("Left").getSwatchColour(), AnnotationModel::paletteColour (9));
    // Stereo is still the current source, so left's colour does not reach the FFT colour.
    EXPECT_EQ (rig.toolbars.getFftColourIndex(), 1) << "stereo is current";

    rig.toolbars.setSignalSource (SignalSource::left);
    EXPECT_TRUE (rig.button ("Left").getToggleState());
    EXPECT_FALSE (rig.button ("Stereo").getToggleState());
    // Once left is current, the FFT colour index and its wheel follow left's index.
    EXPECT_EQ (rig.toolbars.getFftColourIndex(), 9);
    EXPECT_EQ (rig.wheel ("FFT colour").getSelectedId(), 9);

    // -3 clamps to 0, and the FFT colour setter writes through to the current source's colour.
    rig.toolbars.setFftColourIndex (-3);
    EXPECT_EQ (rig.toolbars.getFftColourIndex(), 0);
    EXPECT_EQ (rig.toolbars.getSourceColourIndex (SignalSource::left), 0);
    EXPECT_EQ (rig.button ("Left").getSwatchColour(), AnnotationModel::paletteColour (0));
    rig.toolbars.setSourceColourIndex (SignalSource::left, 4);
    // Changing the current source's colour moves the FFT colour wheel with it.
    EXPECT_EQ (rig.wheel ("FFT colour").getSelectedId(), 4);
    EXPECT_TRUE (rig.takeLog().empty());

    // The band colour wheel reports what it is set to (the editor's setter ignores an unchanged
    // value). The DR window wheel shows the processor's row and reports nothing: the parameter may
    // have moved on, and a report would reach the host as the user's edit of an older row.
    rig.toolbars.setBandColourIndex (20);
    // 20 clamps to 9, so both calls ask for index 9; the log shows a single bandColour 9 report.
    rig.toolbars.setBandColourIndex (9);
    // The window index clamps at both ends: -1 shows the first row's ".4" glyph and 99 the last
    // row's "30".
    rig.toolbars.setDrWindowIndex (-1);
    EXPECT_EQ (rig.button ("Window").getGlyph(), ".4");
    rig.toolbars.setDrWindowIndex (99);
    EXPECT_EQ (rig.button ("Window").getGlyph(), "30");
    EXPECT_EQ (rig.takeLog(), (Log{ "bandColour 9" }));
    EXPECT_EQ (rig.toolbars.getBandColourIndex(), 9);

    // Monitoring and Hold set from outside change the buttons but report nothing.
    rig.toolbars.setMonitoring (false);
    rig.toolbars.setHold (true);
    EXPECT_FALSE (rig.button ("Monitoring").getToggleState());
    EXPECT_TRUE (rig.button ("Hold").getToggleState());
    EXPECT_TRUE (rig.takeLog().empty());

    // With a mono input "S" is disabled.
    rig.sideUnavailable = true;
    // Each refresh sets Side's enabled state from the rig's sideUnavailable flag as it stands at
    // that moment.
    rig.toolbars.refreshSideAvailability();
    EXPECT_FALSE (rig.button ("Side (S)").isEnabled());
    rig.sideUnavailable = false;
    rig.toolbars.refreshSideAvailability();
    EXPECT_TRUE (rig.button ("Side (S)").isEnabled());
}

TEST (AnalyzerToolbars, DisplayModeSync)
{
    AnalyzerToolbarsRig rig;
    auto& mode = rig.displayMode;

    const struct
    {
        int bandCount;
        int row;
        const char* glyph;
    } cases[] = { { 124, 4, "1/12" }, { 11, 0, "1/1" }, { 40, 1, "1/3" }, { 62, 2, "1/6" } };

    for (const auto& c : cases)
    {
        mode.bandCount = c.bandCount;
        mode.notifyListeners();
        EXPECT_EQ (rig.toolbars.getBandResolutionIndex(), c.row) << c.bandCount;
        EXPECT_EQ (rig.button ("Bands").getGlyph(), c.glyph);
        EXPECT_EQ (rig.wheel ("Bands").getSelectedId(), c.row);
    }

    EXPECT_TRUE (rig.takeLog().empty()) << "the band resolution shown reports nothing";

    mode.bandsVisible = false;
    mode.fftVisible = true;
    // The Bands wheel is opened first, so the test can see hiding the bars close it.
    rig.wheel ("Bands").reveal();
    mode.notifyListeners();
    EXPECT_FALSE (rig.button ("RTA").getToggleState());
    EXPECT_TRUE (rig.button ("FFT").getToggleState());
    // Bands is disabled while the bars are hidden, and enabled again once they are shown.
    EXPECT_FALSE (rig.button ("Bands").isEnabled());
    EXPECT_FALSE (rig.wheel ("Bands").shouldShow()) << "closed with the bars hidden";

    mode.bandsVisible = true;
    mode.notifyListeners();
    EXPECT_TRUE (rig.button ("Bands").isEnabled());
}

TEST (AnalyzerToolbars, NearestPaletteIndex)
{
    const struct
    {
        juce::uint32 argb;
        int index;
    } cases[] = {
        { 0xff00c9db, 1 },
        { 0x8000c9db, 1 }, // alpha ignored
        { 0x00000000, 9 }, // black, no exact match
        { 0xfffe6b6b, 0 },
        { 0xff00c8da, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AnalyzerToolbars::nearestPaletteIndex (juce::Colour (c.argb)), c.index) << std::hex << c.argb;

    // Every palette colour maps back to its own index, so the lookup undoes paletteColour for 0 to
    // 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (AnalyzerToolbars::nearestPaletteIndex (AnnotationModel::paletteColour (i)), i);
}

TEST (AnalyzerToolbars, SelectionOptionsFollowTheSelectedItem)
{
    AnalyzerToolbarsRig rig;

    // Faces of the point scales: one to one and infinity are icons, the rest their labels.
    const struct
    {
        int pointScale;
        const char* glyph; // nullptr: an icon
    } points[] = { { 4, nullptr }, { 9, nullptr }, { 0, "1/16" }, { 7, "8" }, { 12, nullptr }, { -2, "1/16" } };

    // Strokes are shown one after another on the same rig, so the Points wheel keeps its position
    // from one to the next.
    for (const auto& p : points)
    {
        // The third argument shows up below as the Drawing mode wheel's id 2.
        const auto stroke = AnalyzerToolbarsRig::stroke (juce::Colour (0x8000c9db), p.pointScale, 2);
        rig.toolbars.showStrokeOptions (&stroke);
        EXPECT_EQ (rig.button ("Points").isShowingGlyph(), p.glyph != nullptr) << p.pointScale;

        if (p.glyph != nullptr)
        {
            EXPECT_EQ (rig.button ("Points").getGlyph(), p.glyph);
        }
    }

    EXPECT_EQ (rig.wheel ("Points").getSelectedId(), 7) << "12 and -2 name no option: the wheel stays where it was";
    // The stroke's half-transparent colour still selects palette index 1, because alpha plays no
    // part in the match.
    EXPECT_EQ (rig.wheel ("Stroke colour").getSelectedId(), 1) << "half-transparent 00c9db";
    EXPECT_EQ (rig.wheel ("Drawing mode").getSelectedId(), 2);
    EXPECT_TRUE (rig.toolbars.getSelectionOptionsNotch()->isVisible());

    // Measurement options after stroke options: the stroke wheels close, their buttons hide.
    rig.wheel ("Stroke colour").reveal();
    // The Stroke colour wheel is opened and the rig's note flag is set. The switch to meter
    // options can then be seen to close the wheel and light Note.
    rig.noteOpen = true;
    const auto meter = AnalyzerToolbarsRig::measurement (juce::Colour (0xffa78bfa));
    rig.toolbars.showMeasurementOptions (&meter);
    EXPECT_FALSE (rig.wheel ("Stroke colour").shouldShow());

    for (const auto& name : selectionOptionNames)
        EXPECT_EQ (rig.button (name).isVisible(), juce::StringArray ({ "Meter colour", "Note", "Delete" }).contains (name)) << name;

    // The meter's colour is picked up as palette index 5.
    EXPECT_EQ (rig.wheel ("Meter colour").getSelectedId(), 5);
    EXPECT_TRUE (rig.button ("Note").isLit());

    rig.noteOpen = false;
    // A null measurement hides the options notch, as hideSelectionOptions does. Note goes dark
    // because the rig now reports no open note.
    rig.toolbars.showMeasurementOptions (nullptr);
    EXPECT_FALSE (rig.toolbars.getSelectionOptionsNotch()->isVisible());
    EXPECT_FALSE (rig.button ("Note").isLit());

    rig.toolbars.hideSelectionOptions();
    EXPECT_FALSE (rig.toolbars.getSelectionOptionsNotch()->isVisible());
    EXPECT_TRUE (rig.takeLog().empty());
}

TEST (AnalyzerToolbars, ItemCountBadges)
{
    AnalyzerToolbarsRig rig;
    auto& layers = rig.button ("Layers");
    auto& snapshots = rig.button ("Snapshots");

    layers.setBadgeText ("x"); // shows whether a call applied
    // The first call applies even with counts of zero, and clears the badge: a zero count shows no
    // text.
    rig.toolbars.setItemCounts (0, 0);
    EXPECT_EQ (layers.getBadgeText(), "") << "the first call always applies";
    layers.setBadgeText ("x");
    rig.toolbars.setItemCounts (0, 0);
    EXPECT_EQ (layers.getBadgeText(), "x") << "an identical call does nothing";

    // Non-zero counts show as their decimal digits, each on its own button.
    rig.toolbars.setItemCounts (3, 0);
    EXPECT_EQ (layers.getBadgeText(), "3");
    EXPECT_EQ (snapshots.getBadgeText(), "");
    rig.toolbars.setItemCounts (12, 2);
    EXPECT_EQ (layers.getBadgeText(), "12");
    EXPECT_EQ (snapshots.getBadgeText(), "2");
}

TEST (AnalyzerToolbars, HelpTitlesAndTextsAreTheToolsOwn)
{
    // Every tool's title and text as the user reads them, in registration order; the four texts
    // that name a choice at the controls' first rows. UTF-8, with the dashes as code points.
    const struct
    {
        const char* name;
        const char* text;
    } expected[] = {
        { "FFT", u8"The full-resolution spectrum, drawn as a line rather than a filled curve so it stays readable where it crosses the RTA bars. Layers on top of them, and reads fine on its own." },
        { "FFT colour", u8"The colour the full-resolution spectrum trace is drawn in, and the peak overlay that rides it. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly. Per instance, and saved with the session." },
        { "RTA", u8"The constant-Q bar layer, split at whatever resolution the Bands button below offers. Off leaves the bars undrawn, and measurements then read the exact frequency under the cursor instead of snapping to a band." },
        { "Band resolution", u8"How finely the RTA bars are split: 1/3 Octave (31 bands). Drag up or down to cycle the resolutions, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it. Dims while the RTA layer is off." },
        { "DR window", u8"How far back the dynamic-range envelope looks: 3 s - EBU DR gating (default). Drag up or down to cycle the windows, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it." },
        { "Band colour", u8"The colour the RTA bars are filled in, from the palette's cyan default through to white. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly. Per instance, and saved with the session." },
        { "Spectral tilt", u8"Reads the live display against a sloped reference: Flat (no tilt). Each stop weights every bin by its distance from the 1 kHz pivot, so the downward slope a balanced mix naturally carries reads closer to level. Drag up or down to cycle the stops, with the wheel turning behind the notch and the button's slope icon following, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it. Display only: the audio is never touched, and the scrub-back history stays un-weighted." },
        { "Reference Curve", u8"Overlays the curve the prescribed 20-second 0 dBFS logarithmic sweep (20 Hz - 20 kHz) is mathematically guaranteed to trace on this analyzer, for whichever source is selected below. Play the sweep and the trace should ride the dashed line: flat at 0 dBFS through the bass, then descending 3 dB per octave. The prediction is derived from arithmetic, not from another analyzer, so there is nothing to take on trust. On Side with dual-mono material the line becomes the expected silence floor instead - dotted, because anything above it is a fault worth finding." },
        { "Stereo", u8"Full stereo image: left and right combined by energy after the FFT, so the width content that Mid cancels is kept. This is not the mono (L+R)/2 sum - that is M." },
        { "Left", u8"Analyse the left channel only." },
        { "Right", u8"Analyse the right channel only." },
        { "Mid (M)", u8"Sum of L+R divided by two: the centre, mono-compatible image. All side (width) content cancels out." },
        { "Side (S)", u8"Difference of L-R divided by two: the stereo-width content. Reads silence when the input is fully centre-correlated. Audio is never modified." },
        { "Input monitoring", u8"Whether the plugin hears its input at all. Off feeds silence to both analyzers, so the bars and the trace fall away to the floor the way they do when a song ends, and come back the moment you light it again. Audio still passes through untouched and everything you have drawn stays where it is, which is the point: the display becomes yours to read on its own. A parameter like any other, so the host can automate it." },
        { "Layers", u8"Show or hide the Layers sidebar: your measurements and freehand strokes." },
        { "Snapshots", u8"Show or hide the Snapshots sidebar: captured frozen spectra for A/B comparison." },
        { "Hold", u8"Freeze the live display exactly where it is \u2014 the FFT trace, the peak overlay, the RTA bars and their envelopes all stop advancing and hold the frame they last drew \u2014 so you can study a passing moment, time a snapshot to it, or draw an annotation against a trace that is not moving underneath you. Switch it off and the live update resumes from that same frame. Per instance, and saved with the session." },
        { "Select", u8"Pick an annotation up without drawing on it or metering through it. Click a stroke, a meter, a band or a snapshot to select it; click empty space to select nothing. A stroke raises its colour and point-count cogs partway down this same strip, a meter its colour, and either one a note toggle and a delete. Double-click to open the note instead." },
        { "Measure", u8"Click a band or frequency to place a Level+DR meter. It comes up selected, with its colour, note and delete waiting in the notch partway down this same strip. Drag its bubble on the ruler to fine-tune. Clicking a meter that is already there does nothing at all \u2014 take one away with the delete button, or right-click its bubble." },
        { "Pencil", u8"Draw freehand marks straight onto the display. The line comes up selected when you release, with its options in the notch partway down this same strip. Right-click cancels a stroke in progress." },
        { "Snap", u8"Freeze the current analyzer into a snapshot group: whichever of the FFT and RTA layers are switched on, plus every visible meter's Level and DR and every visible drawing's line and polygon, captured as they are on this frame and paused there." },
        { "Stroke colour", u8"The colour this stroke is drawn in. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly." },
        { "Meter colour", u8"The colour this meter, its bubble and its labels are drawn in. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly." },
        { "Stroke points", u8"How many vertices the drawn line is reduced to, from the points the drag actually produced. The numbered stops scale that count; the three-bar one between 1/2 and 2 gives the drawing back exactly as it was made; and the infinity one past 16 puts one vertex at the centre of each band the line crosses, which follows the Bands resolution as it changes. Fewer points dance more coarsely, more points follow the spectrum more closely. The line as drawn is always kept, so none of this destroys anything." },
        { "Drawing mode", u8"How this stroke behaves against the music under it. The button wears the shape it is set to: the line with both polygons dancing behind it, the line with the level polygon alone, the line dancing on its own, that line driven harder and made to jitter, or the two polygons with no line at all. Drag up or down to walk the five, or click to pin the wheel and turn it directly. The dance is drawn live from the signal and never written back, so the points you actually drew are kept either way." },
        { "Snapshot opacity", u8"How visible this snapshot is: 100% - full. Drag up or down to walk the ladder, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Per snapshot, so each frozen spectrum sits at its own depth behind the live trace \u2014 dim one to keep it as a reference while another stays full for the comparison you are making against the input." },
        { "Snapshot colour", u8"The colour this snapshot's frozen spectrum is tinted in \u2014 its RTA bars and, where the FFT trace was captured, that too. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the palette, which runs to white, or click to pin the wheel and turn it directly." },
        { "Note", u8"Open this annotation's note, or close it again if it is already open. Lit while the note is up. The same note a double-click on the annotation opens, so labelling a line you have just selected needs no trip across the display." },
        { "Delete", u8"Remove the selected annotation, its note and its labels with it. One undo step brings it back. This is now the way in from the analyzer itself: the Measure tool no longer removes a meter on a second click, so whichever tool is up, select and delete." },
        { "Appearance", u8"Set your theme colour to light, dark or system to follow your current system  theme." },
    };

    AnalyzerToolbarsRig rig;
    const auto& tracked = rig.toolbars.getTrackedTools();
    // Both lists must be the same length, since they are compared entry by entry in order.
    ASSERT_EQ (tracked.size(), std::size (expected));

    for (size_t i = 0; i < tracked.size(); ++i)
    {
        EXPECT_STREQ (tracked[i].name, expected[i].name);
        EXPECT_EQ (tracked[i].tooltip(), juce::String::fromUTF8 (expected[i].text)) << expected[i].name;
    }

    // Entries 3, 13 and 23 are Band resolution, Input monitoring and Stroke points. Their names
    // differ from the buttons' names, so the components are compared directly.
    EXPECT_EQ (tracked[3].component, rig.toolbars.getButton ("Bands"));
    EXPECT_EQ (tracked[13].component, rig.toolbars.getButton ("Monitoring"));
    EXPECT_EQ (tracked[23].component, rig.toolbars.getButton ("Points"));

    // The four built texts follow the current choice.
    rig.toolbars.setTiltIndex (2);
    rig.toolbars.setDrWindowIndex (0);
    rig.displayMode.bandCount = 124;
    rig.displayMode.notifyListeners();
    const auto snapshot = AnalyzerToolbarsRig::snapshot (juce::Colours::white, 9);
    rig.toolbars.showSnapshotOptions (snapshot.get());

    std::map<juce::String, juce::String> tips;

    // The tooltips are read only after the choices change, so these texts must follow the current
    // state.
    for (const auto& tool : tracked)
        tips[tool.name] = tool.tooltip();

    EXPECT_TRUE (tips["Spectral tilt"].startsWith ("Reads the live display against a sloped reference: +4.5 dB/octave. Each stop"));
    EXPECT_TRUE (tips["DR window"].startsWith ("How far back the dynamic-range envelope looks: 400 ms - EBU momentary (BS.1770). Drag"));
    EXPECT_TRUE (tips["Band resolution"].startsWith ("How finely the RTA bars are split: 1/12 Octave (124 bands). Drag"));
    EXPECT_TRUE (tips["Snapshot opacity"].startsWith ("How visible this snapshot is: 5% - very dim. Drag"));
}

class AnalyzerToolbarsPicture : public ThemedPictureTest
{
};

TEST_P (AnalyzerToolbarsPicture, BothStrips)
{
    // Each strip magnified side by side: the left strip, then the right strip with a stroke, a
    // measurement and a snapshot selected and with nothing selected again, over a plot-coloured
    // backdrop.
    constexpr int zoom = 2;
    // None comes last, so the final column can show the strip with the selection's options gone.
    const Selection selections[] = { Selection::stroke, Selection::measurement, Selection::snapshot, Selection::none };

    AnalyzerToolbarsRig rig;
    // Badges go on Layers and Snapshots. Mid is made current, and left and side are recoloured,
    // giving three source colours to look for.
    rig.toolbars.setItemCounts (3, 1);
    rig.toolbars.setSignalSource (SignalSource::mid);
    rig.toolbars.setSourceColourIndex (SignalSource::left, 3);
    rig.toolbars.setSourceColourIndex (SignalSource::side, 6);

    // Each column is the 36 px strip at zoom 2 (72 px) plus a 16 px margin, 88 px in all. Five
    // columns hold the left strip and four states of the right strip, and the sheet is 568 * 2 =
    // 1136 px tall.
    const auto columnWidth = 36 * zoom + 16;
    juce::Image sheet (juce::Image::ARGB, columnWidth * 5, 568 * zoom, true);
    juce::Graphics g (sheet);
    g.fillAll (Theme::background());

    const auto paintStrip = [&] (NotchToolbar& strip, int column) {
        juce::Graphics::ScopedSaveState state (g);
        // The strip is scaled first, then shifted in sheet pixels. Column c starts at c * 88 + 8,
        // which leaves an 8 px margin on each side of the 72 px strip.
        g.addTransform (juce::AffineTransform::scale ((float) zoom).translated ((float) (column * columnWidth + 8), 0.0f));
        // The clip is given in strip coordinates, so through the transform it covers the 72 x 1136
        // px area of the column.
        g.reduceClipRegion (0, 0, 36, 568);
        // A backdrop a little off the background stands in for the plot behind the strip.
        g.fillAll (Theme::background().contrasting (0.08f));
        // The second argument tells JUCE to ignore the strip's alpha level while painting.
        strip.paintEntireComponent (g, true);
    };

    // A button's area on the sheet, in the column its strip was painted in, as laid out now.
    const auto areaOf = [&] (NotchToolbar& strip, const char* button, int column) {
        auto* b = rig.toolbars.getButton (button);
        // getLocalArea maps the button's bounds into the strip's coordinates. The same zoom and
        // shift paintStrip used are then applied, so the rectangle covers the button's painted
        // pixels.
        return (strip.getLocalArea (b, b->getLocalBounds()) * zoom).translated (column * columnWidth + 8, 0);
    };

    // Whether some pixel of the area shows the colour; whether the area is all one colour.
    const auto shows = [&] (juce::Rectangle<int> area, juce::Colour colour) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = sheet.getPixelAt (x, y); std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) + std::abs (p.getBlue() - colour.getBlue()) <= 30)
                    return true;

        return false;
    };
    const auto isBlank = [&] (juce::Rectangle<int> area) {
        const auto first = sheet.getPixelAt (area.getX(), area.getY());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (sheet.getPixelAt (x, y) != first)
                    return false;

        // An empty area returns false, so a button laid out with no size never counts as blank.
        return ! area.isEmpty();
    };

    auto& left = rig.toolbars.getLeftStrip();
    auto& right = rig.toolbars.getRightStrip();
    paintStrip (left, 0);

    // The source letters in their trace colours' tones, the current source (mid) lit, and FFT
    // colour in the current source's colour.
    EXPECT_TRUE (shows (areaOf (left, "Left", 0), Theme::swatchIdle (AnnotationModel::paletteColour (3))));
    EXPECT_TRUE (shows (areaOf (left, "Side (S)", 0), Theme::swatchIdle (AnnotationModel::paletteColour (6))));
    EXPECT_TRUE (shows (areaOf (left, "Mid (M)", 0), Theme::swatchActive (AnnotationModel::paletteColour (1))));
    // Left shows only its own tone, not side's, so one button's colour does not show up in
    // another's area.
    EXPECT_FALSE (shows (areaOf (left, "Left", 0), Theme::swatchIdle (AnnotationModel::paletteColour (6))));
    EXPECT_TRUE (shows (areaOf (left, "FFT colour", 0), AnnotationModel::paletteColour (1)));

    // Each selection shows its own swatch in the item's colour, beside Note and Delete.
    const struct
    {
        const char* swatch;
        juce::Colour colour;
    } swatches[] = { { "Stroke colour", AnnotationModel::paletteColour (3) }, { "Meter colour", AnnotationModel::paletteColour (5) }, { "Snapshot colour", AnnotationModel::paletteColour (8) }, { nullptr, {} } };
    juce::Rectangle<int> noteArea;

    for (int i = 0; i < 4; ++i)
    {
        selectItem (rig, selections[i]);
        paintStrip (right, i + 1);

        // The column with nothing selected has no swatch to look for. It is painted only for the
        // blank check after the loop.
        if (swatches[i].swatch == nullptr)
            continue;

        EXPECT_TRUE (shows (areaOf (right, swatches[i].swatch, i + 1), swatches[i].colour)) << swatches[i].swatch;
        EXPECT_FALSE (isBlank (areaOf (right, "Note", i + 1))) << swatches[i].swatch;
        EXPECT_FALSE (isBlank (areaOf (right, "Delete", i + 1))) << swatches[i].swatch;

        if (i == 0)
            noteArea = areaOf (right, "Note", 4); // where Note stands with a stroke selected, in the last column
    }

    // With nothing selected again, the strip is empty where the selection's options stood.
    EXPECT_TRUE (isBlank (noteArea));

    const auto name = "toolbars-" + themeName();
    // The theme's name is part of the picture's name, so each theme writes its own picture.
    Pictures::writePng (sheet, "editor", name);
}

QUELVISTO_IN_BOTH_THEMES (AnalyzerToolbarsPicture);
