/*
 * Tests the snapshots side panel's content list: how it describes each snapshot, how it lays out a
 * header row and per-layer sub-rows, how it reads out meters, how it maps a pointer x to the
 * export, eye and delete zones, and how presses become model edits or callbacks. The Snapshots
 * fixture routes every panel callback into a vector or counter, so each test can check the
 * callbacks that fired alongside model state such as undo states and listener calls. Rows exist
 * only after the model notifies its listeners, so row-based tests call fill() first.
 */
#include "SidePanelTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "editor/SnapshotsPanel.h"

#include <gtest/gtest.h>

#include <array>

using namespace SidePanelTestSupport;
using Content = SnapshotsPanel::Content;

namespace
{
// Separator between description parts, built with fromUTF8 so the bytes are read as UTF-8 whatever
// the narrow encoding of the platform.
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

// Builds expected strings the same way the panel joins its parts, so a change of separator shows
// in every case at once.
juce::String joined (const juce::StringArray& parts) { return parts.joinIntoString (dot); }

struct Snapshots
{
    Snapshots()
    {
        // Each callback records its argument, so tests can check which snapshot id an action
        // reached and that the other vectors stayed empty.
        panel.onSelectSnapshot = [this] (const juce::Uuid& id) { selected.push_back (id); };
        panel.onOpenSnapshotNote = [this] (const juce::Uuid& id) { opened.push_back (id); };
        panel.onExportSnapshot = [this] (const juce::Uuid& id) { exported.push_back (id); };
        panel.onClearSelection = [this] { ++cleared; };
        panel.onSnapshotsVisibleChanged = [this] (bool wanted) { visibleRequests.push_back (wanted); };
        // The zone x positions in the tests below are measured from this 250 px right edge.
        panel.setSize (250, 568);
    }

    // A stereo snapshot with FFT, 31 bands, two drawings and one meter (rows 0 to 5), then a
    // second one of the left channel with an FFT trace only (rows 6 and 7).
    void fill()
    {
        addSnapshot (model, 4, 31, 2, { meter (1000.0f, -11.6f, -20.0f, -14.0f) }, "Chorus");
        addSnapshot (model, 0, 0, 0, {});
        // One notification builds the rows; resetting the count afterwards means tests see only
        // the notifications their own press causes.
        model.notifyListeners();
        heard.calls = 0;
    }

    // Reads the content's current rows, so it is valid only after fill() or another notification.
    const Content::Row& row (int i) { return list.getRows().getReference (i); }
    // 10 px below the row's top falls inside the row whether it is 22 or 44 px tall.
    juce::Point<float> inRow (int i, float x) { return { x, (float) row (i).y + 10.0f }; }

    // Declared first so the dark theme is in effect before the panel below is built.
    WidgetTestSupport::ScopedThemeMode theme{ Theme::ThemeMode::dark };
    AnnotationModel model;
    // Members initialise in declaration order: the model must precede the panel built on it, and
    // the panel must precede the reference to its content.
    SnapshotsPanel panel{ model };
    Content& list = panel.getContent();
    CountingListener heard{ model };
    std::vector<juce::Uuid> selected, opened, exported;
    std::vector<bool> visibleRequests;
    int cleared = 0;
};
} // namespace

TEST (SnapshotsPanel, DescriptionNamesWhatTheSnapshotHolds)
{
    struct Case
    {
        int source, bands, drawings, meters;
        bool fft;
        juce::String expected;
    };

    // Source 4 reads "St", 0 "L", 1 "R", 2 "M" and 3 "S"; the out-of-range sources 7 and -1 fall
    // back to "M". Counts take singular or plural, and an RTA part appears only with a nonzero
    // band count.
    const Case cases[] = {
        { 4, 31, 0, 1, true, joined ({ "St", "FFT", "31-band RTA", "1 meter" }) },
        { 4, 31, 2, 1, true, joined ({ "St", "FFT", "31-band RTA", "2 drawings", "1 meter" }) },
        { 0, 0, 1, 0, true, joined ({ "L", "FFT", "1 drawing" }) },
        { 1, 11, 0, 3, false, joined ({ "R", "11-band RTA", "3 meters" }) },
        { 2, 0, 0, 0, false, "M" },
        { 3, 0, 0, 0, true, joined ({ "S", "FFT" }) },
        { 7, 0, 0, 0, true, joined ({ "M", "FFT" }) },
        { -1, 0, 0, 0, true, joined ({ "M", "FFT" }) },
    };

    for (const auto& c : cases)
    {
        AnnotationModel model;
        // Default-constructed measurements; only their count reaches the description.
        std::vector<SnapshotMeasurement> meters ((size_t) c.meters);
        auto& s = addSnapshot (model, c.source, c.bands, c.drawings, meters);

        // addSnapshot always gives the snapshot an FFT trace, so emptying the magnitudes is how
        // the no-FFT cases drop it.
        if (! c.fft)
            s.fftMagnitudes = {};

        EXPECT_EQ (Content::describe (s), c.expected) << c.expected;
    }

    // A band count without band values, or values without a count, is no RTA.
    AnnotationModel model;
    auto& s = addSnapshot (model, 4, 31, 0, {});
    s.bandMagnitudes = {};
    EXPECT_EQ (Content::describe (s), joined ({ "St", "FFT" }));
    s.bandMagnitudes = std::vector<float> (31, 0.0f);
    s.bandCount = 0;
    EXPECT_EQ (Content::describe (s), joined ({ "St", "FFT" }));
}

TEST (SnapshotsPanel, GroupsAreAHeaderRowAndSubRowsPerLayer)
{
    Snapshots snapshots;
    // With no snapshots the content keeps a height of 1, not 0.
    EXPECT_TRUE (snapshots.list.getRows().isEmpty());
    EXPECT_EQ (snapshots.list.getHeight(), 1);

    snapshots.fill();
    auto* first = snapshots.model.snapshots[0];
    auto* second = snapshots.model.snapshots[1];

    struct Expected
    {
        int kind;
        juce::StringArray lines;
        int height, index;
        AnnotationSnapshot* snapshot;
    };

    // Header rows are 44 px and sub-rows 22 px. Drawing and meter rows carry their item's index in
    // the snapshot, while other rows carry -1. A drawing row shows its stroke's frequency span and
    // a meter row its frequency.
    const Expected expected[] = {
        { Content::snapshotHeader, { "Chorus" }, 44, -1, first },
        { Content::fftRow, { "FFT" }, 22, -1, first },
        { Content::rtaRow, { "RTA" + dot + "31 bands" }, 22, -1, first },
        { Content::drawingRow, { "100 Hz - 2.0k Hz" }, 22, 0, first },
        { Content::drawingRow, { "200 Hz - 4.0k Hz" }, 22, 1, first },
        { Content::meterRow, { "1.0k Hz" }, 22, 0, first },
        { Content::snapshotHeader, { "(no note)" }, 44, -1, second },
        { Content::fftRow, { "FFT" }, 22, -1, second },
    };

    const auto& rows = snapshots.list.getRows();
    ASSERT_EQ (rows.size(), (int) std::size (expected));
    auto y = 0;

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        EXPECT_EQ (row.kind, expected[i].kind) << i;
        EXPECT_EQ (row.lines, expected[i].lines) << i;
        EXPECT_EQ (row.height, expected[i].height) << i;
        EXPECT_EQ (row.index, expected[i].index) << i;
        EXPECT_EQ (row.snapshot, expected[i].snapshot) << i;
        // Rows stack without gaps, so each y is the sum of the heights above it.
        EXPECT_EQ (row.y, y) << i;
        // Only header rows carry a description; sub-rows leave it empty.
        EXPECT_EQ (row.description.isEmpty(), row.kind != Content::snapshotHeader) << i;
        y += row.height;
    }

    EXPECT_EQ (rows[0].description, joined ({ "St", "FFT", "31-band RTA", "2 drawings", "1 meter" }));
    EXPECT_EQ (snapshots.list.getHeight(), y);
    // groupEnd gives the last row of the group containing the given row: row 5 for rows 0 to 5,
    // and row 7 for the second group.
    EXPECT_EQ (snapshots.list.groupEnd (0), 5);
    EXPECT_EQ (snapshots.list.groupEnd (3), 5);
    EXPECT_EQ (snapshots.list.groupEnd (6), 7);

    // Notes of sub-items stand in for their frequencies. Notes that wrap grow their rows by 16 px
    // a line: a header row from 16 n + 28, a sub-row from 16 n + 6.
    first->note = "Chorus\nfull mix\nbefore the bus";
    first->measurements[0].note = "Low mids";
    first->strokes[1].note = "Guitar\nbody";
    snapshots.model.notifyListeners();
    EXPECT_EQ (rows[0].lines, (juce::StringArray{ "Chorus", "full mix", "before the bus" }));
    // A three-line note gives the header 16 * 3 + 28 = 76 px; a two-line stroke note gives its
    // sub-row 16 * 2 + 6 = 38 px, and a one-line note keeps 22 px.
    EXPECT_EQ (rows[0].height, 76);
    EXPECT_EQ (rows[4].lines, (juce::StringArray{ "Guitar", "body" }));
    EXPECT_EQ (rows[4].height, 38);
    EXPECT_EQ (rows[5].lines, juce::StringArray{ "Low mids" });
    EXPECT_EQ (rows[5].height, 22);
    EXPECT_EQ (rows[1].y, 76);
    // Rows 1 to 4 follow the 76 px header: 22 + 22 + 22 + 38 gives y = 180 for row 5.
    EXPECT_EQ (rows[5].y, 76 + 22 + 22 + 22 + 38);
}

TEST (SnapshotsPanel, MeterReadOut)
{
    struct Case
    {
        float level, drMin, drMax;
        juce::String expected;
    };

    // The level is rounded to whole dB, and the range is drMax - drMin, e.g. -14 - (-20) = 6.
    // Rounding sends halves to even, so 2.5 gives 2 and 3.5 gives 4, and -0.4 reads as "0 dB"
    // without a sign.
    const Case cases[] = {
        { -11.6f, -20.0f, -14.0f, "-12 dB" + dot + "DR 6 dB" },
        { -3.0f, -10.0f, -20.0f, "-3 dB" + dot + "DR 0 dB" }, // an inverted envelope has no range
        { 2.5f, 0.0f, 3.5f, "2 dB" + dot + "DR 4 dB" },       // halves go to even
        { -0.4f, -1.0f, -1.0f, "0 dB" + dot + "DR 0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Content::meterReadout (meter (1000.0f, c.level, c.drMin, c.drMax)), c.expected) << c.level;
}

TEST (SnapshotsPanel, ZonesOfHeaderRowsAndSubRows)
{
    struct Case
    {
        float x;
        bool withExport;
        Content::Zone zone;
    };

    // At width 250 with export, delete lies right of 226, the eye over (208, 226] and export over
    // (190, 208]; each boundary x belongs to the zone on its left. Without export, x 200 hits
    // nothing while delete keeps its place.
    const Case cases[] = {
        { 249.0f, true, Content::deleteZone },
        { 226.5f, true, Content::deleteZone },
        { 226.0f, true, Content::eyeZone },
        { 208.5f, true, Content::eyeZone },
        { 208.0f, true, Content::exportZone },
        { 190.5f, true, Content::exportZone },
        { 190.0f, true, Content::noZone },
        { 200.0f, false, Content::noZone },
        { 240.0f, false, Content::deleteZone },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Content::zoneOf (Content::zonesAt (c.x, 250, c.withExport)), c.zone) << c.x << (c.withExport ? " with export" : "");

    // Over a sub-row only the eye counts; its group lights up, the header's buttons do not.
    Snapshots snapshots;
    snapshots.fill();
    auto& list = snapshots.list;

    // Over a sub-row, the delete and export positions and the text area set the hover row but no
    // zone.
    for (const auto x : { 240.0f, 200.0f, 100.0f })
    {
        list.mouseMove (mouseEvent (list, snapshots.inRow (3, x)));
        EXPECT_EQ (list.getHoverRow(), 3);
        EXPECT_EQ (list.getHoverZone(), Content::noZone) << x;
    }

    list.mouseMove (mouseEvent (list, snapshots.inRow (3, 215.0f)));
    EXPECT_EQ (list.getHoverZone(), Content::eyeZone);
    list.mouseMove (mouseEvent (list, snapshots.inRow (0, 200.0f)));
    EXPECT_EQ (list.getHoverZone(), Content::exportZone);
    // Leaving the list clears both the hover row and the hover zone.
    list.mouseExit (mouseEvent (list, { 300.0f, 0.0f }));
    EXPECT_EQ (list.getHoverRow(), -1);
    EXPECT_EQ (list.getHoverZone(), Content::noZone);
}

TEST (SnapshotsPanel, RowClicksActWithOneUndoStateEachAndExportWithNone)
{
    struct Case
    {
        const char* name;
        int row;
        float x;
        int undoStates, listenerCalls;
        std::function<void (Snapshots&)> check;
    };

    // Each case runs on a freshly filled fixture. Visibility toggles and delete each store one
    // undo state and send one notification; export and header text only call back. Deleting row 0
    // leaves the left-channel snapshot (source 0) with its two rows and clears the selection.
    const Case cases[] = {
        { "header export", 0, 200.0f, 0, 0, [] (Snapshots& s) {
             EXPECT_EQ (s.exported, std::vector<juce::Uuid>{ s.model.snapshots[0]->id });
         } },
        { "header eye", 0, 215.0f, 1, 1, [] (Snapshots& s) { EXPECT_FALSE (s.model.snapshots[0]->visible); } },
        { "header delete", 0, 240.0f, 1, 1, [] (Snapshots& s) {
             ASSERT_EQ (s.model.snapshots.size(), 1);
             EXPECT_EQ (s.model.snapshots[0]->source, 0);
             EXPECT_EQ (s.cleared, 1);
             EXPECT_EQ (s.list.getRows().size(), 2);
         } },
        { "header text", 0, 100.0f, 0, 0, [] (Snapshots& s) {
             EXPECT_EQ (s.selected, std::vector<juce::Uuid>{ s.model.snapshots[0]->id });
         } },
        { "FFT eye", 1, 215.0f, 1, 1, [] (Snapshots& s) { EXPECT_FALSE (s.model.snapshots[0]->fftLayerVisible); } },
        { "RTA eye", 2, 215.0f, 1, 1, [] (Snapshots& s) { EXPECT_FALSE (s.model.snapshots[0]->rtaLayerVisible); } },
        { "drawing eye", 4, 215.0f, 1, 1, [] (Snapshots& s) {
             EXPECT_TRUE (s.model.snapshots[0]->strokes[0].visible);
             EXPECT_FALSE (s.model.snapshots[0]->strokes[1].visible);
         } },
        { "meter eye", 5, 215.0f, 1, 1, [] (Snapshots& s) { EXPECT_FALSE (s.model.snapshots[0]->measurements[0].visible); } },
        { "sub-row text", 3, 100.0f, 0, 0, [] (Snapshots& s) { EXPECT_TRUE (s.selected.empty()); } },
        { "sub-row where the header deletes", 3, 240.0f, 0, 0, [] (Snapshots& s) {
             EXPECT_EQ (s.model.snapshots.size(), 2);
             EXPECT_EQ (s.cleared, 0);
         } },
        { "sub-row where the header exports", 3, 200.0f, 0, 0, [] (Snapshots& s) { EXPECT_TRUE (s.exported.empty()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Snapshots snapshots;
        snapshots.fill();
        press (snapshots.list, snapshots.inRow (c.row, c.x));
        EXPECT_EQ (snapshots.model.getNumUndoStates(), c.undoStates);
        EXPECT_EQ (snapshots.heard.calls, c.listenerCalls);
        c.check (snapshots);
    }
}

TEST (SnapshotsPanel, NothingChangedMeansNoUndoState)
{
    Snapshots snapshots;
    snapshots.fill();

    // The meter leaves its snapshot without a notification: its row is stale.
    snapshots.model.snapshots[0]->measurements.clear();
    // Row 5 still names meter index 0 of a snapshot that no longer has one, and the press leaves
    // the model untouched.
    press (snapshots.list, snapshots.inRow (5, 215.0f));
    EXPECT_EQ (snapshots.model.getNumUndoStates(), 0);
    EXPECT_EQ (snapshots.heard.calls, 0);

    // The snapshot leaves the model the same way: deleting it stores nothing and tells no one,
    // but still clears the selection.
    std::unique_ptr<AnnotationSnapshot> taken (snapshots.model.snapshots.removeAndReturn (0));
    press (snapshots.list, snapshots.inRow (0, 240.0f));
    EXPECT_EQ (snapshots.model.getNumUndoStates(), 0);
    EXPECT_EQ (snapshots.heard.calls, 0);
    EXPECT_EQ (snapshots.cleared, 1);
    EXPECT_EQ (snapshots.model.snapshots.size(), 1);

    // Its other buttons do nothing either.
    for (const auto x : { 200.0f, 215.0f, 100.0f })
        press (snapshots.list, snapshots.inRow (0, x));
    doubleClick (snapshots.list, snapshots.inRow (0, 100.0f));
    EXPECT_TRUE (snapshots.exported.empty() && snapshots.selected.empty() && snapshots.opened.empty());
    // The eye press left the detached snapshot unchanged.
    EXPECT_TRUE (taken->visible);
}

TEST (SnapshotsPanel, OnlyTheFirstPressOfAClickSequenceActs)
{
    Snapshots snapshots;
    snapshots.fill();
    const auto secondId = snapshots.model.snapshots[1]->id;

    // A double click on the delete zone deletes once; the group that moves up stays.
    doubleClick (snapshots.list, snapshots.inRow (0, 240.0f));
    // The delete rebuilt the rows, moving the second group up to row 0, yet the click's second
    // press did not delete it as well.
    ASSERT_EQ (snapshots.model.snapshots.size(), 1);
    EXPECT_EQ (snapshots.model.snapshots[0]->id, secondId);
    EXPECT_EQ (snapshots.model.getNumUndoStates(), 1);
    EXPECT_EQ (snapshots.cleared, 1);
    EXPECT_TRUE (snapshots.opened.empty());

    doubleClick (snapshots.list, snapshots.inRow (0, 200.0f));
    EXPECT_EQ (snapshots.exported.size(), 1u);
    EXPECT_TRUE (snapshots.opened.empty());

    // On header text the first press selects and the double click opens the note, each once.
    doubleClick (snapshots.list, snapshots.inRow (0, 100.0f));
    EXPECT_EQ (snapshots.selected, std::vector<juce::Uuid>{ secondId });
    EXPECT_EQ (snapshots.opened, std::vector<juce::Uuid>{ secondId });

    doubleClick (snapshots.list, snapshots.inRow (1, 100.0f));
    EXPECT_EQ (snapshots.opened.size(), 1u) << "sub-rows open nothing";
}

TEST (SnapshotsPanel, HeaderEyeAsksForTheOpposite)
{
    Snapshots snapshots;
    const juce::Point<float> eye (232.0f, 22.0f);

    // The request is always the opposite of the model's current flag; the panel never sets the
    // flag itself.
    snapshots.model.snapshotsVisible = false;
    snapshots.panel.mouseDown (mouseEvent (snapshots.panel, eye));
    snapshots.model.snapshotsVisible = true;
    snapshots.panel.mouseDown (mouseEvent (snapshots.panel, eye));
    // x 212 falls outside the header eye and requests nothing.
    snapshots.panel.mouseDown (mouseEvent (snapshots.panel, { 212.0f, 22.0f }));
    EXPECT_EQ (snapshots.visibleRequests, (std::vector<bool>{ true, false }));

    snapshots.panel.mouseMove (mouseEvent (snapshots.panel, eye));
    EXPECT_EQ (snapshots.panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (SnapshotsPanel, HoveringASubRowWashesTheWholeGroup)
{
    Snapshots snapshots;
    snapshots.fill();
    auto& list = snapshots.list;

    const auto groupPixel = [&] (int row) {
        const auto image = WidgetTestSupport::render (snapshots.panel);
        // List rows start 44 px down in the panel's picture; the sample sits at x 6, 4 px into the
        // row.
        return image.getPixelAt (6, 44 + snapshots.row (row).y + 4);
    };

    // How strongly the header row's export, eye and delete icons stand out from the group's
    // background beside them: their 12 px squares from x W - 57, W - 39 and W - 20, centred on
    // the row's text block.
    const auto headerIconInk = [&] (int icon) {
        const auto image = WidgetTestSupport::render (snapshots.panel);
        const auto y = 44 + snapshots.row (0).y + 16;
        // Icons 0, 1 and 2 are the export, eye and delete squares, starting at x 193, 211 and 230.
        const auto x = 250 - std::array{ 57, 39, 20 }[(size_t) icon];
        // Background sampled at x 188, left of the export icon, halfway down the icon band.
        const auto background = image.getPixelAt (250 - 62, y + 6);
        auto ink = 0;

        for (int dy = 0; dy < 12; ++dy)
            for (int dx = 0; dx < 12; ++dx)
            {
                const auto p = image.getPixelAt (x + dx, y + dy);
                // Ink is the sum of absolute RGB differences from the background over the 144
                // pixels of the square.
                ink += std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen()) + std::abs (p.getBlue() - background.getBlue());
            }

        return ink;
    };

    const auto idleHeader = groupPixel (0);
    const auto idleSubRow = groupPixel (5);
    const auto idleOther = groupPixel (6);
    const int idleInk[] = { headerIconInk (0), headerIconInk (1), headerIconInk (2) };
    list.mouseMove (mouseEvent (list, snapshots.inRow (4, 100.0f)));
    EXPECT_NE (groupPixel (0), idleHeader) << "the header row of the hovered group";
    EXPECT_NE (groupPixel (5), idleSubRow) << "another sub-row of the group";
    // Row 6 belongs to the second group, which the hover leaves alone.
    EXPECT_EQ (groupPixel (6), idleOther) << "the next group stays as it was";

    // Drawn at 0.9 instead of 0.55: brighter by more than a third, each of them.
    for (int icon = 0; icon < 3; ++icon)
    {
        EXPECT_GT (idleInk[icon], 0) << icon;
        // 0.9 / 0.55 is about 1.64, so requiring more than 4/3 of the idle ink in integer
        // arithmetic leaves margin for antialiasing.
        EXPECT_GT (headerIconInk (icon), idleInk[icon] * 4 / 3) << icon;
    }
}
