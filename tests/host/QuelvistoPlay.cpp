// quelvisto-play: loads an installed Quelvisto bundle as a host does, plays a 1 kHz tone and a
// 20 Hz to 20 kHz logarithmic sweep through it, checks that every output sample equals its input
// sample bit for bit, and reports what the plug-in's analyzers publish, read through the
// plug-in's analyzer probe across the VST3 boundary. With --screenshot it also opens the
// plug-in's editor in a real window while the signals play on an audio thread, and writes what
// the X server shows of that window, late in the tone, to a PNG file.
//
// Exit status: 0 when the audio passed unchanged and the analyzers published frames; 1 when an
// output sample differed; 2 when no frame was published or the probe is missing; 3 when the
// bundle could not be loaded; 4 when the editor could not be shown or its screenshot written;
// 64 for a bad command line.

#include "Playback.h"
#include "PluginHost.h"
#include "ProbeAccess.h"
#include "TestSignals.h"

#if QUELVISTO_HOST_SHOWS_EDITOR
#include "HostedEditor.h"
#include "support/MessageLoop.h"
#endif

#include <atomic>
#include <iostream>
#include <limits>
#include <thread>

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr int channelCount = 2;
constexpr double toneHz = 1000.0;
constexpr float toneAmplitude = 0.5f; // -6 dBFS
constexpr double sweepStartHz = 20.0;
constexpr double sweepEndHz = 20000.0;
constexpr float sweepAmplitude = 0.5f;
constexpr double reportIntervalSeconds = 0.5;
constexpr int settleTimeoutMs = 3000;
constexpr double screenshotAtToneFraction = 0.8; // late in the tone, when the display has settled on it

struct Options
{
    juce::File bundle = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Quelvisto.vst3");
    double toneSeconds = 3.0;
    double sweepSeconds = 10.0;
    double speed = 4.0;    // multiples of real time; 0 plays as fast as possible
    juce::File screenshot; // none: no editor
};

void printUsage()
{
    std::cout << "usage: quelvisto-play [bundle.vst3] [--tone-seconds S] [--sweep-seconds S] [--speed X] [--screenshot FILE.png]\n"
                 "  bundle defaults to ~/.vst3/Quelvisto.vst3; speed is a multiple of real time\n"
                 "  (default 4, 0 = as fast as possible: the analyzers may then drop samples);\n"
                 "  --screenshot opens the editor in a window on $DISPLAY and writes what the screen\n"
                 "  shows of it to FILE.png\n";
}

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto takeNumber = [&] (double& target) {
            if (i + 1 >= args.size())
                return false;

            target = args[++i].getDoubleValue();
            return target >= 0.0;
        };

        if (arg == "--help" || arg == "-h")
            return false;

        if (arg == "--tone-seconds" || arg == "--sweep-seconds" || arg == "--speed")
        {
            auto& target = arg == "--speed" ? options.speed : (arg == "--tone-seconds" ? options.toneSeconds : options.sweepSeconds);

            if (! takeNumber (target))
                return false;
        }
        else if (arg == "--screenshot")
        {
            if (i + 1 >= args.size())
                return false;

            options.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        }
        else if (arg.startsWith ("-"))
        {
            return false;
        }
        else
        {
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        }
    }

    return true;
}

void printDescription (const juce::PluginDescription& description, juce::AudioPluginInstance& instance)
{
    std::cout << "plug-in       " << description.name << " " << description.version << " by " << description.manufacturerName << "\n"
              << "format        " << description.pluginFormatName << ", category " << description.category << "\n"
              << "file          " << description.fileOrIdentifier << "\n"
              << "buses         " << instance.getBus (true, 0)->getName() << " " << instance.getBus (true, 0)->getCurrentLayout().getDescription()
              << ", " << instance.getBus (false, 0)->getName() << " " << instance.getBus (false, 0)->getCurrentLayout().getDescription() << "\n"
              << "latency       " << instance.getLatencySamples() << " samples, tail " << instance.getTailLengthSeconds() << " s\n"
              << "parameters    " << instance.getParameters().size() << " listed by the host, of which:\n";

    for (auto* parameter : instance.getParameters())
    {
        if (! parameter->isAutomatable())
            continue;

        std::cout << "  " << parameter->getName (64).paddedRight (' ', 18) << " = " << parameter->getCurrentValueAsText()
                  << " (" << parameter->getNumSteps() << " steps)\n";
    }
}

juce::String describePeak (IAnalyzerProbe& probe, int analyzerIndex)
{
    double frequencyHz = 0.0, levelDb = 0.0;

    if (probe.getPeak (analyzerIndex, &frequencyHz, &levelDb) != Steinberg::kResultOk)
        return "no frame";

    return juce::String (frequencyHz, 1) + " Hz at " + juce::String (levelDb, 2) + " dB";
}

// Both analyzers' peaks. Only the message thread may read them, and while the editor is open its
// display reads the frames instead, so a phase played on an audio thread beside the open editor
// reports none.
juce::String describePeaks (IAnalyzerProbe& probe, bool readable)
{
    if (! readable)
        return "in the editor";

    return "L " + describePeak (probe, 0) + ", R " + describePeak (probe, 1);
}

void waitForAnalyzers (IAnalyzerProbe& probe)
{
    // The analyzers run on their own threads; a frame count that holds still means they caught up.
    auto last = std::make_pair (probe.getFrameCount (0), probe.getFrameCount (1));
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) settleTimeoutMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep (100);
        const auto now = std::make_pair (probe.getFrameCount (0), probe.getFrameCount (1));

        if (now == last)
            return;

        last = now;
    }
}

// Plays one signal, paced to the chosen speed, with a line of analyzer read-outs every half
// second of audio. signalFrequencyAt says what the signal holds at a played sample.
bool playPhase (const char* title,
                const juce::AudioBuffer<float>& input,
                juce::AudioPluginInstance& instance,
                IAnalyzerProbe& probe,
                double speed,
                const std::function<double (int playedSamples)>& signalFrequencyAt,
                bool peaksReadable,
                const std::function<void (int playedSamples)>& afterEachBlock = {})
{
    std::cout << "\n"
              << title << ": " << juce::String (input.getNumSamples() / sampleRateHz, 1) << " s, "
              << blockSize << "-sample blocks; each frame spans the last 8192 samples, so its peak trails a moving tone\n";

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto reportEvery = juce::roundToInt (reportIntervalSeconds * sampleRateHz);
    auto nextReport = reportEvery;

    const auto output = Playback::playThrough (instance, input, blockSize, [&] (int played) {
        if (afterEachBlock)
            afterEachBlock (played);

        if (speed > 0.0)
        {
            const auto dueMs = startMs + 1000.0 * played / (sampleRateHz * speed);
            const auto waitMs = dueMs - juce::Time::getMillisecondCounterHiRes();

            if (waitMs > 1.0)
                juce::Thread::sleep ((int) waitMs);
        }

        if (played >= nextReport)
        {
            nextReport += reportEvery;
            std::cout << "  " << juce::String (played / sampleRateHz, 2).paddedLeft (' ', 6) << " s  signal "
                      << juce::String (signalFrequencyAt (played), 1).paddedLeft (' ', 8) << " Hz  frames "
                      << probe.getFrameCount (0) << "/" << probe.getFrameCount (1) << "  peak "
                      << describePeaks (probe, peaksReadable) << "\n";
        } });

    const auto difference = Playback::describeDifference (input, output);
    std::cout << "  pass-through  " << (difference.isEmpty() ? juce::String ("bit-exact") : "DIFFERS at " + difference) << "\n";
    return difference.isEmpty();
}
// Opens the editor in a window, plays on an audio thread of its own while this (the message)
// thread runs the editor, and writes the screenshot once it is due. False when the editor could
// not be shown or the screenshot not written; the playing still finishes.
bool showEditorWhile (juce::AudioPluginInstance& instance, const std::function<void()>& play, const std::atomic<bool>& screenshotDue, const juce::File& screenshot)
{
#if QUELVISTO_HOST_SHOWS_EDITOR
    if (! ScreenGrab::canConnect())
    {
        std::cerr << "no X display to show the editor on (DISPLAY=" << juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}) << ")\n";
        return false;
    }

    HostedEditor editor (instance);

    if (! editor.isOpen())
    {
        std::cerr << "the plug-in's editor did not open in a window\n";
        return false;
    }

    std::atomic<bool> played{ false };
    std::thread audio ([&] {
        play();
        played = true;
    });

    MessageLoop::runUntil ([&] { return screenshotDue.load(); }, std::numeric_limits<int>::max());
    const auto written = editor.writeScreenshot (screenshot);
    MessageLoop::runUntil ([&] { return played.load(); }, std::numeric_limits<int>::max());
    audio.join();

    if (! written)
    {
        std::cerr << "cannot write " << screenshot.getFullPathName() << "\n";
        return false;
    }

    std::cout << "\nscreenshot    " << screenshot.getFullPathName() << " (the editor, " << editor.getEditor().getWidth() << " x " << editor.getEditor().getHeight() << ", as the X server shows it)\n";
    return true;
#else
    juce::ignoreUnused (instance, play, screenshotDue, screenshot);
    std::cerr << "this build cannot show the editor (no X11)\n";
    return false;
#endif
}
} // namespace

int main (int argc, char** argv)
{
#if QUELVISTO_HOST_SHOWS_EDITOR
    ScreenGrab::prepareXlib();
#endif
    juce::ScopedJuceInitialiser_GUI juce;

    Options options;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (! parse (args, options))
    {
        printUsage();
        return 64;
    }

    if (! options.bundle.exists())
    {
        std::cerr << "no bundle at " << options.bundle.getFullPathName() << "\n";
        return 3;
    }

    PluginHost host;
    const auto descriptions = host.describe (options.bundle);
    juce::String error;
    auto instance = descriptions.isEmpty() ? nullptr : host.instantiate (options.bundle, sampleRateHz, blockSize, error);

    if (instance == nullptr)
    {
        std::cerr << "cannot load " << options.bundle.getFullPathName() << ": "
                  << (error.isEmpty() ? juce::String ("no VST3 audio effect in it") : error) << "\n";
        return 3;
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    if (! instance->setBusesLayout (stereo))
    {
        std::cerr << "the plug-in refused stereo in, stereo out\n";
        return 3;
    }

    instance->prepareToPlay (sampleRateHz, blockSize);
    printDescription (*descriptions.getFirst(), *instance);

    auto probe = ProbeAccess::find (*instance);

    if (probe == nullptr)
    {
        std::cerr << "the plug-in's component does not answer the analyzer probe\n";
        return 2;
    }

    const auto toneSamples = juce::roundToInt (options.toneSeconds * sampleRateHz);
    const auto sweepSamples = juce::roundToInt (options.sweepSeconds * sampleRateHz);
    const auto screenshotAtSample = juce::roundToInt (screenshotAtToneFraction * toneSamples);
    std::atomic<bool> screenshotDue{ false };

    const auto peaksReadable = options.screenshot == juce::File(); // played on this thread, no editor
    bool unchanged = false;
    juce::String tonePeak;
    decltype (probe->getFrameCount (0)) toneFrames = 0;

    const auto playBoth = [&] {
        unchanged = playPhase (
            "1 kHz tone at -6 dBFS",
            TestSignals::sine (toneHz, toneAmplitude, sampleRateHz, toneSamples, channelCount),
            *instance,
            *probe,
            options.speed,
            [] (int) { return toneHz; },
            peaksReadable,
            [&] (int played) {
                if (played >= screenshotAtSample)
                    screenshotDue = true;
            });
        screenshotDue = true;
        waitForAnalyzers (*probe);
        tonePeak = peaksReadable ? describePeak (*probe, 0) : juce::String ("in the editor");
        toneFrames = probe->getFrameCount (0);

        unchanged = playPhase (
                        "20 Hz to 20 kHz logarithmic sweep at -6 dBFS",
                        TestSignals::logSweep (sweepStartHz, sweepEndHz, sweepAmplitude, sampleRateHz, sweepSamples, channelCount),
                        *instance,
                        *probe,
                        options.speed,
                        [=] (int played) { return TestSignals::sweepFrequencyAt (sweepStartHz, sweepEndHz, played, sweepSamples); },
                        peaksReadable)
                    && unchanged;
        waitForAnalyzers (*probe);
    };

    if (options.screenshot == juce::File())
    {
        playBoth();
    }
    else if (! showEditorWhile (*instance, playBoth, screenshotDue, options.screenshot))
    {
        probe = nullptr;
        instance->releaseResources();
        return 4;
    }

    const auto framesMain = probe->getFrameCount (0);
    const auto framesRight = probe->getFrameCount (1);

    std::cout << "\nsummary\n"
              << "  tone peak     " << tonePeak << " after " << toneFrames << " frames\n"
              << "  sweep end     " << describePeaks (*probe, true) << (peaksReadable ? "" : ", read after the editor closed") << "\n"
              << "  frames        " << framesMain << " (main analyzer), " << framesRight << " (right analyzer)\n"
              << "  pass-through  " << (unchanged ? "bit-exact" : "FAILED") << "\n";

    probe = nullptr;
    instance->releaseResources();
    instance.reset();

    if (! unchanged)
        return 1;

    return framesMain > 0 && framesRight > 0 ? 0 : 2;
}
