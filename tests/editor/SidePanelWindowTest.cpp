#include "SidePanelTestSupport.h"
#include "window/TestWindow.h"

#include "editor/LayersPanel.h"
#include "editor/SnapshotsPanel.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

// The side panels in real windows: the pointer goes through the X server, so JUCE counts the
// clicks of a sequence itself (presses within 400 ms and 8 px), and the read-out timer and the
// viewport's scrolling run as in the editor. Separate clicks are kept 450 ms apart.

using namespace SidePanelTestSupport;

namespace
{
constexpr int betweenClicksMs = 450;

template <typename Panel>
struct Windowed
{
    Windowed (int height, const std::function<void (AnnotationModel&)>& fill)
    {
        fill (model);
        model.notifyListeners();
        panel.setSize (250, height);
    }

    // A point of the list, in the panel's coordinates, as the window takes it.
    juce::Point<float> inRow (int row, float x)
    {
        auto& list = panel.getContent();
        return panel.getLocalPoint (&list, juce::Point<float> (x, (float) list.getRows().getReference (row).y + 10.0f));
    }

    void clickAlone (juce::Point<float> at)
    {
        window.click (at);
        TestWindow::settle (betweenClicksMs);
    }

    void doubleClick (juce::Point<float> at)
    {
        window.doubleClick (at);
        TestWindow::settle (betweenClicksMs);
    }

    ScopedThemeArrangement theme;
    AnnotationModel model;
    Panel panel{ model };
    CountingListener heard{ model };
    TestWindow window{ panel };
};

void fillLayers (AnnotationModel& model)
{
    for (int i = 0; i < 3; ++i)
        addMeasurement (model, 100.0f * (float) (i + 1));

    addStroke (model, { { 200.0f, -20.0f }, { 900.0f, -30.0f } });
    addStroke (model, {}, "Pad");
}
} // namespace

TEST (SidePanelWindow, LayersRowsActOnTheFirstPressOfEachClick)
{
    Windowed<LayersPanel> w (568, fillLayers);
    ASSERT_TRUE (w.window.isShowing());
    std::vector<juce::Uuid> selected, opened;
    int cleared = 0, ticks = 0;
    w.panel.onSelectMeasurement = [&] (const juce::Uuid& id) { selected.push_back (id); };
    w.panel.onOpenMeasurementNote = [&] (const juce::Uuid& id) { opened.push_back (id); };
    w.panel.onClearSelection = [&] { ++cleared; };
    w.panel.onStrokeCompletedToggled = [&] { ++ticks; };

    w.clickAlone (w.inRow (1, 215.0f));
    EXPECT_FALSE (w.model.measurements[0]->visible);
    EXPECT_EQ (w.model.getNumUndoStates(), 1);

    // Rows: header, three measurements (1 to 3), header, two strokes (5 and 6).
    w.clickAlone (w.inRow (5, 14.0f));
    EXPECT_TRUE (w.model.strokes[0]->completed);
    EXPECT_EQ (ticks, 1);
    EXPECT_EQ (w.model.getNumUndoStates(), 2);
    EXPECT_TRUE (w.model.canUndo());

    // A double click on a delete zone deletes one measurement; the next one, moved up under the
    // pointer, stays.
    const auto secondId = w.model.measurements[1]->id;
    w.doubleClick (w.inRow (1, 240.0f));
    ASSERT_EQ (w.model.measurements.size(), 2);
    EXPECT_EQ (w.model.measurements[0]->id, secondId);
    EXPECT_EQ (cleared, 1);
    EXPECT_EQ (w.model.getNumUndoStates(), 3);
    EXPECT_TRUE (opened.empty());

    // Two separate clicks on the delete zone delete two.
    w.clickAlone (w.inRow (1, 240.0f));
    w.clickAlone (w.inRow (1, 240.0f));
    EXPECT_TRUE (w.model.measurements.isEmpty());
    EXPECT_EQ (cleared, 3);

    // A double click on a row's text selects it, then opens its note.
    addMeasurement (w.model, 5000.0f, "Air");
    w.model.notifyListeners();
    w.doubleClick (w.inRow (1, 100.0f));
    EXPECT_EQ (selected, std::vector<juce::Uuid>{ w.model.measurements[0]->id });
    EXPECT_EQ (opened, std::vector<juce::Uuid>{ w.model.measurements[0]->id });
}

TEST (SidePanelWindow, LayersReadOutsFollowTenTimesASecond)
{
    Windowed<LayersPanel> w (568, fillLayers);
    ASSERT_TRUE (w.window.isShowing());
    auto readings = 0;
    w.panel.setLevelAtFrequency ([&] (float hz, float& level) {
        if (hz < 150.0f)
            ++readings;
        level = -12.34f;
        return true;
    });

    // The panel's own timer sets the pace, and the readings keep coming while it runs. How long
    // they take is left alone: JUCE's timers catch up after a late tick, and a loaded machine
    // delivers repaints late and together.
    EXPECT_EQ (w.panel.getTimerInterval(), 100);
    TestWindow::settle (200);
    readings = 0;
    ASSERT_TRUE (TestWindow::waitFor ([&] { return readings >= 6; }));

    w.panel.setLevelAtFrequency ({});
    TestWindow::settle (100);
    readings = 0;
    TestWindow::settle (500);
    EXPECT_EQ (readings, 0);
}

TEST (SidePanelWindow, ScrolledLayersKeepTheirButtonsLeftOfTheBar)
{
    Windowed<LayersPanel> w (240, [] (AnnotationModel& model) {
        for (int i = 0; i < 12; ++i)
            addMeasurement (model, 100.0f * (float) (i + 1));
    });
    ASSERT_TRUE (w.window.isShowing());
    auto& list = w.panel.getContent();
    auto& viewport = w.panel.getViewport();
    ASSERT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (list.getWidth(), 250 - viewport.getScrollBarThickness());

    for (int i = 0; i < 4; ++i)
        w.window.wheelNotch (w.inRow (1, 100.0f), false);

    TestWindow::settle (100);
    ASSERT_GT (viewport.getViewPositionY(), 0);

    // The delete button of the row now under the pointer, 2 px inside the list's right edge.
    const auto at = w.panel.getLocalPoint (&list, juce::Point<float> ((float) list.getWidth() - 2.0f, (float) viewport.getViewPositionY() + 30.0f));
    const auto row = list.rowAt ((float) viewport.getViewPositionY() + 30.0f);
    ASSERT_GE (row, 1);
    const auto id = list.getRows().getReference (row).measurement->id;
    EXPECT_EQ (w.panel.getComponentAt (at.roundToInt()), &list) << "the bar does not cover the row";

    w.clickAlone (at);
    EXPECT_EQ (w.model.measurements.size(), 11);
    EXPECT_EQ (w.model.findMeasurement (id), nullptr);
}

TEST (SidePanelWindow, SnapshotButtonsAndADoubleClickThatDeletesOnce)
{
    Windowed<SnapshotsPanel> w (568, [] (AnnotationModel& model) {
        addSnapshot (model, 4, 31, 1, { meter (1000.0f, -11.6f, -20.0f, -14.0f) }, "Verse");
        addSnapshot (model, 0, 0, 0, {}, "Chorus");
    });
    ASSERT_TRUE (w.window.isShowing());
    std::vector<juce::Uuid> exported, selected, opened;
    int cleared = 0;
    w.panel.onExportSnapshot = [&] (const juce::Uuid& id) { exported.push_back (id); };
    w.panel.onSelectSnapshot = [&] (const juce::Uuid& id) { selected.push_back (id); };
    w.panel.onOpenSnapshotNote = [&] (const juce::Uuid& id) { opened.push_back (id); };
    w.panel.onClearSelection = [&] { ++cleared; };
    const auto first = w.model.snapshots[0]->id;
    const auto second = w.model.snapshots[1]->id;

    // Rows: header, FFT, RTA, drawing, meter (0 to 4); header, FFT (5 and 6).
    w.clickAlone (w.inRow (0, 200.0f));
    EXPECT_EQ (exported, std::vector<juce::Uuid>{ first });
    EXPECT_EQ (w.model.getNumUndoStates(), 0);

    w.clickAlone (w.inRow (2, 215.0f));
    EXPECT_FALSE (w.model.snapshots[0]->rtaLayerVisible);
    EXPECT_EQ (w.model.getNumUndoStates(), 1);

    // Hovering the meter lights its group, not its header's buttons.
    w.window.move (w.inRow (4, 100.0f));
    EXPECT_EQ (w.panel.getContent().getHoverRow(), 4);
    EXPECT_EQ (w.panel.getContent().getHoverZone(), 0);

    w.doubleClick (w.inRow (0, 240.0f));
    ASSERT_EQ (w.model.snapshots.size(), 1);
    EXPECT_EQ (w.model.snapshots[0]->id, second);
    EXPECT_EQ (cleared, 1);
    EXPECT_EQ (w.model.getNumUndoStates(), 2);
    EXPECT_TRUE (opened.empty());

    w.doubleClick (w.inRow (0, 100.0f));
    EXPECT_EQ (selected, std::vector<juce::Uuid>{ second });
    EXPECT_EQ (opened, std::vector<juce::Uuid>{ second });
}
