#pragma once

#include "editor/SidePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The side panel that lists the annotation layers: a 44 px header with the title "Layers", an eye
// that shows or hides all layers and a reset button for the held level maxima, over a scrolling
// list with a section for the measurements and one for the drawings. A row shows the item's note
// (or its frequency), a live maximum read-out for a measurement, a check box, an eye and a delete
// button. A click selects, a double click opens the note, and the row buttons edit the document
// directly, each after storing one undo state.
//
// Message thread only: the model's notifications, the 10-per-second read-out timer, the theme and
// the mouse all arrive there.
class LayersPanel : public SidePanel,
                    public juce::Timer
{
public:
    explicit LayersPanel (AnnotationModel& model);

    // The editor installs these; each is skipped while empty.
    std::function<void (const juce::Uuid&)> onSelectMeasurement;
    std::function<void (const juce::Uuid&)> onSelectStroke;
    std::function<void (const juce::Uuid&)> onOpenMeasurementNote;
    std::function<void (const juce::Uuid&)> onOpenStrokeNote;
    std::function<void()> onClearSelection;            // after a row's delete removed its item
    std::function<void()> onStrokeCompletedToggled;    // after a stroke's check box toggled it
    std::function<void (bool)> onLayersVisibleChanged; // the wanted state
    std::function<void()> onResetMax;

    // The live held maximum for the measurement rows: given a frequency in Hz, writes a level in
    // dB and answers whether it has one. While it is set, the list repaints 10 times a second and
    // the header shows the reset button; an empty function stops both.
    void setLevelAtFrequency (std::function<bool (float, float&)> function);
    bool hasLevelAtFrequency() const noexcept { return static_cast<bool> (levelAtFrequency); }

    //==============================================================================
    // The list inside the viewport. It takes the clicks itself; its rows are rebuilt on every
    // model notification and resize, so a row's item pointer lives only until the next change.
    class Content : public SidePanel::List
    {
    public:
        struct Row
        {
            int y = 0;
            int height = 0; // 22 for a section header; max (44, 16 x lines + 14) for an item
            bool isHeader = false;
            juce::String label; // section title, empty for item rows
            juce::StringArray lines;
            FrequencyMeasurement* measurement = nullptr;
            FreehandStroke* stroke = nullptr;
        };

        static constexpr int sectionHeaderHeightPx = 22;
        static constexpr int checkboxZoneRightPx = 28; // a stroke row's check box: x < 28

        explicit Content (LayersPanel& owner);

        // The item row at a height in the list, or -1; section headers are never hit.
        int rowAt (float y) const override;
        // The button under x in an item row of a list width wide: noZone, eyeZone or deleteZone.
        static Zone zoneAt (float x, int width);
        // The held maximum after a measurement's first line: "max -12.34 dB".
        static juce::String maxReadout (float levelDb);

        const juce::Array<Row>& getRows() const noexcept { return rows; }

        void paint (juce::Graphics& g) override;

    private:
        int layOutRows (int width) override;
        Zone zoneInRow (int index, float x) const override;
        void clickRow (int index, Zone zone, float x) override;
        void doubleClickRow (int index, float x) override;
        void addHeaderRow (const juce::String& label, int& y);
        void addItemRow (const juce::String& text, int width, FrequencyMeasurement* measurement, FreehandStroke* stroke, int& y);
        void paintItemRow (juce::Graphics& g, const Row& row, int index);
        void clickMeasurement (FrequencyMeasurement& measurement, Zone zone);
        void clickStroke (FreehandStroke& stroke, Zone zone, float x);
        void removeWithUndo (const std::function<void()>& remove);

        LayersPanel* owner;
        juce::Array<Row> rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    Content& getContent() noexcept { return content; }

    // The reset button in the panel's coordinates (the mouse position truncated to integers);
    // it is there only while the level reading is set.
    bool isOverHeaderReset (juce::Point<int> position) const;

    //==============================================================================
    // The header eye is the frame's; these add the reset button left of it.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paintHeader (juce::Graphics& g) override;
    void timerCallback() override;

private:
    bool isEyeOpen() const override;
    void eyeClicked() override;
    void rebuildOwnDrawables() override;

    Content content;
    std::function<bool (float, float&)> levelAtFrequency;
    std::unique_ptr<juce::Drawable> resetDrawable;
    bool hoverReset = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayersPanel)
};
