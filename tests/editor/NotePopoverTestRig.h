#pragma once

#include "editor/NotePopover.h"
#include "support/MessageLoop.h"

#include <memory>
#include <string>
#include <vector>

// A model with one item of each kind, and a popover in a 600 x 400 parent (the editor's place)
// whose callbacks and the model's notifications all go to one log.
struct NotePopoverRig : AnnotationModel::Listener
{
    NotePopoverRig()
    {
        model.measurements.add (new FrequencyMeasurement())->note = "meter note";
        model.bands.add (new AnnotationBand())->note = "band note";
        auto* stroke = model.strokes.add (new FreehandStroke());
        stroke->points = { { 100.0f, -20.0f }, { 2000.0f, -30.0f } };
        stroke->note = "stroke note";
        model.snapshots.add (new AnnotationSnapshot())->note = "snapshot note";
        model.addListener (this);

        parent.setSize (600, 400);
        parent.addChildComponent (popover);
        popover.onNoteChanged = [this] { log.push_back ("noteChanged"); };
        popover.onClose = [this] { log.push_back ("close"); };
    }

    ~NotePopoverRig() override { model.removeListener (this); }

    void annotationsChanged() override { log.push_back ("annotationsChanged"); }

    FrequencyMeasurement& measurement() { return *model.measurements[0]; }
    AnnotationBand& band() { return *model.bands[0]; }
    FreehandStroke& stroke() { return *model.strokes[0]; }
    AnnotationSnapshot& snapshot() { return *model.snapshots[0]; }

    void openStroke() { popover.openForStroke (&stroke(), { 300, 200 }, parent.getLocalBounds()); }

    // Typed at the end of the text; it reaches the note through the text editor's change message.
    void type (const juce::String& text)
    {
        popover.getTextEditor().moveCaretToEnd();
        popover.getTextEditor().insertTextAtCaret (text);
        MessageLoop::runFor (30);
    }

    AnnotationModel model;
    juce::Component parent;
    NotePopover popover{ model };
    std::vector<std::string> log;
};
