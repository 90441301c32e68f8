// What one plug-in instance costs a host, measured as a mixing engineer would meet it: the built
// Quelvisto.vst3 and an empty pass-through plug-in, each loaded through JUCE's VST3 hosting, play
// the same stereo pink noise at 48 kHz in 512-sample blocks handed over in real time. For each
// phase the CPU of processBlock, of the threads the plug-in started and of the message thread is
// added up; the figures are what Quelvisto adds above the empty plug-in, in ms of CPU per second
// of audio, and the ratio of Quelvisto's whole cost to the empty plug-in's. Phases: the editor
// closed (nobody reads the analyzers), and a reader present (the host's analyzer probe held and
// read 30 times a second on the message thread, as an open editor's display reads).
//
// Each phase runs in a process of its own (this program, started again with --phase), so that
// every thread besides the host's main and audio threads is one that the phase's plug-in started;
// the three processes run side by side.
// Half a second passes after prepareToPlay before the measurement, for the threads to start.
// Linux only: thread CPU comes from /proc/self/task/<id>/schedstat, in nanoseconds.
//
//     QuelvistoPluginCpuBench [--seconds 20] [--quelvisto path/to/Quelvisto.vst3]

#include "PluginHost.h"
#include "ProbeAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#if JUCE_LINUX || JUCE_BSD
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail
#endif

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr int readerTicksPerSecond = 30;
constexpr int messagePollMs = 10;
constexpr int settleMs = 500;

using ThreadId = int;

ThreadId currentThreadId() { return (ThreadId) syscall (SYS_gettid); }

// Nanoseconds each of the process's threads has run so far.
std::map<ThreadId, juce::int64> threadCpuNs()
{
    std::map<ThreadId, juce::int64> times;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        std::ifstream schedstat ((entry.getFile().getFullPathName() + "/schedstat").toStdString());
        long long runNs = 0;
        if (schedstat >> runNs)
            times[entry.getFile().getFileName().getIntValue()] = runNs;
    }

    return times;
}

juce::String threadName (ThreadId id)
{
    return juce::File ("/proc/self/task/" + juce::String (id) + "/comm").loadFileAsString().trim();
}

juce::int64 threadCpuNowNs()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (juce::int64) now.tv_sec * 1000000000 + now.tv_nsec;
}

// Paul Kellet's filter over white noise: -3 dB per octave within 0.05 dB above 10 Hz, about
// -16 dBFS RMS here; a different sequence in each channel.
juce::AudioBuffer<float> pinkNoise (int sampleCount)
{
    juce::AudioBuffer<float> noise (2, sampleCount);
    juce::Random random (1234);

    for (int channel = 0; channel < 2; ++channel)
    {
        double b[7] = {};
        auto* out = noise.getWritePointer (channel);

        for (int i = 0; i < sampleCount; ++i)
        {
            const auto white = random.nextDouble() * 2.0 - 1.0;
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            out[i] = (float) ((b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362) * 0.05);
            b[6] = white * 0.115926;
        }
    }

    return noise;
}

struct Cost
{
    double processBlockMs = 0.0; // per audio-second, each
    double threadsMs = 0.0;
    double messageMs = 0.0;
    juce::StringArray threadNames;

    double total() const { return processBlockMs + threadsMs + messageMs; }
};

// Runs the message thread's queue for a while; the reader, when there is one, takes the
// analyzers' newest frames on each tick.
void runMessageThreadFor (double seconds, IAnalyzerProbe* reader)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    auto nextTick = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
#if JUCE_LINUX || JUCE_BSD
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
#endif
        if (reader != nullptr && juce::Time::getMillisecondCounterHiRes() >= nextTick)
        {
            double frequencyHz = 0.0, levelDb = 0.0;
            for (int analyzer = 0; analyzer < 2; ++analyzer)
                reader->getPeak (analyzer, &frequencyHz, &levelDb);

            nextTick += 1000.0 / readerTicksPerSecond;
        }

        juce::Thread::sleep (messagePollMs);
    }
}

// One phase: a fresh instance of the bundle plays the noise in real time.
Cost measure (const juce::File& bundle, bool withReader, const juce::AudioBuffer<float>& noise, const std::set<ThreadId>& hostThreads)
{
    PluginHost host;
    juce::String error;
    auto instance = host.instantiate (bundle, sampleRateHz, blockSize, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", bundle.getFullPathName().toRawUTF8(), error.toRawUTF8());
        std::exit (3);
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    instance->setBusesLayout (stereo);

    auto reader = withReader ? ProbeAccess::find (*instance) : ProbeAccess::Handle();
    if (withReader && reader == nullptr)
    {
        std::fprintf (stderr, "%s does not answer the analyzer probe\n", bundle.getFullPathName().toRawUTF8());
        std::exit (2);
    }

    instance->prepareToPlay (sampleRateHz, blockSize);
    runMessageThreadFor (settleMs / 1000.0, nullptr);

    std::atomic<ThreadId> audioThread{ 0 };
    std::atomic<bool> started{ false };
    juce::int64 processBlockNs = 0;
    const auto blockCount = noise.getNumSamples() / blockSize;
    const auto seconds = blockCount * blockSize / sampleRateHz;

    const auto before = threadCpuNs();
    const auto messageThread = currentThreadId();

    std::thread audio ([&] {
        audioThread = currentThreadId();
        started = true;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> (blockSize / sampleRateHz);
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < blockCount; ++i)
        {
            std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * i));

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, noise, channel, i * blockSize, blockSize);

            const auto began = threadCpuNowNs();
            instance->processBlock (block, midi);
            processBlockNs += threadCpuNowNs() - began;
        }
    });

    while (! started)
        std::this_thread::yield();

    runMessageThreadFor (seconds, reader.get());
    audio.join();
    const auto after = threadCpuNs();

    Cost cost;
    const auto perAudioSecondMs = [seconds] (juce::int64 ns) { return (double) ns / 1.0e6 / seconds; };
    cost.processBlockMs = perAudioSecondMs (processBlockNs);

    juce::int64 threadsNs = 0;
    for (const auto& [id, ns] : after)
    {
        const auto earlier = before.find (id);
        const auto ran = ns - (earlier != before.end() ? earlier->second : 0);

        if (id == messageThread)
            cost.messageMs = perAudioSecondMs (ran);
        else if (id != audioThread && hostThreads.count (id) == 0)
        {
            threadsNs += ran;
            cost.threadNames.add (threadName (id) + " " + juce::String (perAudioSecondMs (ran), 2));
        }
    }

    cost.threadsMs = perAudioSecondMs (threadsNs);

    reader = nullptr;
    instance->releaseResources();
    instance.reset();
    return cost;
}

void printAdded (const char* label, const Cost& cost, const Cost& baseline, double goalMs)
{
    const auto added = cost.total() - baseline.total();
    std::printf ("%-28s %8.3f %8.3f %8.3f %8.3f   %6.2f x the empty plug-in   (goal %.1f ms: %.2f of it)\n",
                 label,
                 cost.processBlockMs - baseline.processBlockMs,
                 cost.threadsMs - baseline.threadsMs,
                 cost.messageMs - baseline.messageMs,
                 added,
                 baseline.total() > 0.0 ? cost.total() / baseline.total() : 0.0,
                 goalMs,
                 added / goalMs);
}

// Starts one phase in a new process of this program.
std::unique_ptr<juce::ChildProcess> startPhase (const juce::String& phase, const juce::File& bundle, double seconds)
{
    auto child = std::make_unique<juce::ChildProcess>();
    const juce::StringArray command{ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                     "--phase",
                                     phase,
                                     "--seconds",
                                     juce::String (seconds),
                                     "--bundle",
                                     bundle.getFullPathName() };

    if (! child->start (command, juce::ChildProcess::wantStdOut))
    {
        std::fprintf (stderr, "cannot start the %s phase\n", phase.toRawUTF8());
        std::exit (3);
    }

    return child;
}

// Waits for a phase's process and reads back its figures.
Cost finishPhase (const juce::String& phase, juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    Cost cost;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (line.startsWith ("cost "))
        {
            const auto fields = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("cost ", false, false), " ", "");
            cost.processBlockMs = fields[0].getDoubleValue();
            cost.threadsMs = fields[1].getDoubleValue();
            cost.messageMs = fields[2].getDoubleValue();
        }
        else if (line.startsWith ("thread "))
        {
            cost.threadNames.add (line.fromFirstOccurrenceOf ("thread ", false, false));
        }
    }

    if (child.getExitCode() != 0 || ! output.contains ("cost "))
    {
        std::fprintf (stderr, "the %s phase failed:\n%s\n", phase.toRawUTF8(), output.toRawUTF8());
        std::exit (3);
    }

    return cost;
}

int runPhase (const juce::String& phase, const juce::File& bundle, double seconds)
{
    const std::set<ThreadId> hostThreads = [] {
        std::set<ThreadId> ids;
        for (const auto& entry : threadCpuNs())
            ids.insert (entry.first);
        return ids;
    }();

    const auto cost = measure (bundle, phase == "reader", pinkNoise ((int) (seconds * sampleRateHz)), hostThreads);
    std::printf ("cost %.6f %.6f %.6f\n", cost.processBlockMs, cost.threadsMs, cost.messageMs);

    for (const auto& name : cost.threadNames)
        std::printf ("thread %s\n", name.toRawUTF8());

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);

    auto seconds = 20.0;
    auto quelvisto = juce::File (QUELVISTO_BUNDLE_DIR);
    const auto emptyPlugin = juce::File (QUELVISTO_PASS_THROUGH_BUNDLE_DIR);
    juce::String phase;
    juce::File phaseBundle;

    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        if (args[i] == "--seconds")
            seconds = juce::jlimit (1.0, 600.0, args[i + 1].getDoubleValue());
        else if (args[i] == "--quelvisto")
            quelvisto = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1]);
        else if (args[i] == "--phase")
            phase = args[i + 1];
        else if (args[i] == "--bundle")
            phaseBundle = juce::File (args[i + 1]);
    }

    if (phase.isNotEmpty())
        return runPhase (phase, phaseBundle, seconds);

    std::printf ("%.0f s of stereo pink noise at %.0f Hz in blocks of %d, handed over in real time\n", seconds, sampleRateHz, blockSize);
    std::printf ("measuring %s\n\n", quelvisto.getFullPathName().toRawUTF8());

    // The three phases play at the same time, each in its own process, so that they meet the same
    // load from the rest of the machine.
    auto baselineRun = startPhase ("baseline", emptyPlugin, seconds);
    auto closedRun = startPhase ("closed", quelvisto, seconds);
    auto readerRun = startPhase ("reader", quelvisto, seconds);
    const auto baseline = finishPhase ("baseline", *baselineRun);
    const auto closed = finishPhase ("closed", *closedRun);
    const auto reading = finishPhase ("reader", *readerRun);

    std::printf ("empty pass-through itself: processBlock %.3f, its threads %.3f, message thread %.3f ms per audio-second\n\n",
                 baseline.processBlockMs,
                 baseline.threadsMs,
                 baseline.messageMs);
    std::printf ("Added above the empty plug-in, ms of CPU per audio-second:\n");
    std::printf ("%-28s %8s %8s %8s %8s\n", "", "process", "threads", "message", "total");
    printAdded ("Quelvisto, editor closed", closed, baseline, 1.5);
    printAdded ("Quelvisto, a reader present", reading, baseline, 4.0);
    std::printf ("%-28s processBlock %.3f ms above the empty plug-in's (goal 0.5 ms: %.2f of it)\n",
                 "",
                 reading.processBlockMs - baseline.processBlockMs,
                 (reading.processBlockMs - baseline.processBlockMs) / 0.5);
    std::printf ("\nthreads each plug-in started, ms per audio-second:\n  empty: %s\n  editor closed: %s\n  reader: %s\n",
                 baseline.threadNames.joinIntoString (", ").toRawUTF8(),
                 closed.threadNames.joinIntoString (", ").toRawUTF8(),
                 reading.threadNames.joinIntoString (", ").toRawUTF8());
    return 0;
}
