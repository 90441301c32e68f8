#include "document/AnnotationModel.h"

#include "document/DocumentXml.h"
#include "document/UuidSet.h"

#include <array>

namespace
{
constexpr int paletteSize = 10;

// The null id stands for "none" (an empty selection slot), so it finds and removes nothing, even
// where a stored item came without an id of its own.
template <typename Item>
Item* findFirst (const juce::OwnedArray<Item>& items, const juce::Uuid& id)
{
    if (id.isNull())
        return nullptr;

    for (auto* item : items)
        if (item->id == id)
            return item;

    return nullptr;
}

template <typename Item>
bool removeLast (juce::OwnedArray<Item>& items, const juce::Uuid& id)
{
    if (id.isNull())
        return false;

    for (int i = items.size(); --i >= 0;)
    {
        if (items.getUnchecked (i)->id == id)
        {
            items.remove (i);
            return true;
        }
    }

    return false;
}
} // namespace

// One stored document, in the undo history's form.
struct AnnotationModel::UndoState
{
    std::unique_ptr<juce::XmlElement> document;
    DocumentXml::HeldStrokes strokes;
};

// Here, where the type of the stored states is complete.
AnnotationModel::AnnotationModel() = default;
AnnotationModel::~AnnotationModel() = default;

//==============================================================================
void AnnotationModel::addListener (Listener* listener)
{
    listeners.add (listener);
}

void AnnotationModel::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void AnnotationModel::notifyListeners()
{
    listeners.call ([] (Listener& l) { l.annotationsChanged(); });
}

//==============================================================================
FrequencyMeasurement* AnnotationModel::findMeasurement (const juce::Uuid& id) const
{
    return findFirst (measurements, id);
}

FreehandStroke* AnnotationModel::findStroke (const juce::Uuid& id) const
{
    return findFirst (strokes, id);
}

AnnotationSnapshot* AnnotationModel::findSnapshot (const juce::Uuid& id) const
{
    return findFirst (snapshots, id);
}

void AnnotationModel::removeMeasurement (const juce::Uuid& id)
{
    if (removeLast (measurements, id))
        notifyListeners();
}

void AnnotationModel::removeStroke (const juce::Uuid& id)
{
    if (removeLast (strokes, id))
        notifyListeners();
}

void AnnotationModel::removeSnapshot (const juce::Uuid& id)
{
    if (removeLast (snapshots, id))
        notifyListeners();
}

AnnotationSnapshot* AnnotationModel::addSnapshot (SnapshotCapture&& capture)
{
    auto snapshot = std::make_unique<AnnotationSnapshot>();
    snapshot->fftMagnitudes = std::move (capture.fftMagnitudes);
    snapshot->bandMagnitudes = std::move (capture.bandMagnitudes);
    snapshot->bandDrMin = std::move (capture.bandDrMin);
    snapshot->bandCount = capture.bandCount;
    snapshot->sampleRate = capture.sampleRate;
    snapshot->fftSize = capture.fftSize;
    snapshot->source = capture.source;
    snapshot->timeline = capture.timeline;
    snapshot->measurements = std::move (capture.measurements);
    snapshot->strokes = std::move (capture.strokes);
    capture = {};

    snapshot->note = "Snapshot " + juce::String (++snapshotCounter);
    snapshot->fftLayerVisible = true;
    snapshot->rtaLayerVisible = true;

    auto* added = snapshots.add (std::move (snapshot));
    notifyListeners();
    return added;
}

//==============================================================================
juce::Colour AnnotationModel::paletteColour (int index)
{
    static const std::array<juce::Colour, paletteSize> palette{ {
        juce::Colour (0xffff6b6b),
        juce::Colour (0xff00c9db),
        juce::Colour (0xffffd93d),
        juce::Colour (0xff6bcb77),
        juce::Colour (0xffff8c42),
        juce::Colour (0xffa78bfa),
        juce::Colour (0xffff6bb5),
        juce::Colour (0xff38bdf8),
        juce::Colour (0xffffffff),
        juce::Colour (0xff000000),
    } };

    // A stored index may be negative: -1 selects row 9, -10 row 0.
    return palette[(size_t) (((index % paletteSize) + paletteSize) % paletteSize)];
}

juce::Colour AnnotationModel::nextColour()
{
    const auto colour = paletteColour (colourCounter);
    colourCounter = (colourCounter + 1) % paletteSize; // the same sequence, but it never overflows
    return colour;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> AnnotationModel::writeToXml() const
{
    return writeDocument (nullptr);
}

std::unique_ptr<juce::XmlElement> AnnotationModel::writeDocument (DocumentXml::HeldStrokes* held) const
{
    auto root = std::make_unique<juce::XmlElement> ("Annotations");
    root->setAttribute ("version", DocumentXml::documentVersion);

    if (! snapshotsVisible)
        root->setAttribute ("snapshotsVisible", 0);

    if (! layersVisible)
        root->setAttribute ("layersVisible", 0);

    // Each group goes in front of those after it, so the last is written first.
    DocumentXml::prependChildren (*root, snapshots, [held] (const auto* s) { return DocumentXml::writeSnapshot (*s, held); });
    DocumentXml::prependChildren (*root, strokes, [held] (const auto* s) { return DocumentXml::writeStroke (*s, held); });
    DocumentXml::prependChildren (*root, modifications, [] (const auto* m) { return DocumentXml::writeModification (*m); });
    DocumentXml::prependChildren (*root, bands, [] (const auto* b) { return DocumentXml::writeBand (*b); });
    DocumentXml::prependChildren (*root, measurements, [] (const auto* m) { return DocumentXml::writeMeasurement (*m); });
    return root;
}

void AnnotationModel::readFromXml (const juce::XmlElement& element)
{
    readDocument (element, nullptr);
}

void AnnotationModel::readDocument (const juce::XmlElement& element, const DocumentXml::HeldStrokes* held)
{
    measurements.clear();
    bands.clear();
    modifications.clear();
    strokes.clear();
    snapshots.clear();

    snapshotsVisible = element.getBoolAttribute ("snapshotsVisible", true);
    layersVisible = element.getBoolAttribute ("layersVisible", true);

    const auto defaultOpacity = DocumentXml::readDefaultSnapshotOpacity (element);
    UuidSet measurementIds, bandIds, strokeIds, snapshotIds;

    // The id sets are ordered, so that a document reads in n log n time whatever ids it chose.
    // A modification links by id alone to a band read before it; the first band of that id is
    // the one drawn with it. A band that repeats an id gets a fresh one, which nothing links to,
    // and the first band stored with the null id holds a fresh one that its modifications follow.
    auto firstNullBandId = juce::Uuid::null();
    const auto bandIdNow = [&] (const juce::Uuid& stored) {
        return stored.isNull() ? firstNullBandId : (bandIds.contains (stored) ? stored : juce::Uuid::null());
    };

    for (auto* child : element.getChildIterator())
    {
        if (child->hasTagName ("Measurement"))
        {
            if (auto m = DocumentXml::readMeasurement (*child))
            {
                DocumentXml::claimUniqueId (m->id, measurementIds);
                measurements.add (std::move (m));
            }
        }
        else if (child->hasTagName ("Band"))
        {
            if (auto b = DocumentXml::readBand (*child))
            {
                const auto storedNull = b->id.isNull();
                DocumentXml::claimUniqueId (b->id, bandIds);

                if (storedNull && firstNullBandId.isNull())
                    firstNullBandId = b->id;

                bands.add (std::move (b));
            }
        }
        else if (child->hasTagName ("Modification"))
        {
            if (auto m = DocumentXml::readModification (*child, bandIdNow))
                modifications.add (std::move (m));
        }
        else if (child->hasTagName ("Stroke"))
        {
            if (auto s = DocumentXml::readStroke (*child, held))
            {
                DocumentXml::claimUniqueId (s->id, strokeIds);
                strokes.add (std::move (s));
            }
        }
        else if (child->hasTagName ("Snapshot"))
        {
            if (auto s = DocumentXml::readSnapshot (*child, defaultOpacity, held))
            {
                DocumentXml::claimUniqueId (s->id, snapshotIds);
                snapshots.add (std::move (s));
            }
        }
    }

    notifyListeners();
}

void AnnotationModel::loadStoredState (const juce::XmlElement& element)
{
    discardRedoStates();
    readFromXml (element);
}

void AnnotationModel::discardRedoStates()
{
    if (undoIndex < undoHistory.size())
        pushUndoState();
}

//==============================================================================
std::unique_ptr<AnnotationModel::UndoState> AnnotationModel::writeUndoState() const
{
    auto state = std::make_unique<UndoState>();
    state->document = writeDocument (&state->strokes);
    return state;
}

void AnnotationModel::readUndoState (const UndoState& state)
{
    readDocument (*state.document, &state.strokes);
}

void AnnotationModel::pushUndoState()
{
    undoHistory.insert (undoIndex, writeUndoState());
    ++undoIndex;
    undoHistory.removeRange (undoIndex, undoHistory.size() - undoIndex);

    if (undoHistory.size() > maxUndoStates)
    {
        undoHistory.remove (0);
        --undoIndex;
    }
}

void AnnotationModel::undo()
{
    if (undoIndex == 0)
        return;

    // The live document is stored first so that redo can come back to it.
    if (undoIndex == undoHistory.size())
        undoHistory.add (writeUndoState());
    else
        storeLiveDocumentInPlace();

    --undoIndex;
    readUndoState (*undoHistory.getUnchecked (undoIndex));
}

void AnnotationModel::redo()
{
    if (! canRedo())
        return;

    storeLiveDocumentInPlace();
    ++undoIndex;
    readUndoState (*undoHistory.getUnchecked (undoIndex));
}

// Edits that push no state of their own (a note as it is typed) change the document that the last
// undo or redo restored; its entry takes them in before the history moves on, or they would be lost.
void AnnotationModel::storeLiveDocumentInPlace()
{
    undoHistory.set (undoIndex, writeUndoState().release());
}

bool AnnotationModel::canUndo() const noexcept
{
    return undoIndex > 0;
}

bool AnnotationModel::canRedo() const noexcept
{
    return undoIndex + 1 < undoHistory.size();
}
