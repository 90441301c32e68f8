#include "editor/EditorTestRig.h"

#include <gtest/gtest.h>

// Undo, redo and a stored state loaded while a side panel is open rebuild every item of the
// document. The open panel's rows must then point at the new items only, and its next paint
// read nothing else: a row left on a freed item is what would bring a host down (the address
// sanitizer build runs this too).
TEST (SidePanelLifetime, OpenPanelsRowsFollowUndoRedoAndLoadsAndPaint)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& model = rig.model();
    rig.addMeasurement (440.0f);
    rig.addStroke (100.0f, 1000.0f, -30.0f);
    e.takeSnapshot(); // with the meter and the stroke frozen in it
    const auto saved = rig.savedState();
    model.pushUndoState();
    rig.addMeasurement (2000.0f);

    const auto rowsNameLiveItems = [&] (SidePanel& panel) {
        if (&panel == &e.getLayersPanel())
        {
            for (const auto& row : e.getLayersPanel().getContent().getRows())
                if (! row.isHeader && ! (model.measurements.contains (row.measurement) || model.strokes.contains (row.stroke)))
                    return false;

            return true;
        }

        const auto& rows = e.getSnapshotsPanel().getContent().getRows();
        return ! rows.isEmpty() && std::all_of (rows.begin(), rows.end(), [&] (const auto& row) { return model.snapshots.contains (row.snapshot); });
    };

    const struct
    {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        { "undo", [&] { e.getToolOptionsBar().onUndo(); } },
        { "redo", [&] { e.getToolOptionsBar().onRedo(); } },
        { "undo again", [&] { e.getToolOptionsBar().onUndo(); } },
        { "a stored state loaded", [&] { rig.loadState (saved); } },
    };

    for (auto* panel : std::initializer_list<SidePanel*>{ &e.getLayersPanel(), &e.getSnapshotsPanel() })
    {
        // Opened as the toolbars report it, and shown as at the end of its slide, which a window
        // without a display never runs.
        if (panel == &e.getLayersPanel())
        {
            e.getToolbars().onLayersToggled (true);
        }
        else
        {
            e.getToolbars().onSnapshotsToggled (true);
            e.getToolbars().onLayersToggled (false);
        }

        ASSERT_EQ (e.getCurrentSidePanel(), panel);
        panel->setBounds (e.getWidth() - 250, 0, 250, e.getHeight());
        panel->setVisible (true);
        // Hidden until now, it built no rows for the changes meanwhile: shown, it names the live items.
        ASSERT_TRUE (rowsNameLiveItems (*panel));

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.act();
            ASSERT_TRUE (rowsNameLiveItems (*panel));
            const auto picture = e.createComponentSnapshot (panel->getBounds());
            EXPECT_EQ (picture.getWidth(), 250);
        }

        if (panel == &e.getLayersPanel())
            EXPECT_EQ (e.getLayersPanel().getContent().getRows().size(), 4) << "two sections, one item each";
        else
            EXPECT_EQ (e.getSnapshotsPanel().getContent().getRows().getFirst().snapshot, model.snapshots[0]);

        panel->setVisible (false);
    }
}
