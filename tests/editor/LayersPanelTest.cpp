/*
 * Tests the layers panel's list as it follows an annotation model: the header and item rows it
 * builds, with their heights and y positions, and which row and zone lie under the mouse. They
 * also cover what each click changes in the model and its undo states, the header eye and reset
 * buttons, the held-maximum read-out, and the layout beside a scroll bar. Each test builds a
 * Layers fixture, which routes every panel callback into a Calls record so requests can be checked
 * without an editor. fill() loads a fixed document and then zeroes the listener count, so later
 * checks see only the action under test.
 */
#include "SidePanelTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "editor/LayersPanel.h"

#include <gtest/gtest.h>

using namespace SidePanelTestSupport;

namespace
{
// One record of every request the panel made through its callbacks, in the order made, so a test
// can tell a selection from an opened note, a cleared selection or a visibility request.
struct Calls
{
    std::vector<juce::Uuid> selectedMeasurements, selectedStrokes, openedMeasurements, openedStrokes;
    int cleared = 0, completedToggles = 0, resets = 0;
    std::vector<bool> visibleRequests;
};

// Members are initialised in declaration order, which matters here: the model must exist before
// the panel that takes it, and the panel before the content reference taken from it.
struct Layers
{
    Layers()
    {
        panel.onSelectMeasurement = [this] (const juce::Uuid& id) { calls.selectedMeasurements.push_back (id); };
        panel.onSelectStroke = [this] (const juce::Uuid& id) { calls.selectedStrokes.push_back (id); };
        panel.onOpenMeasurementNote = [this] (const juce::Uuid& id) { calls.openedMeasurements.push_back (id); };
        panel.onOpenStrokeNote = [this] (const juce::Uuid& id) { calls.openedStrokes.push_back (id); };
        panel.onClearSelection = [this] { ++calls.cleared; };
        panel.onStrokeCompletedToggled = [this] { ++calls.completedToggles; };
        panel.onLayersVisibleChanged = [this] (bool wanted) { calls.visibleRequests.push_back (wanted); };
        panel.onResetMax = [this] { ++calls.resets; };
        // The 250 px width fixes the zone boundaries that the click tests rely on: the eye and
        // delete zones sit at the right edge of a list this wide.
        panel.setSize (250, 568);
    }

    // Two measurements, then four strokes: rows 1 and 2, and 4 to 7.
    void fill()
    {
        addMeasurement (model, 440.0f);
        addMeasurement (model, 1500.0f, "Kick");
        // A stroke with no points and no note; its row reads "(no note)".
        addStroke (model, {});
        // Both points round to the same shown frequency, so the row shows one value rather than a
        // range.
        addStroke (model, { { 1000.0f, -10.0f }, { 1000.2f, -20.0f } });
        // The points run from high to low, yet the row lists the range from low to high.
        addStroke (model, { { 2000.0f, -10.0f }, { 100.0f, -20.0f } });
        addStroke (model, {}, "Kick\nSnare\nHat");
        model.notifyListeners();
        // fill's own notification must not count; with the count zeroed, a check of 1 later means
        // exactly one notice came from the action under test.
        heard.calls = 0;
    }

    const LayersPanel::Content::Row& row (int i) { return list.getRows().getReference (i); }
    // Ten pixels below a row's top is inside any row, since the shortest (a header) is 22 px tall.
    juce::Point<float> inRow (int i, float x) { return { x, (float) row (i).y + 10.0f }; }

    WidgetTestSupport::ScopedThemeMode theme{ Theme::ThemeMode::dark };
    AnnotationModel model;
    LayersPanel panel{ model };
    LayersPanel::Content& list = panel.getContent();
    CountingListener heard{ model };
    Calls calls;
};
} // namespace

TEST (LayersPanel, ListsMeasurementsThenDrawingsUnderTheirSections)
{
    Layers layers;
    EXPECT_TRUE (layers.list.getRows().isEmpty());
    // Even with no rows the list keeps a height of 1 rather than 0.
    EXPECT_EQ (layers.list.getHeight(), 1) << "an empty document";

    layers.fill();
    const auto& rows = layers.list.getRows();

    struct Expected
    {
        bool isHeader;
        juce::String label;
        juce::StringArray lines;
        int height;
    };

    // Headers are 22 px and one-line items 44 px; the three-line note adds 9 px per extra line,
    // giving 44 + 2 × 9 = 62.
    const Expected expected[] = {
        { true, "Measurement", {}, 22 },
        { false, {}, { "440 Hz" }, 44 },
        { false, {}, { "Kick" }, 44 },
        { true, "Drawing", {}, 22 },
        { false, {}, { "(no note)" }, 44 },
        { false, {}, { "1.0k Hz" }, 44 },
        { false, {}, { "100 Hz - 2.0k Hz" }, 44 },
        { false, {}, { "Kick", "Snare", "Hat" }, 62 },
    };

    ASSERT_EQ (rows.size(), (int) std::size (expected));
    // Rows are stacked with no gaps, so each row's y is the sum of the heights above it, e.g. row
    // 4 at 22 + 44 + 44 + 22 = 132.
    auto y = 0;

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        EXPECT_EQ (row.isHeader, expected[i].isHeader) << i;
        EXPECT_EQ (row.label, expected[i].label) << i;
        EXPECT_EQ (row.lines, expected[i].lines) << i;
        EXPECT_EQ (row.height, expected[i].height) << i;
        EXPECT_EQ (row.y, y) << i;
        // Only item rows point at their object: rows 1 and 2 at measurements 0 and 1, rows 4 to 7
        // at strokes 0 to 3, and headers at neither.
        EXPECT_EQ (row.measurement, i == 1 || i == 2 ? layers.model.measurements[i - 1] : nullptr) << i;
        EXPECT_EQ (row.stroke, i >= 4 ? layers.model.strokes[i - 4] : nullptr) << i;
        y += row.height;
    }

    EXPECT_EQ (layers.list.getHeight(), y);

    // Without measurements there is no measurement section.
    layers.model.measurements.clear();
    layers.model.notifyListeners();
    EXPECT_EQ (rows.getFirst().label, "Drawing");
    // Five rows: the Drawing header and the four strokes.
    EXPECT_EQ (rows.size(), 5);
}

TEST (LayersPanel, RowsAndZonesUnderTheMouse)
{
    Layers layers;
    layers.fill();

    // Headers answer -1 like empty space: 0 to 21.9 is the Measurement header and 110 the Drawing
    // header. The list ends at 326 (22 + 44 × 5 + 22 + 62), so 1000 is past it.
    const std::pair<float, int> rowsAt[] = {
        { -1.0f, -1 },
        { 0.0f, -1 },
        { 21.9f, -1 },
        { 22.0f, 1 },
        { 65.9f, 1 },
        { 66.0f, 2 },
        { 110.0f, -1 },
        { 132.0f, 4 },
        { 1000.0f, -1 },
    };

    for (const auto& [y, row] : rowsAt)
        EXPECT_EQ (layers.list.rowAt (y), row) << y;

    using Content = LayersPanel::Content;
    // At width 250 the eye zone runs from just past 208 to 226 and the delete zone from just past
    // 226 to the edge; a boundary x belongs to the zone on its left.
    const std::pair<float, Content::Zone> zones[] = {
        { 0.0f, Content::noZone },
        { 208.0f, Content::noZone },
        { 208.5f, Content::eyeZone },
        { 226.0f, Content::eyeZone },
        { 226.5f, Content::deleteZone },
        { 249.9f, Content::deleteZone },
    };

    for (const auto& [x, zone] : zones)
        EXPECT_EQ (Content::zoneAt (x, 250), zone) << x;

    layers.list.mouseMove (mouseEvent (layers.list, layers.inRow (2, 240.0f)));
    EXPECT_EQ (layers.list.getHoverRow(), 2);
    EXPECT_EQ (layers.list.getHoverZone(), Content::deleteZone);
    // At y 5 the mouse is over the first header, so no row is reported even though the x lies in
    // the delete zone.
    layers.list.mouseMove (mouseEvent (layers.list, { 240.0f, 5.0f }));
    EXPECT_EQ (layers.list.getHoverRow(), -1);
    EXPECT_EQ (layers.list.getHoverZone(), Content::noZone) << "a section header has no buttons";
    layers.list.mouseMove (mouseEvent (layers.list, layers.inRow (1, 215.0f)));
    // Leaving the list clears both hover row and zone, wherever the exit point lies.
    layers.list.mouseExit (mouseEvent (layers.list, { 300.0f, 0.0f }));
    EXPECT_EQ (layers.list.getHoverRow(), -1);
    EXPECT_EQ (layers.list.getHoverZone(), Content::noZone);
}

TEST (LayersPanel, RowClicksActWithOneUndoStateEach)
{
    struct Case
    {
        const char* name;
        int row;
        float x;
        int undoStates;
        std::function<void (Layers&)> check;
    };

    // Eye, delete and check box each leave exactly one undo state. Clicks on text or headers only
    // select or do nothing, leaving none. x 10 is a stroke's check box, but on a measurement the
    // same x selects.
    const Case cases[] = {
        { "measurement eye", 1, 215.0f, 1, [] (Layers& l) {
             EXPECT_FALSE (l.model.measurements[0]->visible);
             EXPECT_EQ (l.heard.calls, 1);
         } },
        { "measurement delete", 1, 240.0f, 1, [] (Layers& l) {
             ASSERT_EQ (l.model.measurements.size(), 1);
             EXPECT_EQ (l.model.measurements[0]->note, "Kick");
             EXPECT_EQ (l.calls.cleared, 1);
         } },
        { "measurement text", 1, 100.0f, 0, [] (Layers& l) {
             EXPECT_EQ (l.calls.selectedMeasurements, std::vector<juce::Uuid>{ l.model.measurements[0]->id });
         } },
        { "measurement, where a stroke has its check box", 1, 10.0f, 0, [] (Layers& l) {
             EXPECT_EQ (l.calls.selectedMeasurements, std::vector<juce::Uuid>{ l.model.measurements[0]->id });
         } },
        { "stroke eye", 4, 215.0f, 1, [] (Layers& l) {
             EXPECT_FALSE (l.model.strokes[0]->visible);
             EXPECT_EQ (l.heard.calls, 1);
         } },
        { "stroke check box", 4, 10.0f, 1, [] (Layers& l) {
             EXPECT_TRUE (l.model.strokes[0]->completed);
             EXPECT_EQ (l.heard.calls, 1) << "the listeners hear of the edit (the undo button follows)";
             EXPECT_EQ (l.calls.completedToggles, 1);
             EXPECT_TRUE (l.calls.selectedStrokes.empty());
             // Ticking the check box edits the stroke in place: row 4 still points at the same
             // object.
             EXPECT_TRUE (l.list.getRows().getReference (4).stroke == l.model.strokes[0]);
         } },
        { "stroke delete", 4, 240.0f, 1, [] (Layers& l) {
             EXPECT_EQ (l.model.strokes.size(), 3);
             EXPECT_EQ (l.calls.cleared, 1);
         } },
        { "stroke text", 5, 100.0f, 0, [] (Layers& l) {
             EXPECT_EQ (l.calls.selectedStrokes, std::vector<juce::Uuid>{ l.model.strokes[1]->id });
         } },
        { "section header", 0, 100.0f, 0, [] (Layers& l) {
             EXPECT_TRUE (l.calls.selectedMeasurements.empty());
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh fixture per case, so counts and undo states start from zero.
        Layers layers;
        layers.fill();
        press (layers.list, layers.inRow (c.row, c.x));
        EXPECT_EQ (layers.model.getNumUndoStates(), c.undoStates);
        c.check (layers);
    }
}

TEST (LayersPanel, OnlyTheFirstPressOfAClickSequenceActs)
{
    Layers layers;
    layers.fill();
    const auto firstId = layers.model.measurements[0]->id;

    // A double click on a delete zone removes that item once; the row that moves up under the
    // mouse stays, and no note opens.
    doubleClick (layers.list, layers.inRow (1, 240.0f));
    // After the delete, "Kick" has moved up into row 1, so the double click's second press would
    // land on it; it must survive.
    ASSERT_EQ (layers.model.measurements.size(), 1);
    EXPECT_NE (layers.model.measurements[0]->id, firstId);
    EXPECT_EQ (layers.model.getNumUndoStates(), 1);
    EXPECT_EQ (layers.calls.cleared, 1);
    EXPECT_TRUE (layers.calls.openedMeasurements.empty());

    // On the eye it toggles once.
    doubleClick (layers.list, layers.inRow (1, 215.0f));
    EXPECT_FALSE (layers.model.measurements[0]->visible);
    // The earlier delete's state plus this toggle's: one undo state per double click.
    EXPECT_EQ (layers.model.getNumUndoStates(), 2);

    // On a stroke's check box it ticks once and opens nothing.
    doubleClick (layers.list, layers.inRow (3, 10.0f));
    EXPECT_TRUE (layers.model.strokes[0]->completed);
    EXPECT_EQ (layers.calls.completedToggles, 1);
    EXPECT_TRUE (layers.calls.openedStrokes.empty());

    // On the text it selects, then opens the note.
    doubleClick (layers.list, layers.inRow (1, 100.0f));
    EXPECT_EQ (layers.calls.selectedMeasurements.size(), 1u);
    EXPECT_EQ (layers.calls.openedMeasurements, std::vector<juce::Uuid>{ layers.model.measurements[0]->id });
    // Row 4 is now the second stroke, strokes[1].
    doubleClick (layers.list, layers.inRow (4, 100.0f));
    EXPECT_EQ (layers.calls.openedStrokes, std::vector<juce::Uuid>{ layers.model.strokes[1]->id });

    // A lone later press does nothing.
    press (layers.list, layers.inRow (1, 240.0f), 2);
    EXPECT_EQ (layers.model.measurements.size(), 1);
}

TEST (LayersPanel, HeaderEyeAsksForTheOppositeAndResetExistsOnlyWithAReading)
{
    Layers layers;
    // Points in panel coordinates on the header line, with reset left of the eye.
    const juce::Point<float> eye (232.0f, 22.0f), reset (212.0f, 22.0f);

    layers.model.layersVisible = false;
    layers.panel.mouseDown (mouseEvent (layers.panel, eye));
    layers.model.layersVisible = true;
    layers.panel.mouseDown (mouseEvent (layers.panel, eye));
    // Each press asks for the opposite of the model's current layersVisible; the panel does not
    // change the flag itself.
    EXPECT_EQ (layers.calls.visibleRequests, (std::vector<bool>{ true, false }));

    EXPECT_FALSE (layers.panel.isOverHeaderReset (reset.toInt()));
    layers.panel.mouseDown (mouseEvent (layers.panel, reset));
    EXPECT_EQ (layers.calls.resets, 0);
    // With no level source there is no reset button, so a press there requests nothing and no
    // timer runs.
    EXPECT_FALSE (layers.panel.isTimerRunning());

    layers.panel.setLevelAtFrequency ([] (float, float& level) { level = -12.0f; return true; });
    EXPECT_TRUE (layers.panel.isTimerRunning());
    // Giving a level source starts a 100 ms timer and makes the reset zone live.
    EXPECT_EQ (layers.panel.getTimerInterval(), 100);
    EXPECT_TRUE (layers.panel.isOverHeaderReset (reset.toInt()));
    layers.panel.mouseDown (mouseEvent (layers.panel, reset));
    EXPECT_EQ (layers.calls.resets, 1);

    // The zones are 12 px squares at y 16 to 27.
    EXPECT_FALSE (layers.panel.isOverHeaderEye ({ 232, 28 }));
    EXPECT_FALSE (layers.panel.isOverHeaderEye ({ 238, 20 }));
    // The eye square spans x 226 to 237, so 238 is outside it and 226, 16 is its top-left corner.
    EXPECT_TRUE (layers.panel.isOverHeaderEye ({ 226, 16 }));

    layers.panel.setLevelAtFrequency ({});
    EXPECT_FALSE (layers.panel.isTimerRunning());
    EXPECT_FALSE (layers.panel.isOverHeaderReset (reset.toInt()));

    // Empty callbacks are skipped.
    layers.panel.onLayersVisibleChanged = nullptr;
    // Passes by not crashing: a press on the eye with no callback set is ignored.
    layers.panel.mouseDown (mouseEvent (layers.panel, eye));
}

TEST (LayersPanel, MeasurementRowsShowTheHeldMaximum)
{
    EXPECT_EQ (LayersPanel::Content::maxReadout (-12.34f), "max -12.34 dB");
    EXPECT_EQ (LayersPanel::Content::maxReadout (-3.0f), "max -3.00 dB");
    // Two decimals with rounding: 0.456 shows as 0.46.
    EXPECT_EQ (LayersPanel::Content::maxReadout (0.456f), "max 0.46 dB");

    Layers layers;
    addMeasurement (layers.model, 440.0f);
    layers.model.notifyListeners();
    const auto plain = WidgetTestSupport::render (layers.panel).createCopy();

    std::vector<float> askedHz;
    auto answer = true;
    layers.panel.setLevelAtFrequency ([&] (float hz, float& level) { askedHz.push_back (hz); level = -12.34f; return answer; });
    const auto withReading = WidgetTestSupport::render (layers.panel).createCopy();
    // Rendering asks the level source once for each measurement's frequency; with one measurement
    // at 440 Hz that is one query.
    EXPECT_EQ (askedHz, std::vector<float>{ 440.0f });

    // The list starts 44 px down the panel and row 1 a further 22 px in, so the first text line
    // spans y 80 to 95 of the panel.
    const auto readoutDiffers = [&] (const juce::Image& a, const juce::Image& b) {
        // Right of "440 Hz", left of the eye, on the first line (list row at y 44 + 22).
        for (int y = 44 + 22 + 14; y < 44 + 22 + 30; ++y)
            for (int x = 80; x < 200; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    EXPECT_TRUE (readoutDiffers (plain, withReading));
    answer = false;
    // When the source returns false the row is drawn as it was with no source at all.
    EXPECT_FALSE (readoutDiffers (plain, WidgetTestSupport::render (layers.panel))) << "no reading, no read-out";
}

TEST (LayersPanel, ScrollingListIsLaidOutBesideTheScrollBar)
{
    Layers layers;
    // At 200 px high one measurement fits, so the list takes the full width.
    layers.panel.setSize (250, 200);
    addMeasurement (layers.model, 100.0f);
    layers.model.notifyListeners();
    EXPECT_EQ (layers.list.getWidth(), 250);

    for (int i = 0; i < 9; ++i)
        addMeasurement (layers.model, 200.0f + 100.0f * (float) i, i == 4 ? "A note long enough to need a second line in the list" : "");
    layers.model.notifyListeners();

    auto& viewport = layers.panel.getViewport();
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (layers.list.getWidth(), viewport.getMaximumVisibleWidth());
    // The vertical bar takes 8 px, leaving 242 for the list.
    EXPECT_EQ (layers.list.getWidth(), 242);
    const auto& noted = layers.list.getRows().getReference (6);
    ASSERT_EQ (noted.measurement, layers.model.measurements[5]);
    // Row 6 holds measurements[5], the one added with i == 4 after the 100 Hz measurement; its
    // note wraps to the narrowed 242 px, which takes two lines.
    EXPECT_EQ (noted.lines, SidePanelRows::wrapNoteLines (noted.measurement->note, 242, false, -1));
    EXPECT_EQ (noted.lines.size(), 2);

    // The delete zone of the visible width, left of the bar.
    press (layers.list, layers.inRow (1, 236.0f));
    EXPECT_EQ (layers.model.measurements.size(), 9);

    while (layers.model.measurements.size() > 1)
        layers.model.measurements.removeLast();
    layers.model.notifyListeners();
    // Back to one measurement, the list fits again, the bar goes, and the list regains the full
    // 250 px.
    EXPECT_EQ (layers.list.getWidth(), 250) << "no bar once the list fits";
}
