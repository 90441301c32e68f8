/*
 * Checks that the note popover stays correct when the model frees or rebuilds the item it shows.
 * Each case builds a fresh NotePopoverRig and opens a note. It then frees the item, rebuilds it or
 * deletes it silently, through a removal, an undo, a redo, a stored-state load or a cleared list.
 * Afterwards it checks whether the popover is visible, which item it reports, the text in its
 * editor and the rig's log. All typing goes through the rig's type helper, so each check after
 * typing shows whether the popover still writes into the item.
 */
#include "NotePopoverTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Undo, redo, a stored-state load and every removal free items while the popover may show one of
// them. It must neither read nor write a freed item afterwards: this test also runs under
// AddressSanitizer, where any such access fails it.

TEST (NotePopoverLifetime, ItemThatGoesAwayHidesThePopoverAndTypingWritesNothing)
{
    // Each way opens the note of a stroke, then frees it and tells the model's listeners. The
    // popover hides without firing its callbacks.
    const std::vector<std::pair<const char*, std::function<juce::Uuid (NotePopoverRig&)>>> ways{
        { "removed", [] (NotePopoverRig& r) {
             const auto id = r.stroke().id;
             r.openStroke();
             r.model.removeStroke (id);
             return id;
         } },
        { "undone", [] (NotePopoverRig& r) {
             // The undo state is pushed before the stroke is added, so the undo restores a list
             // without it and frees the stroke the popover was opened on.
             r.model.pushUndoState();
             auto* added = r.model.strokes.add (new FreehandStroke());
             r.popover.openForStroke (added, { 300, 200 }, r.parent.getLocalBounds());
             const auto id = added->id;
             r.model.undo();
             return id;
         } },
        { "redone", [] (NotePopoverRig& r) {
             // The id is read first, because the stroke object is freed once the lambda has run.
             const auto id = r.stroke().id;
             r.model.pushUndoState();
             // Clearing after the push means the undo rebuilds the stroke as a new object under
             // the same id, and the redo then frees that rebuilt object.
             r.model.strokes.clear();
             r.model.undo(); // the stroke again, rebuilt
             // The popover is opened on the rebuilt object found by id, not on the rig's original
             // pointer, which the undo already freed.
             r.popover.openForStroke (r.model.findStroke (id), { 300, 200 }, r.parent.getLocalBounds());
             r.model.redo();
             return id;
         } },
        { "loaded", [] (NotePopoverRig& r) {
             const auto id = r.stroke().id;
             r.openStroke();
             // Loading another model's written state replaces the strokes. The first assertion in
             // the loop confirms the old id is gone.
             AnnotationModel other;
             other.strokes.add (new FreehandStroke());
             r.model.loadStoredState (*other.writeToXml());
             return id;
         } },
    };

    for (const auto& [name, openThenFree] : ways)
    {
        NotePopoverRig r;
        // Only the id comes back, because reading the item itself after it was freed would be a
        // use after free.
        const auto id = openThenFree (r);

        // ASSERT stops this case if the way failed to free the item, since the later checks would
        // mean nothing then.
        ASSERT_EQ (r.model.findStroke (id), nullptr) << name;
        EXPECT_FALSE (r.popover.isVisible()) << name;
        EXPECT_FALSE (r.popover.isShowingStroke (id)) << name;
        // Hiding because of a model notice fires neither callback, unlike hide() and close().
        EXPECT_EQ (std::count (r.log.begin(), r.log.end(), "noteChanged"), 0) << name;
        EXPECT_EQ (std::count (r.log.begin(), r.log.end(), "close"), 0) << name;
        // Drops the annotationsChanged entries that the model's notifications left, so the empty
        // check below sees only what the typing caused.
        r.log.clear();

        r.type ("typed after");
        EXPECT_TRUE (r.log.empty()) << name;

        // Only strokes that survived can be scanned. In the loaded case that is the single stroke
        // taken from the other model.
        for (auto* stroke : r.model.strokes)
            EXPECT_FALSE (stroke->note.contains ("typed after")) << name;
    }
}

// After a rebuild the popover must find the new object under the old id and keep editing through
// it.
TEST (NotePopoverLifetime, ItemRebuiltUnderTheSameIdKeepsThePopoverOnTheNewItem)
{
    const std::vector<std::pair<const char*, std::function<void (NotePopoverRig&)>>> ways{
        { "undone", [] (NotePopoverRig& r) { r.model.pushUndoState(); r.model.undo(); } },
        { "redone", [] (NotePopoverRig& r) { r.model.pushUndoState(); r.model.undo(); r.model.redo(); } },
        { "loaded again", [] (NotePopoverRig& r) { r.model.loadStoredState (*r.model.writeToXml()); } },
    };

    for (const auto& [name, rebuild] : ways)
    {
        NotePopoverRig r;
        r.openStroke();
        const auto id = r.stroke().id;

        rebuild (r);
        ASSERT_NE (r.model.findStroke (id), nullptr) << name;
        EXPECT_TRUE (r.popover.isShowingStroke (id)) << name;

        r.type ("!");
        // The "!" lands in the rebuilt stroke, so the popover is no longer writing through the
        // pointer it was opened with.
        EXPECT_EQ (r.model.findStroke (id)->note, "stroke note!") << name;
    }
}

// No listener is told about these deletions, so the popover can only find out when the next
// keystroke tries to write.
TEST (NotePopoverLifetime, ItemFreedWithoutNoticeIsNeverWritten)
{
    // Lists emptied behind the model's back: the next keystroke finds nothing and hides.
    const std::vector<std::pair<const char*, std::function<void (NotePopoverRig&)>>> kinds{
        { "measurement", [] (NotePopoverRig& r) { r.popover.openForMeasurement (&r.measurement(), { 300, 200 }, r.parent.getLocalBounds()); r.model.measurements.clear(); } },
        { "band", [] (NotePopoverRig& r) { r.popover.openForBand (&r.band(), { 300, 200 }, r.parent.getLocalBounds()); r.model.bands.clear(); } },
        { "stroke", [] (NotePopoverRig& r) { r.openStroke(); r.model.strokes.clear(); } },
        { "snapshot", [] (NotePopoverRig& r) { r.popover.openForSnapshot (&r.snapshot(), { 300, 200 }, r.parent.getLocalBounds()); r.model.snapshots.clear(); } },
    };

    for (const auto& [name, openAndFree] : kinds)
    {
        NotePopoverRig r;
        openAndFree (r);
        // Without a notice, nothing has hidden the popover yet.
        EXPECT_TRUE (r.popover.isVisible()) << name << ": nobody told it yet";

        r.type ("x");
        EXPECT_FALSE (r.popover.isVisible()) << name;
        // Finding the item gone hides the popover silently: no noteChanged and no close.
        EXPECT_TRUE (r.log.empty()) << name;
    }
}

TEST (NotePopoverLifetime, ItemRebuiltWithAnotherNoteShowsThatNote)
{
    // Each way rebuilds the shown stroke with the note it had before " newer" was typed (an undo
    // state stored by an edit made while the note was open, or a state saved then), or after it.
    struct Way
    {
        const char* name;
        std::function<void (NotePopoverRig&, const juce::XmlElement& savedBefore)> rebuild;
        const char* expectedNote;
    };

    const std::vector<Way> ways{
        { "undone", [] (NotePopoverRig& r, const juce::XmlElement&) { r.model.undo(); }, "stroke note" },
        { "undone, redone", [] (NotePopoverRig& r, const juce::XmlElement&) { r.model.undo(); r.model.redo(); }, "stroke note newer" },
        { "loaded", [] (NotePopoverRig& r, const juce::XmlElement& saved) { r.model.loadStoredState (saved); }, "stroke note" },
    };

    for (const auto& way : ways)
    {
        NotePopoverRig r;
        const auto id = r.stroke().id;
        r.openStroke();
        // The state is saved while the note still reads "stroke note".
        const auto savedBefore = r.model.writeToXml();
        // The undo state is pushed before the typing, so an undo brings back the note as it was
        // without " newer".
        r.model.pushUndoState();
        r.type (" newer");
        // Clears the entries left by the typing, so the later count covers only the rebuild and
        // the "!".
        r.log.clear();

        way.rebuild (r, *savedBefore);
        ASSERT_NE (r.model.findStroke (id), nullptr) << way.name;
        EXPECT_TRUE (r.popover.isShowingStroke (id)) << way.name;
        // The editor's text is replaced with the rebuilt note. The text typed earlier is not kept.
        EXPECT_EQ (r.popover.getTextEditor().getText(), way.expectedNote) << way.name;

        r.type ("!");
        EXPECT_EQ (r.model.findStroke (id)->note, juce::String (way.expectedNote) + "!") << way.name;
        // A rebuild that changes the note still fires no noteChanged.
        EXPECT_EQ (std::count (r.log.begin(), r.log.end(), "noteChanged"), 0) << way.name;
    }
}

// When a notice leaves the shown note's text unchanged, the editor text is not reset, so the caret
// stays where it was.
TEST (NotePopoverLifetime, NoticeThatLeavesTheNoteKeepsTheCaret)
{
    NotePopoverRig r;
    r.openStroke();
    auto& text = r.popover.getTextEditor();
    text.setCaretPosition (3);

    // Changes the colour only. The note keeps its text through the notice and through the undo
    // that rebuilds the stroke.
    r.stroke().colour = juce::Colours::red;
    r.model.notifyListeners();
    r.model.pushUndoState();
    r.model.undo();

    EXPECT_EQ (text.getText(), "stroke note");
    EXPECT_EQ (text.getCaretPosition(), 3);
}
