/*
 * Turns pointer and key events over the spectrum plot into edits and selections in an
 * AnnotationModel. The select tool picks measurements and strokes, the pencil collects pixels into
 * a freehand stroke, and the measure tool places frequency measurements. Every hit test and
 * conversion goes through mapping(), which is built from the viewport range and the current size.
 * Model notices drop selections whose items are gone and rebuild band curves. A timer runs while
 * strokes are visible or the measure tool hovers; it repaints only what changed and can hold its
 * repaints until displayTicked.
 */
#include "display/AnnotationLayer.h"

#include "display/SpectrumBins.h"
#include "document/RtaBandLayout.h"
#include "document/SpectrumLimits.h"
#include "document/StrokeGeometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The level a column starts from before taking the maximum over its bins; a column that covers no
// bin stays here, which then clamps to the plot's edge.
constexpr float emptyTraceDb = -140.0f;

template <typename Item>
bool containsId (const juce::OwnedArray<Item>& items, const juce::Uuid& id)
{
    for (auto* item : items)
        if (item->id == id)
            return true;

    return false;
}
} // namespace

AnnotationLayer::AnnotationLayer (AnnotationModel& m, ViewportRange& r)
    : model (m)
    , range (r)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setWantsKeyboardFocus (true);
    model.addListener (this);
    range.addListener (this);
    Theme::addListener (this);

    // A document opened with strokes in it sends no notice: without this, their envelopes would
    // wait for the first pointer or document event.
    updateTimer();
}

// The timer stops first, then the listeners are removed in the reverse of the order the
// constructor added them.
AnnotationLayer::~AnnotationLayer()
{
    stopTimer();
    Theme::removeListener (this);
    range.removeListener (this);
    model.removeListener (this);
}

// Built anew on each call, so hit tests follow the current zoom and size; a layer of zero size
// gives a width or height of 0, which finishStroke and addMeasurementAt check.
AnnotationMapping AnnotationLayer::mapping() const noexcept
{
    return AnnotationMapping::fromRange (range, (float) getWidth(), (float) getHeight());
}

//==============================================================================
void AnnotationLayer::setToolMode (ToolMode mode)
{
    // Choosing the current mode keeps the selection and any stroke in progress; a real change
    // drops both, and a dropped stroke's undo state stays in the history.
    if (mode == toolMode)
        return;

    toolMode = mode;
    clearSelection();
    strokeInProgress = false;
    strokePixels.clear();
    pressed = false;
    hoverActive = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    updateTimer();
    repaint();
}

// Each helper sets one id and nulls the other three, so a selection made through them holds a
// single item.
void AnnotationLayer::selectStroke (const juce::Uuid& id) { setSelection (juce::Uuid::null(), id, juce::Uuid::null(), juce::Uuid::null()); }
void AnnotationLayer::selectMeasurement (const juce::Uuid& id) { setSelection (juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null(), id); }
void AnnotationLayer::selectSnapshot (const juce::Uuid& id) { setSelection (juce::Uuid::null(), juce::Uuid::null(), id, juce::Uuid::null()); }
void AnnotationLayer::clearSelection() { setSelection (juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null()); }

void AnnotationLayer::setSelection (const juce::Uuid& band, const juce::Uuid& stroke, const juce::Uuid& snapshot, const juce::Uuid& measurement)
{
    // Returns early when nothing changed, so onSelectionChanged fires only on a real change.
    if (band == selectedBand && stroke == selectedStroke && snapshot == selectedSnapshot && measurement == selectedMeasurement)
        return;

    selectedBand = band;
    selectedStroke = stroke;
    selectedSnapshot = snapshot;
    selectedMeasurement = measurement;

    if (onSelectionChanged)
        onSelectionChanged();

    repaint();
}

// Collects all four ids first and calls setSelection once, so a change that removes several
// selected items sends at most one selection notice.
void AnnotationLayer::dropMissingSelection()
{
    auto band = selectedBand;
    auto stroke = selectedStroke;
    auto snapshot = selectedSnapshot;
    auto measurement = selectedMeasurement;

    if (! band.isNull() && ! containsId (model.bands, band))
        band = juce::Uuid::null();
    if (! stroke.isNull() && ! containsId (model.strokes, stroke))
        stroke = juce::Uuid::null();
    if (! snapshot.isNull() && ! containsId (model.snapshots, snapshot))
        snapshot = juce::Uuid::null();
    if (! measurement.isNull() && ! containsId (model.measurements, measurement))
        measurement = juce::Uuid::null();

    setSelection (band, stroke, snapshot, measurement);
}

// The timer runs while any stroke is visible or the measure tool hovers; with no visible strokes
// and the select tool it stops. The isTimerRunning checks keep a running timer from being started
// again.
void AnnotationLayer::updateTimer()
{
    bool anyStrokeVisible = false;

    for (auto* stroke : model.strokes)
        anyStrokeVisible = anyStrokeVisible || stroke->visible;

    const bool shouldRun = anyStrokeVisible || (toolMode == ToolMode::measure && hoverActive);

    if (shouldRun && ! isTimerRunning())
        startTimerHz (timerRateHz);
    else if (! shouldRun && isTimerRunning())
        stopTimer();
}

//==============================================================================
void AnnotationLayer::mouseMove (const juce::MouseEvent& event)
{
    // While a button is held, hover stays where the press put it, and mouseDrag moves it instead.
    if (! pressed)
    {
        hoverPosition = event.position;
        hoverActive = true;
    }

    updateTimer();
    repaint();
}

void AnnotationLayer::mouseExit (const juce::MouseEvent&)
{
    // Leaving the layer mid-press keeps the hover active until the button is released.
    if (! pressed)
    {
        hoverActive = false;
        repaint();
    }

    updateTimer();
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

void AnnotationLayer::mouseDown (const juce::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown();

    if (event.mods.isRightButtonDown())
    {
        // The undo state pushed when the cancelled stroke began stays in the history.
        if (strokeInProgress)
        {
            strokeInProgress = false;
            strokePixels.clear();
            repaint();
        }

        return;
    }

    switch (toolMode)
    {
        case ToolMode::select:
        {
            // The second press of a double click leaves the selection as the first press set it,
            // and mouseDoubleClick opens the note.
            if (event.getNumberOfClicks() >= 2)
                return;

            // Measurements are tested before strokes, so where a measurement line and a stroke
            // overlap the measurement is selected.
            if (auto* measurement = measurementAtX (event.position.x))
                selectMeasurement (measurement->id);
            else if (auto* stroke = strokeAt (event.position))
                selectStroke (stroke->id);
            else
                clearSelection();

            return;
        }

        case ToolMode::pencil:
            // The undo state is pushed at the press, before any point exists, so one undo removes
            // the whole finished stroke.
            model.pushUndoState();
            strokeInProgress = true;
            strokePixels.assign (1, event.position);
            hoverPosition = event.position;
            pressed = true;
            hoverActive = true;
            repaint();
            return;

        case ToolMode::measure:
        {
            if (event.getNumberOfClicks() >= 2)
                return;

            // The press itself may add a measurement, but addMeasurementAt refuses one too close
            // to an existing measurement.
            hoverPosition = event.position;
            pressed = true;
            hoverActive = true;

            if (auto* measurement = addMeasurementAt (event.position))
                selectMeasurement (measurement->id);

            repaint();
            return;
        }
    }
}

void AnnotationLayer::mouseDrag (const juce::MouseEvent& event)
{
    if (toolMode == ToolMode::pencil && strokeInProgress)
    {
        // A position is kept only once it lies at least pencilStepPx from the last kept one; for
        // example, with a step of 3 px, a drag moving 1 px at a time keeps every third position.
        if (strokePixels.empty() || strokePixels.back().getDistanceFrom (event.position) >= pencilStepPx)
            strokePixels.push_back (event.position);

        hoverPosition = event.position;
        repaint();
    }
    else if (toolMode == ToolMode::measure)
    {
        hoverPosition = event.position;
        hoverActive = true;
        repaint();
    }
}

void AnnotationLayer::mouseUp (const juce::MouseEvent&)
{
    pressed = false;

    // Only a pencil stroke has work to finish here; other tools just end the press.
    if (toolMode != ToolMode::pencil || ! strokeInProgress)
        return;

    strokeInProgress = false;

    // A press without a drag leaves one pixel, which makes no stroke.
    if (strokePixels.size() >= 2)
        finishStroke();

    // With fewer than 2 points no stroke is made; the undo state pushed at the press remains.
    strokePixels.clear();
    repaint();
}

void AnnotationLayer::finishStroke()
{
    const auto map = mapping();

    // An empty layer has no levels: the mapping would put NaNs into the document.
    if (map.width < 1.0f || map.height < 1.0f)
        return;

    std::vector<juce::Point<float>> points;

    // The stroke is simplified in pixel space with the same step, then mapped to hertz and
    // decibels and clamped into SpectrumLimits, so points drawn off the plot land on its bounds.
    for (auto pixel : StrokeGeometry::simplifyStroke (strokePixels, pencilStepPx))
        points.push_back ({ juce::jlimit (SpectrumLimits::lowestFrequencyHz, SpectrumLimits::highestFrequencyHz, map.frequencyAt (pixel.x)),
                            juce::jlimit (SpectrumLimits::lowestLevelDb, SpectrumLimits::highestLevelDb, map.levelAt (pixel.y)) });

    // The model's owned array takes the new stroke; the source points and caps are kept beside the
    // working copies.
    auto* stroke = model.strokes.add (new FreehandStroke());
    stroke->sourcePoints = points;
    stroke->points = points;
    stroke->colour = model.nextColour();
    model.notifyListeners();

    // The listeners are told before the mode, the caps and the time are set, and not again.
    stroke->drawingMode = defaultDrawingMode;
    stroke->caps.clear();

    // One cap per point: the band read-out's level at the point's frequency when the callback
    // answers, otherwise the point's own level.
    for (auto point : points)
    {
        float level = 0.0f, drAmount = 0.0f, drMin = 0.0f, drMax = 0.0f;
        const bool answered = bandReadoutAtFrequency && bandReadoutAtFrequency (point.x, level, drAmount, drMin, drMax);
        stroke->caps.push_back (answered ? level : point.y);
    }

    stroke->sourceCaps = stroke->caps;

    if (timelinePosition)
        stroke->timeline = timelinePosition();

    // Selecting last lets onSelectionChanged see the stroke with its caps and time already set.
    selectStroke (stroke->id);
}

FrequencyMeasurement* AnnotationLayer::addMeasurementAt (juce::Point<float> position)
{
    const auto map = mapping();

    // An empty layer has no frequencies: the mapping would put a NaN into the document.
    if (map.width < 1.0f || map.height < 1.0f)
        return nullptr;

    // The x position is clamped to the plot and the frequency to the RTA range before any band
    // lookup.
    const auto f = map.frequencyAt (juce::jlimit (0.0f, map.width, position.x));
    const auto clamped = juce::jlimit (RtaBandLayout::lowestHz, RtaBandLayout::highestHz, f);
    const int bands = visibleBandCount ? visibleBandCount() : 0;

    float candidateHz = clamped;
    float toleranceHz = measureToleranceRatio * clamped;

    // With bands shown, the measurement snaps to its band's centre, and the tolerance is half the
    // band's width. For example, with edges of 891 and 1122 Hz, any existing measurement within
    // 115.5 Hz of the centre refuses the new one. Without bands, the tolerance is a fixed ratio of
    // the frequency.
    if (bands > 0)
    {
        const int band = RtaBandLayout::bandNumber (clamped, bands);
        candidateHz = RtaBandLayout::centreHz (band, bands);
        toleranceHz = (RtaBandLayout::highEdgeHz (band, bands) - RtaBandLayout::lowEdgeHz (band, bands)) / 2.0f;
    }

    // Hidden meters block as well: only whether one lies within the tolerance matters.
    for (auto* existing : model.measurements)
        if (std::abs (existing->freq - candidateHz) <= toleranceHz)
            return nullptr;

    // The undo state is pushed only once the measurement will be added, so a refused press leaves
    // the history unchanged.
    model.pushUndoState();
    auto* measurement = model.measurements.add (new FrequencyMeasurement());
    measurement->freq = candidateHz;
    measurement->colour = model.nextColour();
    model.notifyListeners();

    if (timelinePosition)
        measurement->timeline = timelinePosition();

    return measurement;
}

void AnnotationLayer::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Note callbacks get the position truncated to whole pixels.
    const auto point = juce::Point<int> ((int) event.position.x, (int) event.position.y);

    // Snapshots are tested before strokes, and strokes before measurements; the pencil tool never
    // reaches measurements here.
    if (auto* snapshot = snapshotAt (event.position))
    {
        const auto id = snapshot->id;
        selectSnapshot (id);

        // The selection notice may change the document; look the item up again.
        if (auto* target = model.findSnapshot (id); target != nullptr && onOpenSnapshotNote)
            onOpenSnapshotNote (target, point);
    }
    else if (auto* stroke = strokeAt (event.position))
    {
        const auto id = stroke->id;
        selectStroke (id);

        if (auto* target = model.findStroke (id); target != nullptr && onOpenStrokeNote)
            onOpenStrokeNote (target, point);
    }
    else if (toolMode != ToolMode::pencil)
    {
        if (auto* measurement = measurementAtX (event.position.x))
        {
            const auto id = measurement->id;
            selectMeasurement (id);

            if (auto* target = model.findMeasurement (id); target != nullptr && onOpenMeasurementNote)
                onOpenMeasurementNote (target, point);
        }
    }
}

bool AnnotationLayer::keyPressed (const juce::KeyPress& key)
{
    const auto undoKey = key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0);
    const auto redoKey = key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    // Both keys are consumed even when the history has no step to take. While a gesture holds the
    // mouse (a stroke being drawn, a bubble or a wheel dragged), they take no step: the gesture
    // stored its undo state at its start, and an undo now would spend it, leaving the rest of the
    // gesture to land in the step before.
    if (! undoKey && ! redoKey)
        return false;

    // Any button held, not only this layer's press, blocks the step, which covers gestures in
    // other components.
    if (strokeInProgress || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return true;

    if (undoKey)
        model.undo();
    else
        model.redo();

    return true;
}

//==============================================================================
void AnnotationLayer::annotationsChanged()
{
    dropMissingSelection();
    // Undo, redo or a load can bring back band-centre strokes built for another band count, so
    // they are rebuilt for the current one even when the count stayed.
    lastBandCount = 0;
    // Runs after the selection is pruned, so rebuilt curves and the repaint see the final
    // selection.
    refreshBandCurves();
    updateTimer();
    repaint();
}

// What the still layers depend on is in their keys, which the next paint compares.
void AnnotationLayer::viewportRangeChanged() { repaint(); }
void AnnotationLayer::themeChanged() { repaint(); }
void AnnotationLayer::resized() { repaint(); }

// Band curves and envelopes advance every tick, but a repaint is asked for only when the live look
// differs from the last one drawn.
void AnnotationLayer::timerCallback()
{
    refreshBandCurves();
    sampleStrokeEnvelopes();

    // Settled envelopes, a still line and an unchanged read-out need no new picture.
    if (auto look = currentLiveLook(); ! (look == lastLiveLook))
    {
        const auto readoutChanged = look.readout != lastLiveLook.readout;
        lastLiveLook = std::move (look);

        // A changed read-out repaints the whole layer. Otherwise the repaint covers the live
        // strokes' area joined with the area drawn last time, which is taken and emptied so an old
        // line is cleared too.
        repaintForTimer (readoutChanged ? getLocalBounds() : liveStrokeArea().getUnion (std::exchange (strokeAreaDrawn, {})));
    }
}

// While paced, areas build up into one union until displayTicked; empty areas are skipped.
void AnnotationLayer::repaintForTimer (juce::Rectangle<int> area)
{
    if (! timerRepaintsWaitForDisplay)
        repaint (area);
    else if (! area.isEmpty())
        timerRepaintPending = timerRepaintPending.getUnion (area);
}

// Turning pacing off flushes any pending area at once, so nothing waits for a tick that may not
// come.
void AnnotationLayer::setRepaintsPacedByDisplay (bool shouldWait)
{
    timerRepaintsWaitForDisplay = shouldWait;

    if (! shouldWait)
        displayTicked();
}

void AnnotationLayer::displayTicked()
{
    if (const auto area = std::exchange (timerRepaintPending, {}); ! area.isEmpty())
        repaint (area);
}

//==============================================================================
FrequencyMeasurement* AnnotationLayer::measurementAtX (float x) const
{
    // Hidden layers hit nothing.
    if (! model.layersVisible)
        return nullptr;

    const auto map = mapping();
    FrequencyMeasurement* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();

    for (auto* measurement : model.measurements)
    {
        if (! measurement->visible)
            continue;

        const auto distance = std::abs (map.xOf (measurement->freq) - x);

        // Picks the nearest visible measurement within the hit distance; on equal distances the
        // strict comparison keeps the one found first.
        if (distance < measurementHitDistancePx && distance < nearestDistance)
        {
            nearest = measurement;
            nearestDistance = distance;
        }
    }

    return nearest;
}

FreehandStroke* AnnotationLayer::strokeAt (juce::Point<float> position) const
{
    if (! model.layersVisible)
        return nullptr;

    const auto map = mapping();

    // Returns the first stroke in model order with a segment within reach, not the nearest;
    // strokes of fewer than 2 points have no segment.
    for (auto* stroke : model.strokes)
    {
        if (! stroke->visible || stroke->points.size() < 2)
            continue;

        for (size_t i = 0; i + 1 < stroke->points.size(); ++i)
        {
            const auto a = juce::Point<float> (map.xOf (stroke->points[i].x), map.yOf (stroke->points[i].y));
            const auto b = juce::Point<float> (map.xOf (stroke->points[i + 1].x), map.yOf (stroke->points[i + 1].y));

            if (StrokeGeometry::distanceToSegment (position, a, b) <= strokeHitDistancePx)
                return stroke;
        }
    }

    return nullptr;
}

AnnotationSnapshot* AnnotationLayer::snapshotAt (juce::Point<float> position) const
{
    if (! model.snapshotsVisible)
        return nullptr;

    for (auto* snapshot : model.snapshots)
        if (snapshot->visible && (snapshotTraceHit (*snapshot, position) || snapshotBarsHit (*snapshot, position)))
            return snapshot;

    return nullptr;
}

bool AnnotationLayer::snapshotTraceHit (const AnnotationSnapshot& snapshot, juce::Point<float> position) const
{
    const auto& values = snapshot.fftMagnitudes.values();

    // No trace, a hidden FFT layer or a size of zero gives no hit.
    if (values.empty() || ! snapshot.fftLayerVisible || snapshot.fftSize <= 0)
        return false;

    const auto map = mapping();
    const int column = (int) position.x;

    if (column < 0 || (float) column >= map.width)
        return false;

    // A stored sample rate of 0 or below would make every bin position infinite, and a tiny one
    // puts them far beyond any int: positions are clamped before they become indices.
    const auto binsPerHz = (double) snapshot.fftSize / SpectrumBins::effectiveSampleRate (snapshot.sampleRate);
    // u and v are the fractional bin positions of the column's left and right edges.
    const auto u = map.frequencyAt ((float) column) * binsPerHz;
    const auto v = map.frequencyAt ((float) column + 1.0f) * binsPerHz;
    const int n = (int) values.size();
    float level = emptyTraceDb;

    // A column spanning at least one bin takes the highest level over bins from floor(u) up to
    // ceil(v).
    if (v - u >= 1.0)
    {
        const int first = SpectrumBins::clampedBinIndex (u, n);
        const int end = SpectrumBins::clampedBinIndex (std::ceil (v), n);

        for (int k = first; k < end; ++k)
            level = std::max (level, values[(size_t) k]);
    }
    else if (n == 1)
    {
        // A single bin has no neighbour to blend with.
        level = values.front();
    }
    else
    {
        // The bound is n − 2 because the next lines read bin i + 1. For example, u = 10.3 gives i
        // = 10 and weight 0.3, so level = values[10] + 0.3 × (values[11] − values[10]).
        const int i = SpectrumBins::clampedBinIndex (u, n - 2);
        const auto weight = (float) juce::jlimit (0.0, 1.0, u - i);
        level = values[(size_t) i] + (values[(size_t) i + 1] - values[(size_t) i]) * weight;
    }

    // Levels off the plot are clamped to its top or bottom edge, where they can still be hit.
    const auto y = juce::jlimit (0.0f, map.height, map.yOf (level));
    return std::abs (y - position.y) <= snapshotHitDistancePx;
}

bool AnnotationLayer::snapshotBarsHit (const AnnotationSnapshot& snapshot, juce::Point<float> position) const
{
    const int bands = snapshot.bandCount;

    if (bands <= 0 || snapshot.bandMagnitudes.empty() || ! snapshot.rtaLayerVisible)
        return false;

    const auto map = mapping();
    // A stored snapshot's arrays need not match its band count: bands without a value are skipped.
    const int bandsWithValues = std::min (bands, (int) snapshot.bandMagnitudes.size());
    // Drop ranges are used only when the array covers every band; otherwise each bar hits only
    // near its top.
    const bool hasDrMin = (int) snapshot.bandDrMin.size() >= bands;

    for (int i = 0; i < bandsWithValues; ++i)
    {
        const auto x1 = map.xOf (RtaBandLayout::lowEdgeHz (i, bands));
        const auto x2 = map.xOf (RtaBandLayout::highEdgeHz (i, bands));

        if (position.x < x1 || position.x > x2)
            continue;

        const auto yTop = juce::jlimit (0.0f, map.height, map.yOf (snapshot.bandMagnitudes[(size_t) i]));

        if (! hasDrMin || (size_t) i >= snapshot.bandDrMin.size())
        {
            if (std::abs (position.y - yTop) <= snapshotHitDistancePx)
                return true;

            continue;
        }

        const auto yBottom = juce::jlimit (0.0f, map.height, map.yOf (snapshot.bandDrMin[(size_t) i]));

        // With a drop range, the whole span from the top down to the drop minimum, widened by the
        // hit distance, counts as a hit.
        if (position.y >= yTop - snapshotHitDistancePx && position.y <= yBottom + snapshotHitDistancePx)
            return true;
    }

    return false;
}
