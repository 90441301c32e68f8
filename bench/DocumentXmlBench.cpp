#include "DocumentXmlBench.h"
#include "document/AnnotationModel.h"
#include "engine/QuelvistoProcessor.h"
#include "support/FuzzInput.h"
#include "support/HostileStates.h"
#include "support/LargeDocuments.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

// The annotation document's XML form at the sizes a user reaches: every undo state and every save
// writes the whole document, and every undo, redo and project load reads it. Writing and reading
// must stay linear in the number of items and points, of every kind and whatever ids a document
// chose: main() sets the time per item at 100,000 against the time per item at 1,000. Beside
// them, what a host sees: the stored state of one long stroke drawn at point scale "16" and of many measurements,
// saved and loaded, and an edit after an undo over 25 snapshots loaded from a project.
namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int pointScaleSixteenRow = 8;
// A long stroke as the pencil draws one: at point scale "16" it displays 20,000 points, within
// what a stroke may hold.
constexpr int drawnStrokePoints = 1250;

FreehandStroke::Point pointAlong (int i, int count)
{
    const auto t = (float) i / (float) juce::jmax (count - 1, 1);
    return { 20.0f * std::pow (1000.0f, t), -60.0f + 30.0f * std::sin (t * 40.0f) };
}

void addMeasurements (AnnotationModel& model, int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto* m = model.measurements.add (new FrequencyMeasurement());
        m->freq = pointAlong (i, count).x;
        m->note = "m";
        m->timeline = i * 0.25;
    }
}

// A stroke of pointCount drawn points on the given row of the point-scale table, each point with
// the band level under it as its cap, its display curve rebuilt from them as the editor does.
void addStroke (AnnotationModel& model, int pointCount, int pointScaleRow)
{
    auto* stroke = model.strokes.add (new FreehandStroke());

    for (int i = 0; i < pointCount; ++i)
    {
        const auto p = pointAlong (i, pointCount);
        stroke->sourcePoints.push_back (p);
        stroke->sourceCaps.push_back (p.y + 6.0f);
    }

    stroke->pointScale = pointScaleRow;
    stroke->rebuildCurve (31);
}

//==============================================================================
// Random ids, or ids that share one juce::Uuid::hash, as a hand-made document's can.
std::vector<juce::Uuid> bandIds (int count, bool sharingOneHash)
{
    return sharingOneHash ? LargeDocuments::idsSharingOneHash (count) : std::vector<juce::Uuid> ((size_t) count);
}

// Bands with the given ids, each with a modification of it when asked.
void addBands (AnnotationModel& model, const std::vector<juce::Uuid>& ids, bool withModifications)
{
    for (const auto& id : ids)
    {
        model.bands.add (new AnnotationBand())->id = id;

        if (withModifications)
            model.modifications.add (new BandModification())->bandId = id;
    }
}

// One snapshot of one FFT order's spectrum with count meters.
void addSnapshotMeasurements (AnnotationModel& model, int count)
{
    auto* snapshot = model.snapshots.add (new AnnotationSnapshot());
    snapshot->fftMagnitudes = std::vector<float> (4097, -60.0f);

    for (int i = 0; i < count; ++i)
    {
        SnapshotMeasurement m;
        m.freq = pointAlong (i, count).x;
        m.level = -30.0f;
        snapshot->measurements.push_back (m);
    }
}

// In the order of DocumentXmlBench::kindNames.
enum class Kind
{
    measurements,
    bands,
    bandsSharingOneHash,
    modifications,
    strokePointsAtScale1,
    strokePointsAtScale16,
    snapshotMeasurements,
};

static_assert ((size_t) Kind::snapshotMeasurements + 1 == DocumentXmlBench::kindNames.size());

// count drawn points in strokes as long as a drawn one at the most, so that neither row meets
// the bound of what a stroke holds, which would make the later points cost less.
void addStrokes (AnnotationModel& model, int count, int pointScaleRow)
{
    for (int added = 0; added < count; added += drawnStrokePoints)
        addStroke (model, juce::jmin (drawnStrokePoints, count - added), pointScaleRow);
}

void fill (AnnotationModel& model, Kind kind, int count)
{
    switch (kind)
    {
        case Kind::measurements:
            addMeasurements (model, count);
            break;
        case Kind::bands:
            addBands (model, bandIds (count, false), false);
            break;
        case Kind::bandsSharingOneHash:
            addBands (model, bandIds (count, true), true);
            break;
        case Kind::modifications:
            addBands (model, bandIds (count, false), true);
            break;
        case Kind::strokePointsAtScale1:
            addStrokes (model, count, StrokeGeometry::defaultPointScaleRow);
            break;
        case Kind::strokePointsAtScale16:
            addStrokes (model, count, pointScaleSixteenRow);
            break;
        case Kind::snapshotMeasurements:
            addSnapshotMeasurements (model, count);
            break;
    }
}

void writeDocument (benchmark::State& state, Kind kind)
{
    AnnotationModel model;
    fill (model, kind, (int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (model.writeToXml());

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

void readDocument (benchmark::State& state, Kind kind)
{
    AnnotationModel written;
    fill (written, kind, (int) state.range (0));
    const auto xml = written.writeToXml();
    AnnotationModel model;

    for (auto _ : state)
        model.readFromXml (*xml);

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

const bool documentBenchesRegistered = [] {
    for (size_t i = 0; i < DocumentXmlBench::kindNames.size(); ++i)
    {
        const auto kind = static_cast<Kind> (i);
        const std::string name (DocumentXmlBench::kindNames[i]);
        const auto withSizes = [] (benchmark::internal::Benchmark* bench) {
            bench->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
        };

        withSizes (benchmark::RegisterBenchmark (("BM_Write" + name).c_str(),
                                                 [kind] (benchmark::State& state) { writeDocument (state, kind); }));
        withSizes (benchmark::RegisterBenchmark (("BM_Read" + name).c_str(),
                                                 [kind] (benchmark::State& state) { readDocument (state, kind); }));
    }

    return true;
}();

//==============================================================================
// The host's save and load of a whole state, with its size.

void saveState (benchmark::State& state, QuelvistoProcessor& processor)
{
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        block.reset();
        processor.getStateInformation (block);
    }

    state.counters["stateKB"] = (double) block.getSize() / 1024.0;
}

void loadState (benchmark::State& state, QuelvistoProcessor& saved)
{
    juce::MemoryBlock block;
    saved.getStateInformation (block);
    QuelvistoProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    state.counters["stateKB"] = (double) block.getSize() / 1024.0;
}

// The argument is the stroke's row of the point-scale table: 4 keeps the drawn points as they are,
// 8 ("16") displays sixteen times as many, and the state holds both.
void BM_SaveStateDrawnStroke (benchmark::State& state)
{
    QuelvistoProcessor processor;
    addStroke (processor.annotationModel, drawnStrokePoints, (int) state.range (0));
    saveState (state, processor);
}

void BM_LoadStateDrawnStroke (benchmark::State& state)
{
    QuelvistoProcessor processor;
    addStroke (processor.annotationModel, drawnStrokePoints, (int) state.range (0));
    loadState (state, processor);
}

void BM_SaveStateMeasurements (benchmark::State& state)
{
    QuelvistoProcessor processor;
    addMeasurements (processor.annotationModel, (int) state.range (0));
    saveState (state, processor);
}

void BM_LoadStateMeasurements (benchmark::State& state)
{
    QuelvistoProcessor processor;
    addMeasurements (processor.annotationModel, (int) state.range (0));
    loadState (state, processor);
}

BENCHMARK (BM_SaveStateDrawnStroke)->Arg (StrokeGeometry::defaultPointScaleRow)->Arg (pointScaleSixteenRow)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadStateDrawnStroke)->Arg (StrokeGeometry::defaultPointScaleRow)->Arg (pointScaleSixteenRow)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaveStateMeasurements)->Arg (20000)->Arg (50000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadStateMeasurements)->Arg (20000)->Arg (50000)->Unit (benchmark::kMillisecond);

//==============================================================================
// States a host may hand back that would crash or hang a parser that trusted them (nesting behind
// a comment that holds a quote; an entity the parser expands for ever; an entity that ends inside
// a character reference), each loaded against a plain state of the same length, whose elements
// stand side by side: refusing one costs no more than reading the other.
constexpr int hostileStateCount = 3;

juce::String hostileStateText (int which)
{
    if (which == 0)
    {
        juce::String text ("<Annotations<!--\"-->>");
        for (int i = 0; i < 30000; ++i)
            text << "<a>";
        for (int i = 0; i < 30000; ++i)
            text << "</a>";
        return text << "</Annotations>";
    }

    if (which == 1)
        return HostileStates::endlessEntity;

    return HostileStates::entityOpeningACutElement;
}

juce::String plainStateTextOfLength (int length)
{
    juce::String text ("<Annotations>");
    while (text.length() + 4 + 14 <= length)
        text << "<a/>";
    return text << "</Annotations>";
}

// The framework's binary XML block around a text, as a host hands it back.
juce::MemoryBlock xmlBlock (const juce::String& text)
{
    return FuzzInput::toStateBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void loadBlock (benchmark::State& state, const juce::MemoryBlock& block)
{
    QuelvistoProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
}

void BM_LoadHostileState (benchmark::State& state)
{
    loadBlock (state, xmlBlock (hostileStateText ((int) state.range (0))));
}

void BM_LoadPlainStateOfHostileLength (benchmark::State& state)
{
    loadBlock (state, xmlBlock (plainStateTextOfLength (hostileStateText ((int) state.range (0)).length())));
}

BENCHMARK (BM_LoadHostileState)->DenseRange (0, hostileStateCount - 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LoadPlainStateOfHostileLength)->DenseRange (0, hostileStateCount - 1)->Unit (benchmark::kMicrosecond);

//==============================================================================
// 25 snapshots of one FFT order with 93 bands, loaded from a project; then rounds of a
// measurement click (an undo state, then the new measurement) and an undo, as a user makes them.
// The time is the edit after the undo; heapGrowthMB is what the 25 rounds left allocated.
constexpr int snapshotCount = 25;
constexpr int roundCount = 25;

size_t heapBytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_EditAfterUndoOverSnapshots (benchmark::State& state)
{
    const auto bins = (int) state.range (0);
    constexpr int bandCount = 93;
    QuelvistoProcessor processor;
    {
        QuelvistoProcessor saved;

        for (int i = 0; i < snapshotCount; ++i)
        {
            SnapshotCapture capture;

            for (int k = 0; k < bins; ++k)
                capture.fftMagnitudes.push_back (-40.0f - (float) ((k * 7 + i) % 50));

            capture.bandMagnitudes.assign ((size_t) bandCount, -30.0f - (float) i);
            capture.bandDrMin.assign ((size_t) bandCount, -50.0f - (float) i);
            capture.bandCount = bandCount;
            capture.sampleRate = sampleRateHz;
            capture.fftSize = (bins - 1) * 2;
            saved.annotationModel.addSnapshot (std::move (capture));
        }

        juce::MemoryBlock block;
        saved.getStateInformation (block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    auto& model = processor.annotationModel;
    const auto click = [&model] {
        model.pushUndoState();
        model.measurements.add (new FrequencyMeasurement());
        model.notifyListeners();
    };

    click();
    model.undo();
    const auto heapBefore = heapBytesInUse();
    int rounds = 0;

    for (auto _ : state)
    {
        click();

        state.PauseTiming();
        model.undo();

        if (++rounds == roundCount)
            state.counters["heapGrowthMB"] = ((double) heapBytesInUse() - (double) heapBefore) / (1024.0 * 1024.0);

        state.ResumeTiming();
    }
}

// The bins of orders 14, 15 and 16: (2 << order) + 1.
BENCHMARK (BM_EditAfterUndoOverSnapshots)->Arg (32769)->Arg (65537)->Arg (131073)->Iterations (roundCount)->Unit (benchmark::kMillisecond);

//==============================================================================
// Measure clicks over a document of one stroke drawn at point scale "16", as a user makes them:
// each an undo state, then the new measurement. The argument is the stroke's drawn points: 1250
// (20,000 displayed), against 16 (256), where the clicks cost what they cost over any small
// document. The time is that of the 40 clicks; bytesPerUndoState is what each left allocated.
constexpr int clickCount = 40;

void BM_MeasureClicksOverStroke (benchmark::State& state)
{
    double bytesPerClick = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<AnnotationModel>();
        addStroke (*model, (int) state.range (0), pointScaleSixteenRow);
        const auto heapBefore = heapBytesInUse();
        state.ResumeTiming();

        for (int i = 0; i < clickCount; ++i)
        {
            model->pushUndoState();
            model->measurements.add (new FrequencyMeasurement())->freq = pointAlong (i, clickCount).x;
            model->notifyListeners();
        }

        state.PauseTiming();
        bytesPerClick = ((double) heapBytesInUse() - (double) heapBefore) / clickCount;
        model.reset();
        state.ResumeTiming();
    }

    state.counters["bytesPerUndoState"] = bytesPerClick;
}

BENCHMARK (BM_MeasureClicksOverStroke)->Arg (16)->Arg (drawnStrokePoints)->Unit (benchmark::kMillisecond);
} // namespace
