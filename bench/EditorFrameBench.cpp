#include "editor/QuelvistoEditor.h"
#include "engine/QuelvistoProcessor.h"
#include "support/RepaintRecorder.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// One editor frame as the display refresh makes it: a tick of the spectrum view that takes a new
// analyzer frame and of the annotation layer, then a paint of what they asked to repaint, as the
// window's peer would paint it (through the look and feel's software renderer, as on Linux),
// with the FFT trace and the bars shown, over an empty document and a busy one. The baselines are
// one fill of the same area and the empty document's frame. The analyzer threads do not run: the
// bench publishes their frames, outside the timed part, as the analyzers do in their own threads.
namespace
{
constexpr double sampleRateHz = 48000.0;

// A pink-ish spectrum with a tone, so the traces and bars have shape. Order 13 gives 16385 bins.
std::vector<float> spectrumLevels (int order, float wobbleDb)
{
    const auto bins = (size_t) (2 << order) + 1;
    const auto fftSize = 4 << order;
    std::vector<float> levels (bins);

    for (size_t k = 0; k < bins; ++k)
    {
        const auto hz = (double) k * sampleRateHz / fftSize;
        levels[k] = (float) (-30.0 - 10.0 * std::log10 (1.0 + hz / 100.0)) + wobbleDb * (float) std::sin ((double) k * 0.01);
    }

    levels[bins / 24] = -6.0f; // a 1 kHz tone
    return levels;
}

enum class Document
{
    empty,
    busy,             // 8 snapshots at every opacity step, 4 measurements, 4 strokes in 4 drawing modes
    busyStrokesHidden // the same with its 4 strokes hidden once the snapshots hold them: no live strokes
};

constexpr int busyMeasurementCount = 4;

struct EditorRig
{
    EditorRig (int order, int width, int height, Document document, int snapshotCount, int measurementCount = busyMeasurementCount)
        : fftSize (4 << order)
    {
        processor.mainAnalyzer.setSampleRate (sampleRateHz);
        processor.rightAnalyzer.setSampleRate (sampleRateHz);
        SpectrumAnalyzerTestAccess::setProducedOrder (processor.mainAnalyzer, order);
        SpectrumAnalyzerTestAccess::setProducedOrder (processor.rightAnalyzer, order);
        frames = { spectrumLevels (order, 1.0f), spectrumLevels (order, -1.0f) };

        // The FFT trace beside the bars, as the busiest display shows them.
        processor.displayMode.fftVisible = true;
        processor.displayMode.notifyListeners();

        editor = std::make_unique<QuelvistoEditor> (processor);
        editor->setSize (width, height);
        editor->getSpectrum().pauseUpdates(); // the bench ticks by hand
        recorder = &RepaintRecorder::installOn (*editor);

        for (int i = 0; i < 40; ++i)
            tick();

        if (document != Document::empty)
        {
            addBusyDocument (snapshotCount);
            addMeasurementsUpTo (measurementCount);
        }

        if (document == Document::busyStrokesHidden)
        {
            for (auto* stroke : processor.annotationModel.strokes)
                stroke->visible = false;

            processor.annotationModel.notifyListeners();
        }

        for (int i = 0; i < 5; ++i)
            tick();
    }

    // A display tick with a new analyzer frame, and the annotation layer's tick beside it.
    void tick()
    {
        publish();
        tickViews();
    }

    void publish()
    {
        const auto& levels = frames[(size_t) (count++ % 2)];
        SpectrumAnalyzerTestAccess::publishFrame (processor.mainAnalyzer, levels, fftSize);
        SpectrumAnalyzerTestAccess::publishFrame (processor.rightAnalyzer, levels, fftSize);
    }

    void tickViews()
    {
        editor->getSpectrum().timerCallback();
        editor->getLayer().timerCallback();
    }

    void addBusyDocument (int snapshotCount)
    {
        auto& model = processor.annotationModel;

        for (const auto hz : { 100.0f, 1000.0f, 5000.0f, 12000.0f })
        {
            auto* measurement = new FrequencyMeasurement();
            measurement->freq = hz;
            model.measurements.add (measurement);
        }

        for (int s = 0; s < 4; ++s)
        {
            auto* stroke = new FreehandStroke();

            for (int i = 0; i < 40; ++i)
                stroke->points.push_back ({ 60.0f * std::pow (200.0f, (float) i / 39.0f), -60.0f + 10.0f * (float) s + 5.0f * std::sin ((float) i * 0.4f) });

            stroke->caps.assign (stroke->points.size(), -40.0f);
            stroke->sourcePoints = stroke->points;
            stroke->sourceCaps = stroke->caps;
            stroke->drawingMode = s;
            stroke->completed = true;
            model.strokes.add (stroke);
        }

        model.notifyListeners();

        for (int i = 0; i < 20; ++i)
            tick();

        for (int step = 0; step < snapshotCount; ++step)
        {
            editor->takeSnapshot();
            model.snapshots.getLast()->opacity = step % 6;
            model.notifyListeners();

            for (int i = 0; i < 3; ++i)
                tick();
        }
    }

    // Measurements spread over the audible range after the busy document's four, each with its
    // own colour, so that the snapshots (taken before) are the same whatever the count.
    void addMeasurementsUpTo (int measurementCount)
    {
        auto& model = processor.annotationModel;
        const auto extra = measurementCount - model.measurements.size();

        if (extra <= 0)
            return;

        for (int i = 0; i < extra; ++i)
        {
            auto* measurement = model.measurements.add (new FrequencyMeasurement());
            measurement->freq = 20.0f * std::pow (1000.0f, ((float) i + 0.5f) / (float) extra);
            measurement->colour = AnnotationModel::paletteColour (i);
        }

        model.notifyListeners();

        for (int i = 0; i < 3; ++i)
            tick();
    }

    // What the peer paints after a tick: the region the views asked to repaint.
    void paintPending (juce::Image& image) { recorder->paintPending (image); }

    QuelvistoProcessor processor;
    const int fftSize;
    std::vector<std::vector<float>> frames;
    int count = 0;
    std::unique_ptr<QuelvistoEditor> editor;
    RepaintRecorder* recorder = nullptr; // owned by the editor
};

enum class FramePart
{
    tickAndRepaint,
    tickOnly,
    repaintOnly,
    tickDraggingMeasurement // a tick and repaint while the first measurement is dragged, as its bubble drags it
};

// Out of line so that a profiler can count the frames alone (callgrind's --toggle-collect).
[[gnu::noinline]] void frame (EditorRig& rig, juce::Image& image, FramePart part)
{
    if (part == FramePart::tickDraggingMeasurement)
    {
        auto& model = rig.processor.annotationModel;
        auto& measurement = *model.measurements.getFirst();
        measurement.freq = measurement.freq < 1000.0f ? measurement.freq * 1.05f : 100.0f;
        model.notifyListeners();
    }

    if (part != FramePart::repaintOnly)
        rig.tickViews();
    else
        rig.editor->getSpectrum().repaint();

    if (part != FramePart::tickOnly)
        rig.paintPending (image);
    else
        rig.recorder->forget();
}

// The window's image is ARGB, as the X11 peer's is wherever the server has shared memory with
// 32 bits a pixel (Xvfb and the usual desktop servers), and the peer clears what it repaints.
void editorFrame (benchmark::State& state,
                  int order,
                  int width,
                  int height,
                  Document document,
                  FramePart part = FramePart::tickAndRepaint,
                  int snapshotCount = 8,
                  int measurementCount = busyMeasurementCount)
{
    EditorRig rig (order, width, height, document, snapshotCount, measurementCount);
    juce::Image image (juce::Image::ARGB, width, height, true);
    rig.editor->repaint();
    rig.paintPending (image); // the first paint draws the still layers

    for (auto _ : state)
    {
        if (part != FramePart::repaintOnly)
        {
            // The analyzers publish their frames in their own threads: not the editor's work.
            state.PauseTiming();
            rig.publish();
            state.ResumeTiming();
        }

        frame (rig, image, part);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
}

// What the message thread spends when the editor opens over a document of many snapshots that show
// their bars alone: the editor made, laid out and painted whole once.
void editorOpen (benchmark::State& state, int snapshotCount)
{
    QuelvistoProcessor processor;
    auto& model = processor.annotationModel;
    const auto bandCount = processor.displayMode.bandCount;

    for (int i = 0; i < snapshotCount; ++i)
    {
        auto* snapshot = model.snapshots.add (new AnnotationSnapshot());
        snapshot->bandCount = bandCount;
        std::vector<float> tops, bottoms;

        for (int band = 0; band < bandCount; ++band)
        {
            const auto top = -30.0f - 0.6f * (float) band + 3.0f * std::sin ((float) (band + i) * 0.7f);
            tops.push_back (top);
            bottoms.push_back (top - 6.0f);
        }

        snapshot->bandMagnitudes = std::move (tops);
        snapshot->bandDrMin = std::move (bottoms);

        snapshot->fftLayerVisible = false;
        snapshot->opacity = i % 6;
        snapshot->colour = AnnotationModel::paletteColour (i);
    }

    for (auto _ : state)
    {
        QuelvistoEditor editor (processor);
        editor.getSpectrum().pauseUpdates();
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (editor.getWidth() / 2, editor.getHeight() / 2));
    }
}

void fillOfArea (benchmark::State& state, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    auto colour = juce::Colour (0xff0e1111);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (colour);
        colour = colour.withRotatedHue (0.01f);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
}

void BM_EditorFrame900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy); }
void BM_EditorFrame900x568Order16 (benchmark::State& state) { editorFrame (state, 16, 900, 568, Document::busy); }
void BM_EditorFrame1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068, Document::busy); }
void BM_EditorFrame1800x1068Order16 (benchmark::State& state) { editorFrame (state, 16, 1800, 1068, Document::busy); }
void BM_EmptyEditorFrame900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::empty); }
void BM_EmptyEditorFrame1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068, Document::empty); }
// How much of what the busy document adds is its strokes, which follow the band read-out live.
void BM_StrokesHiddenEditorFrame900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busyStrokesHidden); }
void BM_StrokesHiddenEditorFrame1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068, Document::busyStrokesHidden); }
// Which half dominates: the tick alone and the repaint alone.
void BM_DisplayTick900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::tickOnly); }
void BM_DisplayTick900x568Order16 (benchmark::State& state) { editorFrame (state, 16, 900, 568, Document::busy, FramePart::tickOnly); }
void BM_Repaint900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::repaintOnly); }
void BM_Repaint900x568Order16 (benchmark::State& state) { editorFrame (state, 16, 900, 568, Document::busy, FramePart::repaintOnly); }
void BM_Repaint1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068, Document::busy, FramePart::repaintOnly); }
void BM_Repaint1800x1068Order16 (benchmark::State& state) { editorFrame (state, 16, 1800, 1068, Document::busy, FramePart::repaintOnly); }
// How the busy frame grows with its snapshots: the measurements and strokes with 0 to 8 of them.
void BM_EditorFrame900x568BySnapshots (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::tickAndRepaint, (int) state.range (0)); }
// A measurement dragged over many snapshots: the snapshots stay as they were drawn.
void BM_EditorFrame900x568DraggingBySnapshots (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::tickDraggingMeasurement, (int) state.range (0)); }
// The busy frame over many measurements, at rest and while the first is dragged: main() sets the
// time per measurement at 10,000 against that at 100.
void BM_EditorFrame900x568ByMeasurements (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::tickAndRepaint, 8, (int) state.range (0)); }
void BM_EditorFrame900x568DraggingByMeasurements (benchmark::State& state) { editorFrame (state, 13, 900, 568, Document::busy, FramePart::tickDraggingMeasurement, 8, (int) state.range (0)); }
void BM_EditorOpen1000BandOnlySnapshots (benchmark::State& state) { editorOpen (state, 1000); }
void BM_Fill900x568 (benchmark::State& state) { fillOfArea (state, 900, 568); }
void BM_Fill1800x1068 (benchmark::State& state) { fillOfArea (state, 1800, 1068); }
} // namespace

BENCHMARK (BM_EditorFrame900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame1800x1068Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EmptyEditorFrame900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EmptyEditorFrame1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StrokesHiddenEditorFrame900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StrokesHiddenEditorFrame1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayTick900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayTick900x568Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint900x568Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint1800x1068Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568BySnapshots)->Arg (0)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568DraggingBySnapshots)->Arg (1)->Arg (10)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568ByMeasurements)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568DraggingByMeasurements)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpen1000BandOnlySnapshots)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Fill900x568)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Fill1800x1068)->Unit (benchmark::kMillisecond);
