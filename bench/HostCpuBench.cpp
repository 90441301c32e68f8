// The whole process's CPU while the project's host plays stereo pink noise in real time through
// the built bundle, as a user meets it with the editor in a real window:
//   - Quelvisto with its editor closed, and open at 900 x 568 and at 1800 x 1068 on an empty
//     document;
//   - the same with a busy document (8 snapshots at six opacities, 4 measurements, 4 strokes, the
//     FFT trace and the bars shown), which reaches the plug-in as a host restores a project:
//     through IComponent::setState, from the state that QuelvistoBusyStateWriter wrote at build
//     time through the plug-in's own editor;
//   - the floor of any software display of 30 frames a second: an empty plug-in whose editor of
//     the same size repaints one still image of the plot's size 30 times a second;
//   - the busy document with 100 snapshots at 900 x 568 while a measurement's bubble is dragged
//     to and fro through the X server's pointer (XTest), as a user drags it: the snapshots stay
//     as they were drawn, so the display keeps its 30 frames a second.
// Each phase settles for 2 s and is then measured for 10 s. At each size the busy document and
// its floor take turns for three rounds, and the ratio is the median of the rounds' ratios: on a
// shared machine the load from elsewhere moves a 10 s figure by half, but rarely both of a pair.
// Besides the CPU it counts the frames that reach the X server (DisplayFrameCounter). Needs an X
// display with the RECORD extension (run it through tests/window/with-xvfb.sh).
//
//     QuelvistoHostCpuBench [path/to/Quelvisto.vst3]

#include "DisplayFrameCounter.h"
#include "HostedEditor.h"
#include "MemoryIBStream.h"
#include "PluginHost.h"
#include "RealTimePlayer.h"
#include "TestSignals.h"
#include "display/MeasurementBubbleLayer.h"
#include "editor/EditorLayout.h"
#include "support/MessageLoop.h"
#include "window/XServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr int settleSeconds = 2;
constexpr int playSeconds = 10;
constexpr int framesPerSecondWanted = 30;
constexpr double floorRatioGoal = 2.0;
constexpr int floorRounds = 3;

struct EditorSize
{
    int width, height;

    // Quelvisto's plot at that size, with no side panel open.
    double plotPixels() const
    {
        EditorLayout::Inputs inputs;
        inputs.widthPx = width;
        inputs.heightPx = height;
        const auto plot = EditorLayout::compute (inputs).plot;
        return (double) plot.getWidth() * plot.getHeight();
    }
};

constexpr EditorSize defaultSize{ 900, 568 };
constexpr EditorSize largestSize{ 1800, 1068 };

double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

struct Run
{
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    DisplayFrameCounter::Count shown;
    int pointerMoves = 0;

    double cpuMsPerSecond() const { return wallSeconds > 0.0 ? 1000.0 * cpuSeconds / wallSeconds : 0.0; }
    double framesPerSecond() const { return wallSeconds > 0.0 ? (double) shown.frames / wallSeconds : 0.0; }
};

// A measurement's bubble pressed and dragged to and fro along the frequency axis, 60 pointer moves
// a second, a sweep of 240 px each second; released and the pointer put back out of the way when
// done.
class BubbleDrag
{
public:
    BubbleDrag (EditorSize size, juce::Point<int> editorOnScreen, float measurementHz)
    {
        EditorLayout::Inputs inputs;
        inputs.widthPx = size.width;
        inputs.heightPx = size.height;
        const auto bubbles = EditorLayout::compute (inputs).bubbles;
        const auto margin = MeasurementBubbleLayer::sideMarginPx;
        const auto along = std::log (measurementHz / ViewportRange::fullMinFreqHz) / std::log (ViewportRange::fullMaxFreqHz / ViewportRange::fullMinFreqHz);
        centre = editorOnScreen + bubbles.getPosition() + juce::Point<int> (juce::roundToInt (margin + along * ((float) bubbles.getWidth() - 2.0f * margin)), bubbles.getHeight() / 2);
    }

    ~BubbleDrag()
    {
        if (moves > 0)
            XServer::releaseButton (1);

        XServer::movePointer (5, 5);
    }

    void step()
    {
        const auto nowMs = juce::Time::getMillisecondCounterHiRes();

        if (nowMs - lastMoveMs < moveIntervalMs)
            return;

        lastMoveMs = nowMs;

        if (moves++ == 0)
        {
            XServer::movePointer (centre.x, centre.y);
            XServer::pressButton (1);
            return;
        }

        const auto phase = (moves % movesPerSweep) / (double) movesPerSweep; // 0 .. 1
        const auto offset = (phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0) * sweepHalfWidthPx;
        XServer::movePointer (centre.x + (int) offset, centre.y);
    }

    int getMoves() const noexcept { return moves; }

private:
    static constexpr double moveIntervalMs = 1000.0 / 60.0;
    static constexpr int movesPerSweep = 60;
    static constexpr double sweepHalfWidthPx = 60.0;

    juce::Point<int> centre;
    double lastMoveMs = 0.0;
    int moves = 0;
};

juce::AudioBuffer<float> noise()
{
    return TestSignals::pinkNoise (1234, playSeconds * (int) sampleRateHz, 2);
}

// Plays the noise in real time while the message thread runs: settleSeconds, then playSeconds
// measured. With an editor size, the editor is open at that size from the start; with a
// measurement to drag, its bubble is dragged throughout, once the editor settled for a second.
Run play (juce::AudioPluginInstance& instance, const DisplayFrameCounter& counter, std::optional<EditorSize> size = std::nullopt, std::optional<float> draggedHz = std::nullopt)
{
    std::optional<HostedEditor> editor;

    if (size.has_value())
    {
        editor.emplace (instance);

        if (! editor->isOpen())
        {
            std::fprintf (stderr, "the editor of %s did not open\n", instance.getName().toRawUTF8());
            std::exit (4);
        }

        if (size->width != editor->getEditor().getWidth() || size->height != editor->getEditor().getHeight())
            editor->setSize (size->width, size->height);
    }

    RealTimePlayer player (instance, noise(), blockSize, sampleRateHz);
    const auto playedSeconds = [&] { return (double) player.getPlayedSamples() / sampleRateHz; };
    std::optional<BubbleDrag> drag;
    const auto dragging = [&] {
        if (drag.has_value())
            drag->step();
        else if (draggedHz.has_value() && size.has_value() && playedSeconds() >= 1.0)
            drag.emplace (*size, editor->getScreenBounds().getPosition(), *draggedHz);
    };
    player.start();
    MessageLoop::runUntil ([&] { dragging(); return playedSeconds() >= settleSeconds; }, (settleSeconds + 5) * 1000);

    const auto cpuStart = processCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto shownStart = counter.count();
    MessageLoop::runUntil ([&] { dragging(); return playedSeconds() >= settleSeconds + playSeconds; }, (playSeconds + 5) * 1000);

    Run run;
    run.cpuSeconds = processCpuSeconds() - cpuStart;
    run.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    const auto shownEnd = counter.count();
    run.shown = { shownEnd.frames - shownStart.frames, shownEnd.pixels - shownStart.pixels };
    run.pointerMoves = drag.has_value() ? drag->getMoves() : 0;
    drag.reset();
    player.stop();

    if (editor.has_value() && (editor->getEditor().getWidth() != size->width || editor->getEditor().getHeight() != size->height))
    {
        std::fprintf (stderr, "the editor of %s took %d x %d instead of %d x %d\n", instance.getName().toRawUTF8(), editor->getEditor().getWidth(), editor->getEditor().getHeight(), size->width, size->height);
        std::exit (4);
    }

    return run;
}

std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, const juce::File& bundle)
{
    juce::String error;
    auto instance = host.instantiate (bundle, sampleRateHz, blockSize, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", bundle.getFullPathName().toRawUTF8(), error.toRawUTF8());
        std::exit (3);
    }

    return instance;
}

// The stored state as a host hands it back when it opens a project.
void restoreState (juce::AudioPluginInstance& instance, const juce::File& stateFile)
{
    juce::MemoryBlock state;
    auto* component = PluginHost::componentOf (instance);

    if (! stateFile.loadFileAsData (state) || component == nullptr)
    {
        std::fprintf (stderr, "cannot restore %s\n", stateFile.getFullPathName().toRawUTF8());
        std::exit (3);
    }

    MemoryIBStream stream (state);

    if (component->setState (&stream) != Steinberg::kResultOk)
    {
        std::fprintf (stderr, "the plug-in refused %s\n", stateFile.getFullPathName().toRawUTF8());
        std::exit (3);
    }
}

void printRun (const char* label, const Run& run, std::optional<EditorSize> size = std::nullopt)
{
    std::printf ("  %-38s %7.1f ms/s  (%5.2f s CPU in %5.2f s)", label, run.cpuMsPerSecond(), run.cpuSeconds, run.wallSeconds);

    if (size.has_value())
    {
        std::printf ("  %5.1f frames/s, %4.2f plots drawn a frame",
                     run.framesPerSecond(),
                     run.shown.frames > 0 ? (double) run.shown.pixels / (double) run.shown.frames / size->plotPixels() : 0.0);
    }

    std::printf ("\n");
}

// The busy document and the floor at one size, measured in turns.
struct AgainstFloor
{
    EditorSize size;
    std::vector<Run> busy, still;

    double medianRatio() const
    {
        std::vector<double> ratios;

        for (size_t i = 0; i < busy.size() && i < still.size(); ++i)
            ratios.push_back (still[i].cpuMsPerSecond() > 0.0 ? busy[i].cpuMsPerSecond() / still[i].cpuMsPerSecond() : 0.0);

        std::sort (ratios.begin(), ratios.end());
        return ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    }

    double slowestFramesPerSecond() const
    {
        auto slowest = busy.empty() ? 0.0 : busy.front().framesPerSecond();

        for (const auto& run : busy)
            slowest = std::min (slowest, run.framesPerSecond());

        return slowest;
    }
};

void printRounds (const AgainstFloor& measured)
{
    std::printf ("At %d x %d, in turns:\n", measured.size.width, measured.size.height);

    for (size_t i = 0; i < measured.busy.size(); ++i)
    {
        const auto label = [i] (const char* what) { return juce::String (what) + ", round " + juce::String ((int) i + 1); };
        printRun (label ("busy Quelvisto").toRawUTF8(), measured.busy[i], measured.size);
        printRun (label ("still floor").toRawUTF8(), measured.still[i], measured.size);
    }
}

void printAgainstFloor (const AgainstFloor& measured)
{
    const auto ratio = measured.medianRatio();
    const auto framesPerSecond = measured.slowestFramesPerSecond();
    std::printf ("  %d x %d: busy Quelvisto / still floor %5.2f x, median of %d rounds (goal at most %.1f: %s); display at least %5.1f frames/s (goal %d: %s)\n",
                 measured.size.width,
                 measured.size.height,
                 ratio,
                 (int) measured.busy.size(),
                 floorRatioGoal,
                 ratio <= floorRatioGoal ? "met" : "not met",
                 framesPerSecond,
                 framesPerSecondWanted,
                 framesPerSecond >= framesPerSecondWanted - 1.0 ? "kept" : "not kept");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        std::fprintf (stderr, "usage: QuelvistoHostCpuBench [path/to/Quelvisto.vst3]\n");
        return 64;
    }

    if (! ScreenGrab::canConnect())
    {
        std::fprintf (stderr, "no X display: run it through tests/window/with-xvfb.sh\n");
        return 77;
    }

    XServer::prepare(); // the pointer's own connection; then the quiet error handler
    ScreenGrab::prepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    const DisplayFrameCounter counter;

    if (! counter.isCounting())
        std::fprintf (stderr, "the display offers no RECORD or MIT-SHM extension: no frames are counted\n");

    const auto quelvistoBundle = argc == 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) : juce::File (QUELVISTO_BUNDLE_DIR);
    const auto stillBundle = juce::File (QUELVISTO_STILL_DISPLAY_BUNDLE_DIR);
    const auto busyState = juce::File (QUELVISTO_BUSY_STATE_FILE);
    const auto manySnapshotsState = juce::File (QUELVISTO_MANY_SNAPSHOTS_STATE_FILE);

    // The pointer rests outside every editor (which opens at 40, 40), so that no view under it
    // repaints for its hover: what is measured is the display alone.
    juce::Desktop::setMousePosition ({ 5, 5 });

    PluginHost host;
    auto quelvisto = load (host, quelvistoBundle);
    auto still = load (host, stillBundle);

    // One instance plays at a time; the other's threads are stopped meanwhile.
    const auto playOn = [&] (juce::AudioPluginInstance& instance, std::optional<EditorSize> size, std::optional<float> draggedHz = std::nullopt) {
        instance.prepareToPlay (sampleRateHz, blockSize);
        const auto run = play (instance, counter, size, draggedHz);
        instance.releaseResources();
        return run;
    };

    std::printf ("host process CPU, ms of CPU per second, over %d s of stereo pink noise at 48 kHz in blocks of %d (after %d s to settle)\n",
                 playSeconds,
                 blockSize,
                 settleSeconds);
    std::printf ("measuring %s\n", quelvistoBundle.getFullPathName().toRawUTF8());

    playOn (*quelvisto, std::nullopt); // warms up the analyzers, caches and allocator once
    const auto closed = playOn (*quelvisto, std::nullopt);
    const auto empty900 = playOn (*quelvisto, defaultSize);
    const auto empty1800 = playOn (*quelvisto, largestSize);

    restoreState (*quelvisto, busyState);
    const auto inTurns = [&] (const EditorSize& size) {
        AgainstFloor measured{ size, {}, {} };

        for (int round = 0; round < floorRounds; ++round)
        {
            measured.busy.push_back (playOn (*quelvisto, size));
            measured.still.push_back (playOn (*still, size));
        }

        return measured;
    };
    const auto against900 = inTurns (defaultSize);
    const auto against1800 = inTurns (largestSize);

    // The busy document's second measurement, at 440 Hz, dragged over 100 snapshots.
    restoreState (*quelvisto, manySnapshotsState);
    const auto dragged = playOn (*quelvisto, defaultSize, 440.0f);

    std::printf ("\nQuelvisto, empty document:\n");
    printRun ("editor closed", closed);
    printRun ("editor open 900 x 568", empty900, defaultSize);
    printRun ("editor open 1800 x 1068", empty1800, largestSize);
    std::printf ("Quelvisto, busy document (8 snapshots, 4 measurements, 4 strokes, FFT and bars), against the floor:\n"
                 "an empty plug-in repainting one still image of the plot's size 30 times a second.\n");
    printRounds (against900);
    printRounds (against1800);

    std::printf ("Quelvisto, busy document with 100 snapshots, a measurement dragged (%d pointer moves):\n", dragged.pointerMoves);
    printRun ("editor open 900 x 568", dragged, defaultSize);

    std::printf ("\nRatios measured in this run (whole host process):\n");
    std::printf ("  editor open 900 x 568 / closed, empty document %5.2f x\n", closed.cpuMsPerSecond() > 0.0 ? empty900.cpuMsPerSecond() / closed.cpuMsPerSecond() : 0.0);
    printAgainstFloor (against900);
    printAgainstFloor (against1800);
    std::printf ("  900 x 568, 100 snapshots, a measurement dragged: display at %5.1f frames/s (goal %d: %s)\n",
                 dragged.framesPerSecond(),
                 framesPerSecondWanted,
                 dragged.framesPerSecond() >= framesPerSecondWanted - 1.0 ? "kept" : "not kept");
    std::printf ("(frames/s: frames that reached the X server; plots drawn a frame: the pixels blitted in a frame over the plot's area)\n");
    return 0;
}
