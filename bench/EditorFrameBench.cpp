#include "editor/QuelvistoEditor.h"
#include "engine/QuelvistoProcessor.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// One editor frame as the display refresh makes it: a tick of the spectrum view that takes a new
// analyzer frame, then a repaint of the whole window (software renderer, as on Linux), with the
// bars shown, a few measurements and strokes and one snapshot. The baseline is one fill of the
// same area. The analyzer threads do not run: the bench publishes their frames itself.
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

struct EditorRig
{
    EditorRig (int order, int width, int height)
        : fftSize (4 << order)
    {
        processor.mainAnalyzer.setSampleRate (sampleRateHz);
        processor.rightAnalyzer.setSampleRate (sampleRateHz);
        SpectrumAnalyzerTestAccess::setProducedOrder (processor.mainAnalyzer, order);
        SpectrumAnalyzerTestAccess::setProducedOrder (processor.rightAnalyzer, order);
        frames = { spectrumLevels (order, 1.0f), spectrumLevels (order, -1.0f) };

        editor = std::make_unique<QuelvistoEditor> (processor);
        editor->setSize (width, height);
        editor->getSpectrum().pauseUpdates(); // the bench ticks by hand

        for (int i = 0; i < 40; ++i)
            tick();

        addAnnotations();
        editor->takeSnapshot();

        for (int i = 0; i < 5; ++i)
            tick();
    }

    void tick()
    {
        const auto& levels = frames[(size_t) (count++ % 2)];
        SpectrumAnalyzerTestAccess::publishFrame (processor.mainAnalyzer, levels, fftSize);
        SpectrumAnalyzerTestAccess::publishFrame (processor.rightAnalyzer, levels, fftSize);
        editor->getSpectrum().timerCallback();
    }

    void addAnnotations()
    {
        auto& model = processor.annotationModel;

        for (const auto hz : { 100.0f, 1000.0f, 5000.0f })
        {
            auto* measurement = new FrequencyMeasurement();
            measurement->freq = hz;
            model.measurements.add (measurement);
        }

        for (int s = 0; s < 2; ++s)
        {
            auto* stroke = new FreehandStroke();

            for (int i = 0; i < 40; ++i)
                stroke->points.push_back ({ 60.0f * std::pow (200.0f, (float) i / 39.0f), -50.0f + 10.0f * (float) s + 5.0f * std::sin ((float) i * 0.4f) });

            stroke->caps.assign (stroke->points.size(), -40.0f);
            stroke->sourcePoints = stroke->points;
            stroke->sourceCaps = stroke->caps;
            stroke->completed = true;
            model.strokes.add (stroke);
        }

        model.notifyListeners();
    }

    QuelvistoProcessor processor;
    const int fftSize;
    std::vector<std::vector<float>> frames;
    int count = 0;
    std::unique_ptr<QuelvistoEditor> editor;
};

enum class FramePart
{
    tickAndRepaint,
    tickOnly,
    repaintOnly
};

void editorFrame (benchmark::State& state, int order, int width, int height, FramePart part = FramePart::tickAndRepaint)
{
    EditorRig rig (order, width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        if (part != FramePart::repaintOnly)
            rig.tick();

        if (part != FramePart::tickOnly)
        {
            juce::Graphics g (image);
            rig.editor->paintEntireComponent (g, true);
        }

        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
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

void BM_EditorFrame900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568); }
void BM_EditorFrame900x568Order16 (benchmark::State& state) { editorFrame (state, 16, 900, 568); }
void BM_EditorFrame1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068); }
void BM_EditorFrame1800x1068Order16 (benchmark::State& state) { editorFrame (state, 16, 1800, 1068); }
// Which half dominates: the tick alone and the repaint alone.
void BM_DisplayTick900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, FramePart::tickOnly); }
void BM_DisplayTick900x568Order16 (benchmark::State& state) { editorFrame (state, 16, 900, 568, FramePart::tickOnly); }
void BM_Repaint900x568Order13 (benchmark::State& state) { editorFrame (state, 13, 900, 568, FramePart::repaintOnly); }
void BM_Repaint1800x1068Order13 (benchmark::State& state) { editorFrame (state, 13, 1800, 1068, FramePart::repaintOnly); }
void BM_Fill900x568 (benchmark::State& state) { fillOfArea (state, 900, 568); }
void BM_Fill1800x1068 (benchmark::State& state) { fillOfArea (state, 1800, 1068); }
} // namespace

BENCHMARK (BM_EditorFrame900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame900x568Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFrame1800x1068Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayTick900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayTick900x568Order16)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint900x568Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Repaint1800x1068Order13)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Fill900x568)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Fill1800x1068)->Unit (benchmark::kMillisecond);
