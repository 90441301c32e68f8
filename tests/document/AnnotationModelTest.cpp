/*
 * Exercises AnnotationModel: palette colours, record defaults, lookup and removal by id, snapshots
 * built from a capture, listener notification and the undo history. Most history tests edit the
 * way the editor does, pushing a state before each change. They compare whole documents through
 * their single-line XML text, so two documents match only if every written attribute matches. The
 * later tests check that a stroke's point sequences are held once and shared by every state until
 * one of them changes in any bit.
 */
#include "document/AnnotationModel.h"
#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Counts annotationsChanged calls. When given a vector, it also appends its tag, so several
// listeners sharing one vector reveal the order they were told in.
struct CountingListener : AnnotationModel::Listener
{
    explicit CountingListener (std::vector<int>* callOrder = nullptr, int tag = 0)
        : order (callOrder)
        , name (tag)
    {}

    void annotationsChanged() override
    {
        ++calls;

        if (order != nullptr)
            order->push_back (name);
    }

    int calls = 0;
    std::vector<int>* order;
    int name;
};

// Serialises the whole document on one line without a header, so string equality stands for
// document equality in the history tests.
juce::String documentText (const AnnotationModel& model)
{
    return model.writeToXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// An edit as the editor makes one: the state before it is pushed first.
void addMeasurementEdit (AnnotationModel& model, float freqHz)
{
    model.pushUndoState();
    auto* m = model.measurements.add (std::make_unique<FrequencyMeasurement>());
    m->freq = freqHz;
}

std::vector<float> measuredFrequencies (const AnnotationModel& model)
{
    std::vector<float> result;

    for (auto* m : model.measurements)
        result.push_back (m->freq);

    return result;
}

// Every field differs from the AnnotationSnapshot defaults (48000 against 44100, 8192 against
// 32768, source 4 against 2), so the snapshot test can tell values taken from the capture from
// defaults.
SnapshotCapture captureWithTrace()
{
    SnapshotCapture capture;
    capture.fftMagnitudes = { -10.0f, -20.0f, -30.0f };
    capture.bandMagnitudes = { -1.0f, -2.0f };
    capture.bandDrMin = { -5.0f, -6.0f };
    capture.bandCount = 2;
    capture.sampleRate = 48000.0;
    capture.fftSize = 8192;
    capture.source = 4;
    capture.timeline = 12.5;
    capture.measurements.resize (1);
    capture.strokes.resize (2);
    return capture;
}
} // namespace

//==============================================================================
TEST (ItemPalette, EveryIndexSelectsOneOfTheTenRows)
{
    // Each expected row is the index taken modulo 10 into 0..9: 10 and -10 give row 0, 123 gives
    // row 3, and -1 and -11 give row 9.
    const std::pair<int, juce::uint32> cases[] = {
        { 0, 0xffff6b6b },
        { 1, 0xff00c9db },
        { 8, 0xffffffff },
        { 9, 0xff000000 },
        { 10, 0xffff6b6b },
        { 123, 0xff6bcb77 },
        { -1, 0xff000000 },
        { -10, 0xffff6b6b },
        { -11, 0xff000000 },
        { std::numeric_limits<int>::min(), 0xffffd93d }, // -2147483648 lies 2 rows above a multiple of 10
    };

    for (const auto& [index, argb] : cases)
        EXPECT_EQ (AnnotationModel::paletteColour (index).getARGB(), argb) << "index " << index;
}

TEST (ItemPalette, NextColourRollsOnAcrossLoadsAndUndo)
{
    AnnotationModel model;
    std::vector<juce::uint32> colours;

    for (int i = 0; i < 5; ++i)
        colours.push_back (model.nextColour().getARGB());

    // Neither an undo nor a load resets the colour counter. So the 11 calls run through rows 0 to
    // 9 and then wrap back to row 0.
    addMeasurementEdit (model, 100.0f);
    model.undo();
    model.readFromXml (juce::XmlElement ("Annotations"));

    for (int i = 0; i < 6; ++i)
        colours.push_back (model.nextColour().getARGB());

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (colours[(size_t) i], AnnotationModel::paletteColour (i % 10).getARGB()) << "call " << i;
}

TEST (AnnotationRecords, DefaultsLineUpWithThePalette)
{
    // Each stroke gets a fresh non-null id when constructed, which is why two default strokes
    // never compare equal.
    const FreehandStroke stroke;
    EXPECT_EQ (stroke.pointScale, 4);
    EXPECT_EQ (stroke.drawingMode, 0);
    EXPECT_EQ (stroke.colour, AnnotationModel::paletteColour (0));
    EXPECT_EQ (stroke.timeline, -1.0);
    EXPECT_TRUE (stroke.visible && stroke.labelVisible && ! stroke.completed);
    EXPECT_TRUE (stroke.points.empty() && stroke.caps.empty() && stroke.sourcePoints.empty() && stroke.sourceCaps.empty());
    EXPECT_TRUE (stroke.frozenDrUpper.empty() && stroke.frozenDrLower.empty() && stroke.frozenLevelEdge.empty());
    EXPECT_FALSE (stroke.id.isNull());
    EXPECT_NE (stroke.id, FreehandStroke().id);

    const AnnotationSnapshot snapshot;
    EXPECT_EQ (snapshot.sampleRate, 44100.0);
    EXPECT_EQ (snapshot.fftSize, 32768);
    EXPECT_EQ (snapshot.source, 2);
    EXPECT_EQ (snapshot.bandCount, 0);
    EXPECT_EQ (snapshot.opacity, 0);
    EXPECT_EQ (snapshot.colour, AnnotationModel::paletteColour (8));
    EXPECT_TRUE (snapshot.visible && snapshot.fftLayerVisible && snapshot.rtaLayerVisible);

    EXPECT_EQ (FrequencyMeasurement().colour, AnnotationModel::paletteColour (1));
    EXPECT_EQ (AnnotationBand().colour, AnnotationModel::paletteColour (1));
}

//==============================================================================
TEST (AnnotationModel, FindsFirstAndRemovesLastOfASharedId)
{
    AnnotationModel model;
    CountingListener listener;
    model.addListener (&listener);

    auto* first = model.strokes.add (std::make_unique<FreehandStroke>());
    model.strokes.add (std::make_unique<FreehandStroke>());
    auto* twin = model.strokes.add (std::make_unique<FreehandStroke>());
    // Two strokes now share an id. findStroke returns the earlier one, while removeStroke takes
    // the later one, so the first stays at index 0.
    twin->id = first->id;
    twin->note = "twin";

    EXPECT_EQ (model.findStroke (first->id), first);
    model.removeStroke (first->id);
    ASSERT_EQ (model.strokes.size(), 2);
    EXPECT_EQ (model.strokes[0], first);
    // A removal that finds its item tells listeners once.
    EXPECT_EQ (listener.calls, 1);

    // An id that no item has, or the null id, finds and removes nothing and tells no one: not even
    // items that a stored state brought in without an id, since the null id is an empty selection.
    model.strokes.add (std::make_unique<FreehandStroke>())->id = juce::Uuid::null();
    model.measurements.add (std::make_unique<FrequencyMeasurement>())->id = juce::Uuid::null();
    model.snapshots.add (std::make_unique<AnnotationSnapshot>())->id = juce::Uuid::null();

    // A default-constructed juce::Uuid is newly generated, so it tests an id that no item has.
    // Uuid::null() tests the null id.
    EXPECT_EQ (model.findStroke (juce::Uuid()), nullptr);
    EXPECT_EQ (model.findMeasurement (juce::Uuid::null()), nullptr);
    EXPECT_EQ (model.findSnapshot (juce::Uuid::null()), nullptr);
    model.removeStroke (juce::Uuid());
    model.removeMeasurement (juce::Uuid());
    model.removeSnapshot (juce::Uuid::null());
    EXPECT_EQ (model.strokes.size(), 3);
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.snapshots.size(), 1);
    EXPECT_EQ (listener.calls, 1);
    // The list is cleared directly so that the next find and remove run against a single known
    // measurement.
    model.measurements.clear();

    auto* measurement = model.measurements.add (std::make_unique<FrequencyMeasurement>());
    EXPECT_EQ (model.findMeasurement (measurement->id), measurement);
    model.removeMeasurement (measurement->id);
    EXPECT_TRUE (model.measurements.isEmpty());

    model.removeListener (&listener);
}

TEST (AnnotationModel, AddSnapshotMovesTheCaptureAndNumbersSnapshots)
{
    AnnotationModel model;
    CountingListener listener;
    model.addListener (&listener);

    auto capture = captureWithTrace();
    model.pushUndoState();
    // The capture is moved in, which is why its vectors are checked to be empty afterwards. The
    // snapshot takes the next number in the note it is given.
    auto* first = model.addSnapshot (std::move (capture));

    ASSERT_NE (first, nullptr);
    EXPECT_EQ (model.findSnapshot (first->id), first);
    EXPECT_EQ (first->note, "Snapshot 1");
    EXPECT_EQ (first->fftMagnitudes.values(), (std::vector<float>{ -10.0f, -20.0f, -30.0f }));
    EXPECT_EQ (first->bandDrMin.values(), (std::vector<float>{ -5.0f, -6.0f }));
    EXPECT_EQ (first->bandCount, 2);
    EXPECT_EQ (first->sampleRate, 48000.0);
    EXPECT_EQ (first->fftSize, 8192);
    EXPECT_EQ (first->source, 4);
    EXPECT_EQ (first->timeline, 12.5);
    EXPECT_EQ (first->measurements.size(), 1u);
    EXPECT_EQ (first->strokes.size(), 2u);
    EXPECT_TRUE (first->visible && first->fftLayerVisible && first->rtaLayerVisible);
    EXPECT_EQ (first->opacity, 0);
    EXPECT_TRUE (capture.fftMagnitudes.empty() && capture.strokes.empty() && capture.measurements.empty());
    // addSnapshot tells listeners once. The push before it tells no one.
    EXPECT_EQ (listener.calls, 1);

    // Undo rebuilds every item: keep the id, not the pointer.
    const auto firstId = first->id;
    model.pushUndoState();
    EXPECT_EQ (model.addSnapshot (captureWithTrace())->note, "Snapshot 2");
    model.undo();
    EXPECT_EQ (model.snapshots.size(), 1);
    model.pushUndoState();
    // The snapshot number is not rolled back by the undo, so the next one is 3, not 2.
    EXPECT_EQ (model.addSnapshot (captureWithTrace())->note, "Snapshot 3");

    model.removeSnapshot (firstId);
    ASSERT_EQ (model.snapshots.size(), 1);
    // Removing by the saved id still finds the first snapshot after the undo rebuilt it, leaving
    // only Snapshot 3.
    EXPECT_EQ (model.snapshots[0]->note, "Snapshot 3");
    model.removeListener (&listener);
}

TEST (AnnotationModel, ListenersAreToldInRegistrationOrder)
{
    AnnotationModel model;
    std::vector<int> order;
    CountingListener a (&order, 1), b (&order, 2);
    model.addListener (&a);
    model.addListener (&b);
    model.addListener (&a); // already present
    model.addListener (nullptr);

    model.readFromXml (juce::XmlElement ("Annotations"));
    // The repeated add and the null add leave only two registrations, so one load tells a and b
    // once each, in the order they were added.
    EXPECT_EQ (order, (std::vector<int>{ 1, 2 }));

    // Pushing stores a state without telling anyone; undo and redo load one and tell.
    addMeasurementEdit (model, 100.0f);
    EXPECT_EQ (a.calls, 1);
    model.undo();
    model.redo();
    // One call from the load, then one each from undo and redo.
    EXPECT_EQ (a.calls, 3);
    EXPECT_EQ (b.calls, 3);

    model.removeListener (&a);
    // After a is removed, only b is told.
    model.notifyListeners();
    EXPECT_EQ (a.calls, 3);
    EXPECT_EQ (b.calls, 4);
    model.removeListener (&b);
}

//==============================================================================
TEST (UndoHistory, FreshModelHasNothingToUndoOrRedo)
{
    AnnotationModel model;
    CountingListener listener;
    model.addListener (&listener);

    EXPECT_FALSE (model.canUndo());
    EXPECT_FALSE (model.canRedo());
    // Undo and redo on an empty history do nothing and tell no one.
    model.undo();
    model.redo();
    EXPECT_EQ (model.getNumUndoStates(), 0);
    EXPECT_EQ (listener.calls, 0);
    model.removeListener (&listener);
}

TEST (UndoHistory, KeepsTheNewestHundredStates)
{
    AnnotationModel model;

    // The state pushed before edit i holds i measurements.
    for (int i = 0; i < 101; ++i)
        addMeasurementEdit (model, 100.0f + (float) i);

    // 101 pushes with a cap of 100 drop the oldest state, and the index stands at the top, past
    // the newest stored state.
    EXPECT_EQ (model.getNumUndoStates(), 100);
    EXPECT_EQ (model.getUndoIndex(), 100);

    // Undo from the top stores the live document first: a 101st entry until the next push.
    model.undo();
    EXPECT_EQ (model.getNumUndoStates(), 101);
    EXPECT_EQ (model.measurements.size(), 100);

    while (model.canUndo())
        model.undo();

    // The state with no measurements was the oldest and is gone.
    EXPECT_EQ (measuredFrequencies (model), (std::vector<float>{ 100.0f }));

    addMeasurementEdit (model, 500.0f);
    // An edit after undoing to the bottom discards every redo state, leaving only the state it
    // pushed.
    EXPECT_EQ (model.getNumUndoStates(), 1);
    EXPECT_FALSE (model.canRedo());
}

TEST (UndoHistory, UndoAndRedoStepThroughTheStoredStates)
{
    AnnotationModel model;
    addMeasurementEdit (model, 100.0f);
    addMeasurementEdit (model, 200.0f);
    const auto top = documentText (model);
    const auto entries = model.getNumUndoStates();

    model.undo();
    // entries is 2 here, so the first undo raises the count to 3.
    EXPECT_EQ (model.getNumUndoStates(), entries + 1);
    EXPECT_EQ (measuredFrequencies (model), (std::vector<float>{ 100.0f }));
    const auto afterFirstUndo = documentText (model);

    model.redo();
    EXPECT_EQ (documentText (model), top);
    EXPECT_FALSE (model.canRedo());

    model.undo();
    model.undo();
    EXPECT_TRUE (model.measurements.isEmpty());
    EXPECT_FALSE (model.canUndo());
    model.redo();
    model.redo();
    EXPECT_EQ (documentText (model), top);
    model.undo();
    EXPECT_EQ (documentText (model), afterFirstUndo);

    // An edit here discards the redo states.
    addMeasurementEdit (model, 300.0f);
    EXPECT_FALSE (model.canRedo());
    model.undo();
    EXPECT_EQ (documentText (model), afterFirstUndo);
    model.redo();
    EXPECT_EQ (measuredFrequencies (model), (std::vector<float>{ 100.0f, 300.0f }));
}

// A note is written back as it is typed, without an undo state of its own. Typed into a document
// that an undo or redo brought back, it stays with that document as the history moves on.
TEST (UndoHistory, AnEditWithoutItsOwnStateSurvivesUndoAndRedo)
{
    const std::function<void (AnnotationModel&)> moves[] = {
        [] (AnnotationModel& m) { m.undo(); m.redo(); },
        [] (AnnotationModel& m) { m.redo(); m.undo(); },
    };

    for (size_t i = 0; i < std::size (moves); ++i)
    {
        SCOPED_TRACE (i);
        AnnotationModel model;
        addMeasurementEdit (model, 100.0f);
        addMeasurementEdit (model, 200.0f);
        model.undo();
        model.undo();
        model.redo();
        // The note is set without a push, as typing does. It must survive the later undo and redo.
        model.measurements[0]->note = "typed after the undo";
        const auto typed = documentText (model);

        moves[i](model);
        EXPECT_EQ (documentText (model), typed);
        // After either order of moves the model is back in the middle of the history, so both
        // directions stay open.
        EXPECT_TRUE (model.canUndo() && model.canRedo());
    }
}

TEST (UndoHistory, StoresTheFlagsAndEveryList)
{
    AnnotationModel model;
    model.pushUndoState();
    model.layersVisible = false;
    model.snapshotsVisible = false;
    model.addSnapshot (captureWithTrace());
    auto* stroke = model.strokes.add (std::make_unique<FreehandStroke>());
    stroke->sourcePoints = { { 100.0f, -10.0f }, { 200.0f, -20.0f } };
    // rebuildCurve fills the display points from the source points, so the stroke has a curve in
    // the stored state.
    stroke->rebuildCurve (0);

    model.undo();
    // Undo restores the flags as they were when the state was pushed, not just the item lists.
    EXPECT_TRUE (model.layersVisible && model.snapshotsVisible);
    EXPECT_TRUE (model.snapshots.isEmpty() && model.strokes.isEmpty());
    model.redo();
    EXPECT_FALSE (model.layersVisible || model.snapshotsVisible);
    EXPECT_EQ (model.snapshots.size(), 1);
    EXPECT_EQ (model.strokes.size(), 1);
}

//==============================================================================
TEST (UndoHistory, LoadingWithoutRedoStatesKeepsTheHistory)
{
    AnnotationModel fresh;
    AnnotationModel other;
    other.measurements.add (std::make_unique<FrequencyMeasurement>());
    // Loading into a model with no history pushes nothing, so there is still nothing to undo.
    fresh.loadStoredState (*other.writeToXml());
    EXPECT_EQ (fresh.measurements.size(), 1);
    EXPECT_FALSE (fresh.canUndo());
    EXPECT_EQ (fresh.getNumUndoStates(), 0);

    AnnotationModel model;
    addMeasurementEdit (model, 100.0f);
    const auto entries = model.getNumUndoStates();
    model.loadStoredState (*other.writeToXml());
    // Loading neither adds nor drops history entries.
    EXPECT_EQ (model.getNumUndoStates(), entries);
    EXPECT_TRUE (model.canUndo());

    // Undo can bring back a document from before the load, and redo returns to the loaded one.
    model.undo();
    // The undo lands on the state pushed before the 100 Hz edit, which held no measurements.
    EXPECT_TRUE (model.measurements.isEmpty());
    model.redo();
    EXPECT_EQ (documentText (model), documentText (other));
}

TEST (UndoHistory, LoadedDocumentStaysReachableAfterAnUndo)
{
    AnnotationModel stored;
    addMeasurementEdit (stored, 999.0f);
    const auto loadedText = documentText (stored);

    // Undone into the middle of the history, then undone to the very start, then redone to the top.
    const std::function<void (AnnotationModel&)> histories[] = {
        [] (AnnotationModel& m) { m.undo(); },
        [] (AnnotationModel& m) { m.undo(); m.undo(); },
        [] (AnnotationModel& m) { m.undo(); m.redo(); },
    };

    for (size_t i = 0; i < std::size (histories); ++i)
    {
        SCOPED_TRACE (i);
        AnnotationModel model;
        addMeasurementEdit (model, 100.0f);
        addMeasurementEdit (model, 200.0f);
        histories[i](model);
        const auto replacedText = documentText (model);

        // Each history leaves redo states. The load discards them, and undo then returns the
        // document that the load replaced.
        model.loadStoredState (*stored.writeToXml());
        EXPECT_EQ (documentText (model), loadedText);
        EXPECT_FALSE (model.canRedo());

        ASSERT_TRUE (model.canUndo());
        model.undo();
        EXPECT_EQ (documentText (model), replacedText);
        model.redo();
        EXPECT_EQ (documentText (model), loadedText);
        EXPECT_FALSE (model.canRedo());
    }
}

//==============================================================================
// The history holds the strokes' points beside its states, shared while a stroke does not change:
// through edits in place of every sequence, a rebuilt curve and a note, each undo and redo gives
// back the document as it was, to the last bit the stored form writes, snapshot strokes included.
TEST (UndoHistory, StatesGiveBackEveryStrokeAsItWas)
{
    AnnotationModel model;
    DocumentFixtures::fillEveryRecordKind (model);
    auto* drawn = model.strokes.add (std::make_unique<FreehandStroke>());
    drawn->sourcePoints = DocumentFixtures::descendingPoints (40, 16000.0f);
    drawn->sourceCaps.assign (40, -12.0f);
    drawn->pointScale = 8; // "16": 640 display points beside the 40 drawn
    // The drawn stroke gives the last stroke dense display points alongside its source points, so
    // both kinds of sequence are edited below.
    drawn->rebuildCurve (31);

    const std::function<void (FreehandStroke&)> edits[] = {
        [] (FreehandStroke& s) { s.points[5].y += 1.0f; },
        [] (FreehandStroke& s) { s.caps[7] -= 2.0f; },
        [] (FreehandStroke& s) { s.sourcePoints[3].x *= 1.01f; },
        [] (FreehandStroke& s) { s.sourceCaps[0] = -30.0f; },
        [] (FreehandStroke& s) {
            s.pointScale = 6;
            s.rebuildCurve (31);
        },
        [] (FreehandStroke& s) { s.note = "the points stay"; },
    };

    // texts[k] is the document after k edits. Each edit pushes its state first, as the editor
    // does.
    std::vector<juce::String> texts{ documentText (model) };

    for (const auto& edit : edits)
    {
        model.pushUndoState();
        edit (*model.strokes.getLast());
        texts.push_back (documentText (model));
    }

    // The first live stroke and a snapshot's strokes change between states as well.
    model.pushUndoState();
    model.strokes[0]->points[0].y = -90.0f;
    model.snapshots[0]->strokes[0].points[1].y = -91.0f;
    model.snapshots[0]->strokes[0].frozenDrUpper = { -4.0f, -5.0f, -6.0f };
    texts.push_back (documentText (model));

    // The post-decrement test starts at the last index, so with 8 texts the loop undoes 7 times,
    // checking texts[6] down to texts[0].
    for (auto i = texts.size() - 1; i-- > 0;)
    {
        model.undo();
        EXPECT_EQ (documentText (model), texts[i]) << "undo to state " << i;
    }

    // Redo then walks forward again from texts[1] to the newest.
    for (size_t i = 1; i < texts.size(); ++i)
    {
        model.redo();
        EXPECT_EQ (documentText (model), texts[i]) << "redo to state " << i;
    }
}

// Every state pushed over a stroke that does not change holds the one set of its points, and an
// undo gives the stroke that very set back, so that the states after it share it too.
TEST (UndoHistory, AStrokeThatDoesNotChangeIsHeldOnceByEveryState)
{
    AnnotationModel model;
    auto* stroke = model.strokes.add (std::make_unique<FreehandStroke>());
    stroke->sourcePoints = DocumentFixtures::descendingPoints (20, 16000.0f);
    stroke->pointScale = 8;
    stroke->rebuildCurve (31);

    // Ten edits push ten states over a stroke that never changes.
    for (int i = 0; i < 10; ++i)
        addMeasurementEdit (model, 100.0f * (float) (i + 1));

    const auto held = model.strokes[0]->sharedPointSets();
    // With ten states the expected count is 11: the local copy plus one per state.
    EXPECT_EQ (held.use_count(), 1 + model.getNumUndoStates()) << "each state holds the one set, and nothing more does";

    model.undo();
    model.undo();
    // After the undos the stroke holds the very set it had before, not a copy.
    EXPECT_EQ (model.strokes[0]->sharedPointSets().get(), held.get());
    addMeasurementEdit (model, 5000.0f);
    // The edit discards the redo states, and every state still left holds the same set.
    EXPECT_EQ (held.use_count(), 1 + model.getNumUndoStates());
}

// What a state holds of a stroke is a new set as soon as any of its sequences differs in a bit
// from the held one, however it was changed; setPointSets gives the held sequences back.
TEST (FreehandStroke, PointSetsAreSharedUntilASequenceChangesInAnyBit)
{
    // Each change alters raw bits, not just values. -0.0 equals +0.0 when compared, NaN never
    // compares equal, pop_back changes a length, and the last change swaps the source for the
    // display curve.
    const std::function<void (FreehandStroke&)> changes[] = {
        [] (FreehandStroke& s) { s.points[1].x = std::nextafter (s.points[1].x, 0.0f); },
        [] (FreehandStroke& s) { s.caps[0] = -0.0f; }, // from +0: equal, but another bit
        [] (FreehandStroke& s) { s.caps[2] = std::numeric_limits<float>::quiet_NaN(); },
        [] (FreehandStroke& s) { s.caps.pop_back(); },
        [] (FreehandStroke& s) { s.sourcePoints[0].y += 0.5f; },
        [] (FreehandStroke& s) { s.sourceCaps[1] = 3.0f; },
        [] (FreehandStroke& s) { s.sourcePoints = s.points; s.sourceCaps = s.caps; }, // the source now the display curve
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        SCOPED_TRACE (i);
        FreehandStroke stroke;
        stroke.points = { { 100.0f, -10.0f }, { 200.0f, -12.0f }, { 400.0f, -14.0f } };
        stroke.caps = { 0.0f, -1.0f, -2.0f };
        stroke.sourcePoints = { { 100.0f, -10.0f }, { 400.0f, -14.0f } };
        stroke.sourceCaps = { 0.0f, -2.0f };
        const auto before = stroke.sharedPointSets();
        // Without a change, a second call returns the same set.
        EXPECT_EQ (stroke.sharedPointSets().get(), before.get());

        // The copy keeps the original sequences for the bitwise check after the restore.
        const auto unchanged = stroke;
        changes[i](stroke);
        const auto after = stroke.sharedPointSets();
        EXPECT_NE (after.get(), before.get());
        EXPECT_EQ (stroke.sharedPointSets().get(), after.get());

        stroke.setPointSets (before);
        // memcmp compares raw bytes, so a sign of zero or a NaN counts as a difference, where ==
        // would not.
        const auto sameBits = [] (const auto& a, const auto& b) {
            return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (a[0])) == 0;
        };
        EXPECT_TRUE (sameBits (stroke.points, unchanged.points) && sameBits (stroke.caps, unchanged.caps)
                     && sameBits (stroke.sourcePoints, unchanged.sourcePoints) && sameBits (stroke.sourceCaps, unchanged.sourceCaps));
        // Once the sequences are restored, the stroke again reports the original set rather than
        // building a new one.
        EXPECT_EQ (stroke.sharedPointSets().get(), before.get());
    }
}
