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
// Linux only: thread CPU comes from /proc/self/task/<id>/schedstat, in nanoseconds, and
// processBlock's from the audio thread's own CPU clock.
//
// On a shared machine one process can lose or gain a few ms in one second (another program's
// burst, the host's message thread running long), which moves a 20 s total by a whole goal. So
// every process also reads its threads once a second, and besides the whole run's figures the
// program prints the median over those seconds of what Quelvisto added in each against the same
// second of the empty plug-in.
//
//     QuelvistoPluginCpuBench [--seconds 20] [--quelvisto path/to/Quelvisto.vst3]

#include "PluginHost.h"
#include "ProbeAccess.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr int readerTicksPerSecond = 30;
constexpr int messagePollMs = 10;
constexpr int settleMs = 500;
constexpr double segmentSeconds = 1.0;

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

// What the process's threads and processBlock have used up to one moment.
struct Snapshot
{
    double atMs = 0.0;
    juce::int64 processBlockNs = 0;
    std::map<ThreadId, juce::int64> threadNs;
};

Snapshot takeSnapshot (const std::atomic<juce::int64>& processBlockNs)
{
    return { juce::Time::getMillisecondCounterHiRes(), processBlockNs.load(), threadCpuNs() };
}

// The cost between two snapshots, per second of audio played in between.
Cost costBetween (const Snapshot& before, const Snapshot& after, ThreadId messageThread, ThreadId audioThread, const std::set<ThreadId>& hostThreads)
{
    const auto seconds = (after.atMs - before.atMs) / 1000.0;
    const auto perAudioSecondMs = [seconds] (juce::int64 ns) { return (double) ns / 1.0e6 / seconds; };

    Cost cost;
    cost.processBlockMs = perAudioSecondMs (after.processBlockNs - before.processBlockNs);
    juce::int64 threadsNs = 0;

    for (const auto& [id, ns] : after.threadNs)
    {
        const auto earlier = before.threadNs.find (id);
        const auto ran = ns - (earlier != before.threadNs.end() ? earlier->second : 0);

        if (id == messageThread)
            cost.messageMs = perAudioSecondMs (ran);
        else if (id != audioThread && hostThreads.count (id) == 0)
        {
            threadsNs += ran;
            cost.threadNames.add (threadName (id) + " " + juce::String (perAudioSecondMs (ran), 2));
        }
    }

    cost.threadsMs = perAudioSecondMs (threadsNs);
    return cost;
}

struct PhaseCosts
{
    Cost whole;
    std::vector<Cost> segments; // one per segmentSeconds, in order
};

// Runs the message thread's queue for a while; the reader, when there is one, takes the
// analyzers' newest frames on each tick. onSegment() is called every segmentSeconds.
template <typename OnSegment>
void runMessageThreadFor (double seconds, IAnalyzerProbe* reader, OnSegment&& onSegment)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + seconds * 1000.0;
    auto nextTick = start;
    auto nextSegment = start + segmentSeconds * 1000.0;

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

        if (juce::Time::getMillisecondCounterHiRes() >= nextSegment && nextSegment < end)
        {
            onSegment();
            nextSegment += segmentSeconds * 1000.0;
        }

        juce::Thread::sleep (messagePollMs);
    }
}

// One phase: a fresh instance of the bundle plays the noise in real time.
PhaseCosts measure (const juce::File& bundle, bool withReader, const juce::AudioBuffer<float>& noise, const std::set<ThreadId>& hostThreads)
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
    runMessageThreadFor (settleMs / 1000.0, nullptr, [] {});

    std::atomic<ThreadId> audioThread{ 0 };
    std::atomic<bool> started{ false };
    std::atomic<juce::int64> processBlockNs{ 0 };
    const auto blockCount = noise.getNumSamples() / blockSize;
    const auto seconds = blockCount * blockSize / sampleRateHz;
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
            processBlockNs.fetch_add (threadCpuNowNs() - began, std::memory_order_relaxed);
        }
    });

    while (! started)
        std::this_thread::yield();

    const auto first = takeSnapshot (processBlockNs);
    std::vector<Snapshot> boundaries{ first };
    runMessageThreadFor (seconds, reader.get(), [&] { boundaries.push_back (takeSnapshot (processBlockNs)); });
    audio.join();
    const auto last = takeSnapshot (processBlockNs);

    // The whole run counts its audio's length; the segments their own wall-clock time.
    PhaseCosts costs;
    costs.whole = costBetween (first, last, messageThread, audioThread, hostThreads);
    const auto wallSeconds = (last.atMs - first.atMs) / 1000.0;
    const auto toAudioSeconds = wallSeconds / seconds;
    costs.whole.processBlockMs *= toAudioSeconds;
    costs.whole.threadsMs *= toAudioSeconds;
    costs.whole.messageMs *= toAudioSeconds;

    for (size_t i = 1; i < boundaries.size(); ++i)
        costs.segments.push_back (costBetween (boundaries[i - 1], boundaries[i], messageThread, audioThread, hostThreads));

    reader = nullptr;
    instance->releaseResources();
    instance.reset();
    return costs;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The median, over the segments that the phases played side by side, of what the plug-in added
// in each: one second in which some other process took the machine, or the host's own message
// thread ran long, moves it less than it moves the whole run's figure.
struct Added
{
    double processBlockMs = 0.0, threadsMs = 0.0, messageMs = 0.0, totalMs = 0.0;
};

Added medianAdded (const std::vector<Cost>& measured, const std::vector<Cost>& baseline)
{
    std::vector<double> processBlock, threads, message, total;

    for (size_t i = 0; i < std::min (measured.size(), baseline.size()); ++i)
    {
        processBlock.push_back (measured[i].processBlockMs - baseline[i].processBlockMs);
        threads.push_back (measured[i].threadsMs - baseline[i].threadsMs);
        message.push_back (measured[i].messageMs - baseline[i].messageMs);
        total.push_back (measured[i].total() - baseline[i].total());
    }

    return { median (processBlock), median (threads), median (message), median (total) };
}

Added wholeAdded (const Cost& measured, const Cost& baseline)
{
    return { measured.processBlockMs - baseline.processBlockMs,
             measured.threadsMs - baseline.threadsMs,
             measured.messageMs - baseline.messageMs,
             measured.total() - baseline.total() };
}

void printAdded (const char* label, const Added& added, double goalMs)
{
    std::printf ("%-34s %8.3f %8.3f %8.3f %8.3f   (goal %.1f ms: %.2f of it)\n",
                 label,
                 added.processBlockMs,
                 added.threadsMs,
                 added.messageMs,
                 added.totalMs,
                 goalMs,
                 added.totalMs / goalMs);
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

    if (! child->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        std::fprintf (stderr, "cannot start the %s phase\n", phase.toRawUTF8());
        std::exit (3);
    }

    return child;
}

Cost parseCost (const juce::String& fields)
{
    const auto values = juce::StringArray::fromTokens (fields, " ", "");
    Cost cost;
    cost.processBlockMs = values[0].getDoubleValue();
    cost.threadsMs = values[1].getDoubleValue();
    cost.messageMs = values[2].getDoubleValue();
    return cost;
}

// Waits for a phase's process and reads back its figures.
PhaseCosts finishPhase (const juce::String& phase, juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    PhaseCosts costs;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (line.startsWith ("cost "))
            costs.whole = parseCost (line.fromFirstOccurrenceOf ("cost ", false, false));
        else if (line.startsWith ("segment "))
            costs.segments.push_back (parseCost (line.fromFirstOccurrenceOf ("segment ", false, false)));
        else if (line.startsWith ("thread "))
            costs.whole.threadNames.add (line.fromFirstOccurrenceOf ("thread ", false, false));
    }

    if (child.getExitCode() != 0 || ! output.contains ("cost "))
    {
        std::fprintf (stderr, "the %s phase failed (exit code %u):\n%s\n", phase.toRawUTF8(), (unsigned) child.getExitCode(), output.toRawUTF8());
        std::exit (3);
    }

    return costs;
}

int runPhase (const juce::String& phase, const juce::File& bundle, double seconds)
{
    const std::set<ThreadId> hostThreads = [] {
        std::set<ThreadId> ids;
        for (const auto& entry : threadCpuNs())
            ids.insert (entry.first);
        return ids;
    }();

    const auto costs = measure (bundle, phase == "reader", pinkNoise ((int) (seconds * sampleRateHz)), hostThreads);
    const auto print = [] (const char* kind, const Cost& cost) {
        std::printf ("%s %.6f %.6f %.6f\n", kind, cost.processBlockMs, cost.threadsMs, cost.messageMs);
    };

    print ("cost", costs.whole);
    for (const auto& segment : costs.segments)
        print ("segment", segment);

    for (const auto& name : costs.whole.threadNames)
        std::printf ("thread %s\n", name.toRawUTF8());

    // Out before the plug-in's and JUCE's shutdown, whatever happens there.
    std::fflush (stdout);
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
                 baseline.whole.processBlockMs,
                 baseline.whole.threadsMs,
                 baseline.whole.messageMs);
    std::printf ("Added above the empty plug-in, ms of CPU per audio-second:\n");
    std::printf ("%-34s %8s %8s %8s %8s\n", "", "process", "threads", "message", "total");
    printAdded ("editor closed, whole run", wholeAdded (closed.whole, baseline.whole), 1.5);
    printAdded ("editor closed, median second", medianAdded (closed.segments, baseline.segments), 1.5);
    printAdded ("a reader present, whole run", wholeAdded (reading.whole, baseline.whole), 4.0);
    printAdded ("a reader present, median second", medianAdded (reading.segments, baseline.segments), 4.0);
    std::printf ("(each median: of the %d seconds that the phases played side by side, what the plug-in added in each)\n",
                 (int) std::min (reading.segments.size(), baseline.segments.size()));
    std::printf ("Quelvisto in all, editor closed %.2f x and with a reader %.2f x the empty plug-in\n",
                 closed.whole.total() / baseline.whole.total(),
                 reading.whole.total() / baseline.whole.total());
    std::printf ("processBlock with a reader above the empty plug-in's: whole run %.3f ms, median second %.3f ms (goal 0.5 ms)\n",
                 wholeAdded (reading.whole, baseline.whole).processBlockMs,
                 medianAdded (reading.segments, baseline.segments).processBlockMs);
    std::printf ("\nthreads each plug-in started, ms per audio-second:\n  empty: %s\n  editor closed: %s\n  reader: %s\n",
                 baseline.whole.threadNames.joinIntoString (", ").toRawUTF8(),
                 closed.whole.threadNames.joinIntoString (", ").toRawUTF8(),
                 reading.whole.threadNames.joinIntoString (", ").toRawUTF8());
    return 0;
}
