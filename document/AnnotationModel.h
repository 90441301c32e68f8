#pragma once

#include "document/AnnotationBand.h"
#include "document/AnnotationSnapshot.h"
#include "document/BandModification.h"
#include "document/FreehandStroke.h"
#include "document/FrequencyMeasurement.h"
#include "document/SnapshotCapture.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace DocumentXml
{
struct HeldStrokes;
}

// The annotation document: the five owned item lists, the two document-wide visibility flags,
// the listeners, the item-colour and snapshot counters and an in-memory undo history of whole
// document states in XML (in the history's own form, whose strokes' points are shared between
// the states while they do not change).
//
// Views read and change the lists and flags directly; whoever changes them (other than through
// the operations below that notify) calls notifyListeners() afterwards. Views keep item Uuids,
// never item pointers, across a change: undo, redo and a load rebuild every item.
//
// Message thread only: the editor, its views and the plug-in state calls. Nothing is locked.
class AnnotationModel
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void annotationsChanged() = 0;
    };

    static constexpr int maxUndoStates = 100;

    AnnotationModel();
    ~AnnotationModel();

    //==============================================================================
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void notifyListeners();

    // First match in list order, or null; the null id matches nothing.
    FrequencyMeasurement* findMeasurement (const juce::Uuid& id) const;
    FreehandStroke* findStroke (const juce::Uuid& id) const;
    AnnotationSnapshot* findSnapshot (const juce::Uuid& id) const;

    // Remove and delete the last item with that id, then notify; an unknown id changes nothing
    // and notifies no one, as does the null id. Callers push an undo state first.
    void removeMeasurement (const juce::Uuid& id);
    void removeStroke (const juce::Uuid& id);
    void removeSnapshot (const juce::Uuid& id);

    // Moves the capture into a new snapshot named "Snapshot <n>", appends it and notifies.
    AnnotationSnapshot* addSnapshot (SnapshotCapture&& capture);

    //==============================================================================
    // The item palette: row index modulo 10; negative indices also land on one of the ten rows.
    static juce::Colour paletteColour (int index);
    // The row of the FFT traces and the RTA bars until someone picks another: the palette's cyan.
    static constexpr int defaultTraceColourIndex = 1;
    // The colour for the next new measurement or stroke; not saved, loaded or undone.
    juce::Colour nextColour();

    //==============================================================================
    // The "Annotations" element of the document, owned by the caller.
    std::unique_ptr<juce::XmlElement> writeToXml() const;
    // Replaces the items and the two flags from an element (its name is not looked at) and
    // notifies. An item stored with the null id, or with one an earlier item of its list holds,
    // gets a fresh id. Leaves the undo history, its index and both counters alone.
    void readFromXml (const juce::XmlElement& element);

    // Replaces the document from a stored state, as the host's project restore does: first
    // discardRedoStates(), then readFromXml(). After an undo or redo, undo afterwards returns to
    // the document that was replaced; at the top of the history it returns to the state before
    // the last edit, as the history stood. Either way redo reaches the loaded one again.
    void loadStoredState (const juce::XmlElement& element);
    // Called before the document is replaced from outside the history. When the live document
    // is held in the history (after an undo or redo), it is stored afresh and every state after
    // it discarded, as an edit does; otherwise nothing changes. Without this, an undo after the
    // load would step past the loaded document and no redo could reach it again.
    void discardRedoStates();

    //==============================================================================
    // Stores the live document before an edit; discards the redo states; keeps the newest 100.
    void pushUndoState();
    void undo();
    void redo();
    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    int getNumUndoStates() const noexcept { return undoHistory.size(); }
    int getUndoIndex() const noexcept { return undoIndex; }

    //==============================================================================
    juce::OwnedArray<FrequencyMeasurement> measurements;
    juce::OwnedArray<AnnotationBand> bands;
    juce::OwnedArray<BandModification> modifications;
    juce::OwnedArray<FreehandStroke> strokes;
    juce::OwnedArray<AnnotationSnapshot> snapshots;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;
    bool snapshotsVisible = true;
    bool layersVisible = true; // measurements and strokes are drawn and can be hit

private:
    struct UndoState;

    // The document's element in the stored form, or with held in the undo history's form.
    std::unique_ptr<juce::XmlElement> writeDocument (DocumentXml::HeldStrokes* held) const;
    void readDocument (const juce::XmlElement& element, const DocumentXml::HeldStrokes* held);
    std::unique_ptr<UndoState> writeUndoState() const;
    // Replaces the document from a stored state and notifies.
    void readUndoState (const UndoState& state);
    void storeLiveDocumentInPlace();

    // Oldest first. When undoIndex equals the size, the live document is not stored; otherwise
    // the entry at undoIndex is the state that the last undo or redo restored, which takes in the
    // edits made since that stored no state (notes) at the next undo or redo.
    juce::OwnedArray<UndoState> undoHistory;
    int undoIndex = 0;
    int colourCounter = 0;
    int snapshotCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnotationModel)
};
