/*
 * Unit tests for the measurement bubble layer, driven through BubbleLayerRig without a window.
 * They cover the label text, bubble placement as the model, range and width change, hit testing,
 * and the press, drag, right-click and double-click handling, including the undo states and model
 * notifications each one leaves. Each fixture test gets a fresh rig. Measurements are added
 * through addMeasurement, which notifies the model, so the layer's bubbles are rebuilt before any
 * test reads them.
 */
#include "MeasurementBubbleLayerTestRig.h"

#include "display/RangeSelector.h"
#include "display/SpectrumBins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// Counts model notifications so tests can check that a plain press, or a drag that stays in one
// band, tells no one. It registers on construction and unregisters on destruction, so it must not
// outlive the model it holds by reference.
struct CountingModelListener : AnnotationModel::Listener
{
    explicit CountingModelListener (AnnotationModel& m)
        : model (m)
    {
        model.addListener (this);
    }
    ~CountingModelListener() override { model.removeListener (this); }
    void annotationsChanged() override { ++calls; }

    AnnotationModel& model;
    int calls = 0;
};

// Geometric centre of the band holding freqHz, sqrt(low edge × high edge). A drag with bars shown
// must land exactly on these values, so a frequency already on a centre maps back to itself.
float bandCentreHz (float freqHz, int bands)
{
    const auto band = SpectrumBins::spectrumBandIndex (freqHz, bands);
    return std::sqrt (SpectrumBins::bandLowEdgeHz (band, bands) * SpectrumBins::bandHighEdgeHz (band, bands));
}

class MeasurementBubbleLayerTest : public testing::Test, protected BubbleLayerRig
{
protected:
    MeasurementBubbleLayerTest()
    {
        // Records each selection request, so tests can count the presses that hit a bubble.
        layer.onSelectMeasurement = [this] (const juce::Uuid& id) { selected.push_back (id); };
    }

    // Snapping needs both callbacks: a band count alone, with bars hidden, or bars shown without a
    // count, leaves a drag unsnapped.
    void showBars (int bands)
    {
        layer.bandCount = [bands] { return bands; };
        layer.bandsVisible = [] { return true; };
    }

    std::vector<juce::Uuid> selected;
};
} // namespace

// Hertz get one decimal and kilohertz two. The switch to kHz is decided on the unrounded value, so
// 999.96 stays in Hz and reads "1000.0", while 1000.0 reads "1.00k".
TEST (MeasurementBubbleLabel, TextsRoundButSwitchToKilohertzOnTheUnroundedValue)
{
    const struct
    {
        float freqHz;
        const char* text;
    } cases[]{
        { 1234.5f, "1.23k" },
        { 999.94f, "999.9" },
        { 999.96f, "1000.0" },
        { 1000.0f, "1.00k" },
        { 20.0f, "20.0" },
        { 19999.0f, "20.00k" },
        { 987.59f, "987.6" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MeasurementBubbleLayer::labelText (c.freqHz), juce::String (c.text)) << c.freqHz;
}

TEST_F (MeasurementBubbleLayerTest, BubblesFollowTheModelTheRangeAndTheSize)
{
    const auto& first = addMeasurement (1000.0f);
    addMeasurement (100.0f, juce::Colours::white, false);
    const auto& third = addMeasurement (5000.0f);

    // Only visible measurements get bubbles, in model order. Each one is 77 × 33 px, centred on
    // the layer's height (height / 2 − 16.5) and on centreX for its frequency.
    const auto expectBubbles = [&] {
        const auto& bubbles = layer.getBubbles();
        ASSERT_EQ (bubbles.size(), 2u);
        EXPECT_EQ (bubbles[0].measurement, first.id);
        EXPECT_EQ (bubbles[1].measurement, third.id);

        for (const auto& [bubble, freqHz] : { std::pair{ bubbles[0], 1000.0f }, std::pair{ bubbles[1], 5000.0f } })
        {
            EXPECT_NEAR (bubble.bounds.getCentreX(), centreX (freqHz), 1.0e-3f);
            EXPECT_FLOAT_EQ (bubble.bounds.getY(), (float) layer.getHeight() / 2.0f - 16.5f);
            EXPECT_FLOAT_EQ (bubble.bounds.getWidth(), 77.0f);
            EXPECT_FLOAT_EQ (bubble.bounds.getHeight(), 33.0f);
        }
    };

    expectBubbles();
    range.setFreqRange (100.0f, 10000.0f);
    expectBubbles();
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreX(), 42.0f + 400.0f, 1.0e-3f); // 1 kHz halves 100 Hz..10 kHz
    // At width 484, 400 px remain between the 42 px margins, and centreX recomputes its positions
    // from that width.
    layer.setBounds (0, 0, 484, 60);
    expectBubbles();
}

TEST_F (MeasurementBubbleLayerTest, APaintLooksUpEachBubblesMeasurementOnceWithoutWalkingTheList)
{
    // Every third item (i % 3 == 0) is hidden, so 200 of the 600 items are hidden and 400 get
    // bubbles.
    for (int i = 0; i < 600; ++i)
    {
        auto* measurement = model.measurements.add (new FrequencyMeasurement());
        measurement->freq = 20.0f * std::pow (1000.0f, (float) i / 600.0f);
        measurement->visible = i % 3 != 0;
    }

    model.notifyListeners();
    ASSERT_EQ (layer.getBubbles().size(), 400u);

    juce::Image image (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    juce::Graphics g (image);
    // Reads the lookup's running counter before the paint, so the difference covers this paint
    // alone: one item examined per bubble.
    const auto before = layer.getLookup().getItemsExamined();
    layer.paint (g);

    // A walk along the list for each bubble would look at some 600 x 400 / 2 items.
    EXPECT_EQ (layer.getLookup().getItemsExamined() - before, 400);
}

TEST_F (MeasurementBubbleLayerTest, HitTestHoldsOnlyTheBubblesAndNothingWhileLayersAreHidden)
{
    range.setFreqRange (100.0f, 10000.0f);
    addMeasurement (1000.0f); // centre x 442, so the bubble spans x 403.5..480.5 and y 4.5..37.5

    // The bubble spans x 403.5..480.5 and y 4.5..37.5. Integer points inside those bounds hit, so
    // 404, 480, 5 and 37 are in, and 403, 481, 4 and 38 are out.
    const struct
    {
        int x, y;
        bool hit;
    } cases[]{ { 442, 21, true }, { 404, 21, true }, { 403, 21, false }, { 480, 21, true }, { 481, 21, false }, { 442, 4, false }, { 442, 5, true }, { 442, 37, true }, { 442, 38, false }, { 100, 21, false } };

    for (const auto& c : cases)
        EXPECT_EQ (layer.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;

    // Hidden layers both fail every hit test and make a press select nothing.
    model.layersVisible = false;
    EXPECT_FALSE (layer.hitTest (442, 21));
    press (442.0f);
    EXPECT_TRUE (selected.empty());
}

TEST_F (MeasurementBubbleLayerTest, AMeasurementOutsideTheVisibleRangeCannotBeHit)
{
    // Both frequencies lie outside 100 Hz..10 kHz. Their bubbles are still built but placed wholly
    // off the layer, so no column of the middle row hits.
    range.setFreqRange (100.0f, 10000.0f);
    addMeasurement (50.0f);
    addMeasurement (19000.0f);

    ASSERT_EQ (layer.getBubbles().size(), 2u);
    EXPECT_LT (layer.getBubbles()[0].bounds.getRight(), 0.0f);
    EXPECT_GT (layer.getBubbles()[1].bounds.getX(), (float) layer.getWidth());

    for (int x = 0; x < layer.getWidth(); ++x)
        ASSERT_FALSE (layer.hitTest (x, 21)) << x;
}

TEST_F (MeasurementBubbleLayerTest, PressesMissingBubblesReachTheFrequencySelectorBeneath)
{
    // The layer is added after the selector, so it lies on top. getComponentAt returns the layer
    // only where its hitTest holds, and the selector beneath everywhere else.
    juce::Component parent;
    RangeSelector selector (0, range, ViewportRange::fullMinFreqHz, ViewportRange::fullMaxFreqHz, true);
    parent.setBounds (0, 0, layerWidthPx, 80);
    parent.setVisible (true);
    parent.addAndMakeVisible (selector);
    parent.addAndMakeVisible (layer);
    selector.setBounds (42, 4, plotWidthPx, 34);
    layer.setBounds (0, 0, layerWidthPx, layerHeightPx);

    addMeasurement (1000.0f);
    const juce::Point<int> onBubble ((int) centreX (1000.0f), 21);
    // 60 px right of the centre is past the bubble's half width of 38.5 px.
    const juce::Point<int> besideBubble ((int) centreX (1000.0f) + 60, 21);

    EXPECT_EQ (parent.getComponentAt (onBubble), &layer);
    EXPECT_EQ (parent.getComponentAt (besideBubble), &selector);

    model.layersVisible = false;
    EXPECT_EQ (parent.getComponentAt (onBubble), &selector);
    parent.removeAllChildren();
}

TEST_F (MeasurementBubbleLayerTest, APressWithoutMovementSelectsAndPushesNoUndoState)
{
    const auto& measurement = addMeasurement (1000.0f);
    CountingModelListener changes (model);

    // A press 30 px right of the centre is inside the 38.5 px half width; the one 45 px right
    // misses.
    press (centreX (1000.0f) + 30.0f);
    release (centreX (1000.0f) + 30.0f);
    press (centreX (1000.0f) + 45.0f); // beside the bubble
    release (centreX (1000.0f) + 45.0f);

    ASSERT_EQ (selected.size(), 1u);
    EXPECT_EQ (selected[0], measurement.id);
    EXPECT_EQ (model.getNumUndoStates(), 0);
    EXPECT_EQ (changes.calls, 0);
    // A press and release with no movement selects once, pushes no undo state, sends no
    // notification and leaves the frequency unchanged.
    EXPECT_FLOAT_EQ (measurement.freq, 1000.0f);
}

TEST_F (MeasurementBubbleLayerTest, WhereBubblesOverlapThePressPicksTheEarlierInModelOrder)
{
    const auto& later = addMeasurement (1100.0f);
    const auto& earlier = addMeasurement (1000.0f);
    // The swap puts 1000 Hz first in model order, though it was added second. Only notifyListeners
    // makes the layer rebuild its bubbles in the new order.
    model.measurements.swap (0, 1);
    model.notifyListeners();

    // The test relies on both bubbles covering the midpoint of their centres. The choice must then
    // follow model order.
    press ((centreX (1000.0f) + centreX (1100.0f)) / 2.0f);
    ASSERT_EQ (selected.size(), 1u);
    EXPECT_EQ (selected[0], earlier.id);
    EXPECT_NE (selected[0], later.id);
}

TEST_F (MeasurementBubbleLayerTest, ADragWithTheBarsShownHopsFromBandCentreToBandCentreUnderOneUndoState)
{
    constexpr int bands = 31;
    showBars (bands);
    // Starting on a band centre means the first snap does not move the measurement.
    const auto startHz = bandCentreHz (1000.0f, bands);
    const auto id = addMeasurement (startHz).id;
    CountingModelListener changes (model);

    const auto fromX = centreX (startHz);
    const auto toX = centreX (2000.0f);
    std::set<float> visited;
    press (fromX);

    // Moves in 2 px steps up to 2 kHz. After every step the frequency must already be a band
    // centre, never a value in between.
    for (auto x = fromX; x <= toX; x += 2.0f)
    {
        dragTo (x);
        const auto freqHz = model.findMeasurement (id)->freq;
        EXPECT_NEAR (freqHz, bandCentreHz (freqHz, bands), 1.0e-3f) << x;
        visited.insert (freqHz);
    }

    dragTo (toX);
    release (toX);

    EXPECT_NEAR (model.findMeasurement (id)->freq, bandCentreHz (2000.0f, bands), 1.0e-3f);
    EXPECT_EQ (visited.size(), 4u);                      // 987.6, 1244, 1568 and 1975 Hz
    EXPECT_EQ (changes.calls, (int) visited.size() - 1); // staying in a band tells no one
    // The whole drag, through four bands, leaves a single undo state, and undoing it restores the
    // starting centre.
    EXPECT_EQ (model.getNumUndoStates(), 1);

    model.undo();
    ASSERT_EQ (model.measurements.size(), 1);
    EXPECT_NEAR (model.measurements[0]->freq, startHz, 1.0e-3f);
}

TEST_F (MeasurementBubbleLayerTest, ADragWithoutSnappingFollowsThePointerWithinTheRangeAndTheAudibleLimits)
{
    const struct
    {
        float minHz, maxHz;
        bool barsShown;
        bool bandCountSet;
        float pointerX; // in the plot: 0 is the layer's x 42
        float expectedHz;
    } cases[]{
        { 19.9f, 20100.0f, false, true, 400.0f, 19.9f * std::sqrt (20100.0f / 19.9f) },
        { 19.9f, 20100.0f, true, false, 400.0f, 19.9f * std::sqrt (20100.0f / 19.9f) }, // no band count: no snapping
        { 100.0f, 5000.0f, false, true, -80.0f, 100.0f },                               // past the left edge: the range's lower end
        { 100.0f, 5000.0f, false, true, 900.0f, 5000.0f },                              // past the right edge: its upper end
        { 17.0f, 24000.0f, false, true, -80.0f, 20.0f },                                // and never beyond 20 Hz..20 kHz
        { 17.0f, 24000.0f, false, true, 900.0f, 20000.0f },
    };

    for (const auto& c : cases)
    {
        BubbleLayerRig rig;
        rig.range.setFreqRange (c.minHz, c.maxHz);
        rig.layer.bandsVisible = [&c] { return c.barsShown; };

        if (c.bandCountSet)
            rig.layer.bandCount = [] { return 31; };

        const auto& measurement = rig.addMeasurement (1000.0f);
        // A short move first, then the jump to the target. Only the final frequency and one undo
        // state are checked.
        rig.press (rig.centreX (1000.0f));
        rig.dragTo (rig.centreX (1000.0f) + 3.0f);
        rig.dragTo (42.0f + c.pointerX);
        rig.release (42.0f + c.pointerX);

        // The tolerance is relative (1e-4 of the expected value), so it scales from 20 Hz to 20
        // kHz.
        EXPECT_NEAR (measurement.freq, c.expectedHz, c.expectedHz * 1.0e-4f) << c.minHz << " " << c.pointerX;
        EXPECT_EQ (rig.model.getNumUndoStates(), 1);
    }
}

TEST_F (MeasurementBubbleLayerTest, AMeasurementRemovedDuringADragEndsTheDrag)
{
    const auto id = addMeasurement (1000.0f).id;
    press (centreX (1000.0f));
    // The measurement is removed while it is held. The following drag must change nothing and must
    // not fail on the missing item.
    model.removeMeasurement (id);
    dragTo (centreX (1000.0f) + 50.0f);

    // A measurement that comes back under the same identity is no longer dragged.
    model.measurements.add (new FrequencyMeasurement())->id = id;
    // The returning item has the same id but is a new object. The drag ended with the removal, so
    // it is not picked up again.
    model.notifyListeners();
    dragTo (centreX (1000.0f) + 80.0f);
    release (centreX (1000.0f) + 80.0f);

    EXPECT_EQ (model.getNumUndoStates(), 0);
    EXPECT_FLOAT_EQ (model.measurements[0]->freq, 1000.0f);
}

TEST_F (MeasurementBubbleLayerTest, ARightClickDeletesTheMeasurementAndOneUndoRestoresIt)
{
    addMeasurement (500.0f);
    const auto id = addMeasurement (1000.0f).id;

    // A right-button press deletes at once and never selects. One undo brings back the same id,
    // its frequency and its bubble.
    press (centreX (1000.0f), juce::ModifierKeys::rightButtonModifier);
    release (centreX (1000.0f));

    EXPECT_TRUE (selected.empty());
    EXPECT_EQ (model.findMeasurement (id), nullptr);
    EXPECT_EQ (layer.getBubbles().size(), 1u);
    EXPECT_EQ (model.getNumUndoStates(), 1);

    model.undo();
    ASSERT_NE (model.findMeasurement (id), nullptr);
    EXPECT_FLOAT_EQ (model.findMeasurement (id)->freq, 1000.0f);
    EXPECT_EQ (layer.getBubbles().size(), 2u);
}

TEST_F (MeasurementBubbleLayerTest, ADoubleClickAsksForTheNoteAtTheTruncatedPosition)
{
    auto& measurement = addMeasurement (1000.0f);
    std::vector<std::pair<FrequencyMeasurement*, juce::Point<int>>> requests;

    // With onOpenNote unset, the double-click is ignored.
    doubleClick ({ centreX (1000.0f), 20.0f }); // no callback yet: nothing to call

    layer.onOpenNote = [&requests] (FrequencyMeasurement* m, juce::Point<int> p) { requests.emplace_back (m, p); };
    // Fractional offsets test truncation: x floor + 10.75 must give floor + 10, and y 20.9 must
    // give 20, not 21.
    const juce::Point<float> position (std::floor (centreX (1000.0f)) + 10.75f, 20.9f);
    doubleClick (position);
    // A double-click beside the bubble asks for nothing, so exactly one request is expected.
    doubleClick ({ centreX (1000.0f) + 45.0f, 20.0f }); // beside the bubble

    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].first, &measurement);
    EXPECT_EQ (requests[0].second, juce::Point<int> ((int) std::floor (centreX (1000.0f)) + 10, 20));
}

TEST_F (MeasurementBubbleLayerTest, CursorIsADraggingHand)
{
    EXPECT_EQ (layer.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
}
