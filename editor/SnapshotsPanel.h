#pragma once

#include "editor/SidePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The side panel that lists the snapshots: a 44 px header with the title "Snapshots" and an eye
// that shows or hides them all, over a scrolling list of one group per snapshot. A group is a
// header row (the note, a one-line description of what the snapshot holds, and export, eye and
// delete buttons) and indented sub-rows for its FFT trace, its RTA bars, each frozen drawing and
// each frozen meter, every one with its own eye. A click on a header row selects the snapshot, a
// double click opens its note; the eyes and the delete edit the document directly, each after
// storing one undo state, and the export is left to the editor.
//
// Message thread only.
class SnapshotsPanel : public SidePanel
{
public:
    explicit SnapshotsPanel (AnnotationModel& model);

    // The editor installs these; each is skipped while empty.
    std::function<void (const juce::Uuid&)> onSelectSnapshot;
    std::function<void (const juce::Uuid&)> onOpenSnapshotNote;
    std::function<void (const juce::Uuid&)> onExportSnapshot;
    std::function<void()> onClearSelection;               // after a click on a header row's delete
    std::function<void (bool)> onSnapshotsVisibleChanged; // the wanted state

    //==============================================================================
    // The list inside the viewport; it takes the clicks itself. Rows are rebuilt on every model
    // notification and resize, so a row's snapshot pointer lives only until the next change.
    class Content : public SidePanel::List
    {
    public:
        enum Kind
        {
            snapshotHeader = 0,
            fftRow = 1,
            rtaRow = 2,
            drawingRow = 3,
            meterRow = 4
        };

        struct Row
        {
            int y = 0;
            int height = 0; // header max (44, 16 x lines + 28); sub-row max (22, 16 x lines + 6)
            int kind = snapshotHeader;
            juce::StringArray lines;
            juce::String description; // header rows only
            AnnotationSnapshot* snapshot = nullptr;
            int index = -1; // drawing and meter rows: position in the snapshot's strokes or meters
        };

        struct Zones
        {
            bool deleteZone = false;
            bool eyeZone = false;
            bool exportZone = false;
        };

        static constexpr int subRowIndentPx = 14;

        explicit Content (SnapshotsPanel& owner);

        // The row (header or sub-row) at a height in the list, or -1.
        int rowAt (float y) const override;
        // The buttons under x in a row of a list width wide; export only where withExport.
        static Zones zonesAt (float x, int width, bool withExport);
        static Zone zoneOf (Zones zones);
        // "St · FFT · 31-band RTA · 2 drawings · 1 meter"
        static juce::String describe (const AnnotationSnapshot& snapshot);
        static juce::String meterReadout (const SnapshotMeasurement& meter); // "-12 dB · DR 6 dB"

        const juce::Array<Row>& getRows() const noexcept { return rows; }
        // The last row of the group that row i belongs to.
        int groupEnd (int i) const;

        void paint (juce::Graphics& g) override;

    private:
        int layOutRows (int width) override;
        Zone zoneInRow (int index, float x) const override;
        void clickRow (int index, Zone zone, float x) override;
        void doubleClickRow (int index, float x) override;
        void paintHeaderRow (juce::Graphics& g, const Row& row, int index);
        void paintSubRow (juce::Graphics& g, const Row& row, int index);
        void clickHeaderRow (AnnotationSnapshot* snapshot, Zone zone);
        void toggleSubRow (AnnotationSnapshot& snapshot, const Row& row);

        SnapshotsPanel* owner;
        juce::Array<Row> rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    Content& getContent() noexcept { return content; }

private:
    bool isEyeOpen() const override;
    void eyeClicked() override;

    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotsPanel)
};
