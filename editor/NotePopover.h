#pragma once

#include "document/AnnotationModel.h"
#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The bubble in which the note of one annotation item is edited in place: a title, a close button
// and a text editor whose every edit is written into the item's note. It closes on the close
// button, on Escape and when the keyboard focus leaves it, and tells the editor through two
// callbacks.
//
// It keeps the item as its kind and id, never as a pointer: undo, redo, a state load and any
// removal rebuild or free items, so the item is looked up in the model at every use. When the
// item no longer exists the popover hides itself (it listens to the model) without writing
// anything or firing its callbacks; while it exists, every notice of the model shows its note
// and title as they now are (an undo or a load may have brought back an older note).
//
// Message thread only, like every component.
class NotePopover : public juce::Component,
                    public Theme::Listener,
                    private AnnotationModel::Listener
{
public:
    static constexpr int popoverWidth = 248;
    static constexpr int popoverHeight = 188;
    static constexpr int shadowMargin = 14; // transparent edge round the visible 220 x 160 bubble

    explicit NotePopover (AnnotationModel& model);
    ~NotePopover() override;

    std::function<void()> onClose;       // after close() hid the popover, every time
    std::function<void()> onNoteChanged; // after a shown popover was hidden by hide() or close()

    // A null item does nothing. Otherwise the item becomes the target, the title and the text are
    // set (nothing is written back), the bubble is placed next to the click inside the area (both
    // in the parent's coordinates), shown and the text editor takes the keyboard focus.
    void openForMeasurement (FrequencyMeasurement* item, juce::Point<int> click, juce::Rectangle<int> area);
    void openForBand (AnnotationBand* item, juce::Point<int> click, juce::Rectangle<int> area);
    void openForStroke (FreehandStroke* item, juce::Point<int> click, juce::Rectangle<int> area);
    void openForSnapshot (AnnotationSnapshot* item, juce::Point<int> click, juce::Rectangle<int> area);

    void hide();  // hides and forgets the target; onNoteChanged when it was shown
    void close(); // hide(), then onClose

    // True while shown for the item of that kind and id, and that item still exists.
    bool isShowingMeasurement (const juce::Uuid& id) const;
    bool isShowingStroke (const juce::Uuid& id) const;
    bool isShowingSnapshot (const juce::Uuid& id) const;

    const juce::String& getTitle() const noexcept { return title; }
    juce::TextEditor& getTextEditor() noexcept { return editor; }
    juce::DrawableButton& getCloseButton() noexcept { return closeButton; }

    // "999 Hz" below 1 kHz (truncated), else "1.0k Hz", "12.3k Hz".
    static juce::String formatNoteFrequency (float hz);
    // The smallest to the largest frequency of the display points; empty without points.
    static juce::String formatStrokeFrequencySpan (const FreehandStroke& stroke);
    static juce::String titleFor (const FrequencyMeasurement& item);
    static juce::String titleFor (const AnnotationBand& item);
    static juce::String titleFor (const FreehandStroke& item);
    static juce::String titleFor (const AnnotationSnapshot& item);

    // The popover's bounds (shadow margin included) for a click inside an area.
    static juce::Rectangle<int> boundsFor (juce::Point<int> click, juce::Rectangle<int> area);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    enum class TargetKind
    {
        none,
        measurement,
        band,
        stroke,
        snapshot
    };

    template <typename Item>
    void openFor (TargetKind kind, Item* item, juce::Point<int> click, juce::Rectangle<int> area);
    bool showsTarget (TargetKind kind, const juce::Uuid& id) const;
    // Calls use (item) with the target as the model now holds it; false when it no longer exists.
    template <typename Use>
    bool useTarget (Use&& use) const;
    // The target's note in the model, or null when it no longer exists.
    juce::String* findTargetNote() const;
    // The title and text of the target as it now is; an unchanged text keeps its caret.
    void showTargetAsItIs();
    // Hides the popover without callbacks when its item no longer exists.
    void dropVanishedTarget();
    void forgetTarget();

    void writeNoteBack();
    void scheduleFocusCheck();
    void applyTheme();
    void renderShadow();
    juce::Rectangle<int> getBubbleBounds() const;
    juce::Rectangle<int> getContentBounds() const;

    void annotationsChanged() override;

    AnnotationModel& model;
    juce::DrawableButton closeButton{ "Close", juce::DrawableButton::ImageFitted };
    juce::TextEditor editor;
    juce::Image shadowImage;
    TargetKind targetKind = TargetKind::none;
    juce::Uuid targetId = juce::Uuid::null();
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePopover)
};
