// The whole process's CPU time while the project's host plays 10 s of audio through the built
// bundle in real time, once with the plug-in's editor closed and once with it open at its default
// size in a real window: the editor's share of a host's CPU, as a ratio of the two runs. Needs an
// X display (run it through tests/window/with-xvfb.sh).

#include "HostedEditor.h"
#include "PluginHost.h"
#include "RealTimePlayer.h"
#include "TestSignals.h"
#include "support/MessageLoop.h"

#include <sys/resource.h>

#include <cstdio>

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr int playSeconds = 10;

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
};

// Plays the tone and then the sweep for playSeconds in real time while the message thread runs.
Run play (juce::AudioPluginInstance& instance)
{
    auto signal = TestSignals::logSweep (20.0, 20000.0, 0.5f, sampleRateHz, playSeconds * (int) sampleRateHz, 2);
    RealTimePlayer player (instance, std::move (signal), blockSize, sampleRateHz);

    const auto cpuStart = processCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    player.start();
    MessageLoop::runUntil ([&] { return player.getPlayedSamples() >= playSeconds * (juce::int64) sampleRateHz; }, (playSeconds + 5) * 1000);
    player.stop();
    return { processCpuSeconds() - cpuStart, (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0 };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: QuelvistoHostCpuBench path/to/Quelvisto.vst3\n");
        return 64;
    }

    if (! ScreenGrab::canConnect())
    {
        std::fprintf (stderr, "no X display: run it through tests/window/with-xvfb.sh\n");
        return 77;
    }

    ScreenGrab::prepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    PluginHost host;
    juce::String error;
    auto instance = host.instantiate (juce::File (juce::String (argv[1])), sampleRateHz, blockSize, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        return 3;
    }

    instance->prepareToPlay (sampleRateHz, blockSize);
    play (*instance); // warms up the analyzers, caches and allocator once

    const auto closed = play (*instance);
    Run open;
    {
        HostedEditor editor (*instance);

        if (! editor.isOpen())
        {
            std::fprintf (stderr, "the editor did not open\n");
            return 4;
        }

        open = play (*instance);
    }

    std::printf ("host process CPU over %d s of audio at 48 kHz, blocks of %d\n", playSeconds, blockSize);
    std::printf ("  editor closed       %6.2f s CPU in %5.2f s  (%5.1f %% of one core)\n", closed.cpuSeconds, closed.wallSeconds, 100.0 * closed.cpuSeconds / closed.wallSeconds);
    std::printf ("  editor open 900x568 %6.2f s CPU in %5.2f s  (%5.1f %% of one core)\n", open.cpuSeconds, open.wallSeconds, 100.0 * open.cpuSeconds / open.wallSeconds);
    std::printf ("  ratio open / closed %6.2f x\n", closed.cpuSeconds > 0.0 ? open.cpuSeconds / closed.cpuSeconds : 0.0);

    instance->releaseResources();
    return 0;
}
