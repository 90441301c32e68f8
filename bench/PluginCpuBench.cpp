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
// every thread besides the host's own is one that the phase's plug-in started; the three
// processes run side by side. The host's own threads are those running before the plug-in is
// loaded: the main and audio threads, and the host's JUCE timer thread, which JUCE's VST3 hosting
// would otherwise start with the plug-in (it flushes parameter changes to every plug-in's edit
// controller 60 times a second) and which the phase therefore starts first.
// The message thread's time is its CPU while it dispatches messages and while the reader reads,
// taken around that work: the waking and sleeping of the host's own polling loop (100 times a
// second, tens of microseconds each on a virtual machine, and as much for the empty plug-in as
// for Quelvisto) would only add noise to the difference.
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
// When x42's 30-band spectrum analyser (LV2, Debian package x42-plugins) is installed, a fourth
// phase plays it through JUCE's LV2 hosting as the editor-closed phase plays Quelvisto, and the
// figures are also given as fractions of what it adds.
//
// Each phase runs in five processes at once (--replicas), and each figure is their median: the
// message thread's column differs by up to a millisecond a second between processes whose threads
// landed on faster or slower cores of a virtual machine.
//
// With --shell, a further phase plays the empty plug-in declared as Quelvisto is (a MIDI input,
// whose controllers JUCE's wrapper offers as parameters, and one parameter in JUCE's parameter
// tree) with nobody reading: what the framework alone costs such a plug-in. Not by default, since
// its processes load the machine that the other phases are measured on.
//
//     QuelvistoPluginCpuBench [--seconds 20] [--replicas 5] [--shell] [--quelvisto path/to/Quelvisto.vst3]

#include "PluginHost.h"
#include "ProbeAccess.h"
#include "TestSignals.h"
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
#include <optional>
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

struct Cost
{
    double processBlockMs = 0.0;            // per audio-second, each
    double pairedEmptyProcessBlockMs = 0.0; // the empty plug-in's beside it; 0 when none played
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
    juce::int64 pairedProcessBlockNs = 0;
    juce::int64 messageWorkNs = 0;
    std::map<ThreadId, juce::int64> threadNs;
};

// The message thread's CPU in dispatching and reading so far; the message thread's alone.
juce::int64 messageWorkNs = 0;

Snapshot takeSnapshot (const std::atomic<juce::int64>& processBlockNs, const std::atomic<juce::int64>& pairedProcessBlockNs)
{
    return { juce::Time::getMillisecondCounterHiRes(), processBlockNs.load(), pairedProcessBlockNs.load(), messageWorkNs, threadCpuNs() };
}

// The cost between two snapshots, per second of audio played in between.
Cost costBetween (const Snapshot& before, const Snapshot& after, ThreadId messageThread, ThreadId audioThread, const std::set<ThreadId>& hostThreads)
{
    const auto seconds = (after.atMs - before.atMs) / 1000.0;
    const auto perAudioSecondMs = [seconds] (juce::int64 ns) { return (double) ns / 1.0e6 / seconds; };

    Cost cost;
    cost.processBlockMs = perAudioSecondMs (after.processBlockNs - before.processBlockNs);
    cost.pairedEmptyProcessBlockMs = perAudioSecondMs (after.pairedProcessBlockNs - before.pairedProcessBlockNs);
    cost.messageMs = perAudioSecondMs (after.messageWorkNs - before.messageWorkNs);
    juce::int64 threadsNs = 0;

    for (const auto& [id, ns] : after.threadNs)
    {
        const auto earlier = before.threadNs.find (id);
        const auto ran = ns - (earlier != before.threadNs.end() ? earlier->second : 0);

        if (id != messageThread && id != audioThread && hostThreads.count (id) == 0)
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
        const auto workBegan = threadCpuNowNs();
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

        messageWorkNs += threadCpuNowNs() - workBegan;

        if (juce::Time::getMillisecondCounterHiRes() >= nextSegment && nextSegment < end)
        {
            onSegment();
            nextSegment += segmentSeconds * 1000.0;
        }

        juce::Thread::sleep (messagePollMs);
    }
}

constexpr auto lv2Prefix = "lv2:";
constexpr auto x42SpectrumUri = "http://gareus.org/oss/lv2/meters#spectr30stereo";
constexpr int notInstalledExitCode = 4;

// plugin: a VST3 bundle's path, or lv2Prefix and an LV2 plug-in's URI (found where LV2 hosts look,
// LV2_PATH or the standard folders). Exits when it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadStereo (PluginHost& host, const juce::String& plugin)
{
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (plugin.startsWith (lv2Prefix))
    {
        static juce::LV2PluginFormat lv2;
        juce::OwnedArray<juce::PluginDescription> found;
        lv2.findAllTypesForFile (found, plugin.fromFirstOccurrenceOf (lv2Prefix, false, false));

        if (found.isEmpty())
        {
            std::fprintf (stderr, "%s is not installed\n", plugin.toRawUTF8());
            std::exit (notInstalledExitCode);
        }

        instance = lv2.createInstanceFromDescription (*found.getFirst(), sampleRateHz, blockSize, error);
    }
    else
    {
        instance = host.instantiate (juce::File (plugin), sampleRateHz, blockSize, error);
    }

    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", plugin.toRawUTF8(), error.toRawUTF8());
        std::exit (3);
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    instance->setBusesLayout (stereo);
    return instance;
}

// One phase: a fresh instance of the plug-in plays the noise in real time. With pairedEmpty, an
// empty plug-in plays the same blocks in the same audio thread, the two taking turns to go first,
// and its processBlock is timed apart: the difference of the two is free of what moves one
// process's audio thread against another's (its core, the core's neighbours, the clock's reads).
PhaseCosts measure (const juce::String& plugin, bool withReader, const juce::String& pairedEmpty, const juce::AudioBuffer<float>& noise, const std::set<ThreadId>& hostThreads)
{
    PluginHost host;
    auto paired = pairedEmpty.isNotEmpty() ? loadStereo (host, pairedEmpty) : nullptr;
    auto instance = loadStereo (host, plugin);

    auto reader = withReader ? ProbeAccess::find (*instance) : ProbeAccess::Handle();
    if (withReader && reader == nullptr)
    {
        std::fprintf (stderr, "%s does not answer the analyzer probe\n", plugin.toRawUTF8());
        std::exit (2);
    }

    instance->prepareToPlay (sampleRateHz, blockSize);
    if (paired != nullptr)
        paired->prepareToPlay (sampleRateHz, blockSize);
    runMessageThreadFor (settleMs / 1000.0, nullptr, [] {});

    std::atomic<ThreadId> audioThread{ 0 };
    std::atomic<bool> started{ false };
    std::atomic<juce::int64> processBlockNs{ 0 };
    std::atomic<juce::int64> pairedProcessBlockNs{ 0 };
    const auto blockCount = noise.getNumSamples() / blockSize;
    const auto seconds = blockCount * blockSize / sampleRateHz;
    const auto messageThread = currentThreadId();

    std::thread audio ([&] {
        audioThread = currentThreadId();
        started = true;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::AudioBuffer<float> pairedBlock (2, blockSize);
        juce::MidiBuffer midi;

        const auto play = [&] (juce::AudioPluginInstance& player, juce::AudioBuffer<float>& buffer, int blockIndex, std::atomic<juce::int64>& ns) {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, noise, channel, blockIndex * blockSize, blockSize);

            const auto began = threadCpuNowNs();
            player.processBlock (buffer, midi);
            ns.fetch_add (threadCpuNowNs() - began, std::memory_order_relaxed);
        };
        const auto period = std::chrono::duration<double> (blockSize / sampleRateHz);
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < blockCount; ++i)
        {
            std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * i));

            if (paired != nullptr && i % 2 == 1)
                play (*paired, pairedBlock, i, pairedProcessBlockNs);

            play (*instance, block, i, processBlockNs);

            if (paired != nullptr && i % 2 == 0)
                play (*paired, pairedBlock, i, pairedProcessBlockNs);
        }
    });

    while (! started)
        std::this_thread::yield();

    const auto first = takeSnapshot (processBlockNs, pairedProcessBlockNs);
    std::vector<Snapshot> boundaries{ first };
    runMessageThreadFor (seconds, reader.get(), [&] { boundaries.push_back (takeSnapshot (processBlockNs, pairedProcessBlockNs)); });
    audio.join();
    const auto last = takeSnapshot (processBlockNs, pairedProcessBlockNs);

    // The whole run counts its audio's length; the segments their own wall-clock time.
    PhaseCosts costs;
    costs.whole = costBetween (first, last, messageThread, audioThread, hostThreads);
    const auto wallSeconds = (last.atMs - first.atMs) / 1000.0;
    const auto toAudioSeconds = wallSeconds / seconds;
    costs.whole.processBlockMs *= toAudioSeconds;
    costs.whole.pairedEmptyProcessBlockMs *= toAudioSeconds;
    costs.whole.threadsMs *= toAudioSeconds;
    costs.whole.messageMs *= toAudioSeconds;

    for (size_t i = 1; i < boundaries.size(); ++i)
        costs.segments.push_back (costBetween (boundaries[i - 1], boundaries[i], messageThread, audioThread, hostThreads));

    reader = nullptr;
    instance->releaseResources();
    instance.reset();
    if (paired != nullptr)
        paired->releaseResources();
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

// processBlock against the empty plug-in that played beside it in the same audio thread; the
// threads and the message thread against the baseline's process (the paired empty plug-in starts
// no thread, and its messages are the baseline's).
Added wholeAdded (const Cost& measured, const Cost& baseline)
{
    Added added;
    added.processBlockMs = measured.processBlockMs - (measured.pairedEmptyProcessBlockMs > 0.0 ? measured.pairedEmptyProcessBlockMs : baseline.processBlockMs);
    added.threadsMs = measured.threadsMs - baseline.threadsMs;
    added.messageMs = measured.messageMs - baseline.messageMs;
    added.totalMs = added.processBlockMs + added.threadsMs + added.messageMs;
    return added;
}

Added medianAdded (const std::vector<Cost>& measured, const std::vector<Cost>& baseline)
{
    std::vector<double> processBlock, threads, message, total;

    for (size_t i = 0; i < std::min (measured.size(), baseline.size()); ++i)
    {
        const auto added = wholeAdded (measured[i], baseline[i]);
        processBlock.push_back (added.processBlockMs);
        threads.push_back (added.threadsMs);
        message.push_back (added.messageMs);
        total.push_back (added.totalMs);
    }

    return { median (processBlock), median (threads), median (message), median (total) };
}

void printAddedWithoutGoal (const char* label, const Added& added)
{
    std::printf ("%-34s %8.3f %8.3f %8.3f %8.3f\n", label, added.processBlockMs, added.threadsMs, added.messageMs, added.totalMs);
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

// Column by column, the median of what the replicas of one phase measured, over the whole run and
// in each second: a process whose message thread landed on a slow core for the whole run (which
// happens, and moves one figure by a whole goal) moves the median of three less than their mean.
Cost medianCost (const std::vector<Cost>& costs)
{
    const auto column = [&costs] (double Cost::*field) {
        std::vector<double> values;
        for (const auto& cost : costs)
            values.push_back (cost.*field);
        return median (values);
    };

    Cost combined;
    combined.processBlockMs = column (&Cost::processBlockMs);
    combined.pairedEmptyProcessBlockMs = column (&Cost::pairedEmptyProcessBlockMs);
    combined.threadsMs = column (&Cost::threadsMs);
    combined.messageMs = column (&Cost::messageMs);
    combined.threadNames = costs.front().threadNames;
    return combined;
}

PhaseCosts medianOfReplicas (const std::vector<PhaseCosts>& replicas)
{
    std::vector<Cost> wholes;
    auto segmentCount = replicas.front().segments.size();

    for (const auto& replica : replicas)
    {
        wholes.push_back (replica.whole);
        segmentCount = std::min (segmentCount, replica.segments.size());
    }

    PhaseCosts combined;
    combined.whole = medianCost (wholes);

    for (size_t i = 0; i < segmentCount; ++i)
    {
        std::vector<Cost> segment;
        for (const auto& replica : replicas)
            segment.push_back (replica.segments[i]);
        combined.segments.push_back (medianCost (segment));
    }

    return combined;
}

// Starts one phase in a new process of this program.
std::unique_ptr<juce::ChildProcess> startPhase (const juce::String& phase, const juce::String& plugin, const juce::String& pairedEmpty, double seconds)
{
    auto child = std::make_unique<juce::ChildProcess>();
    juce::StringArray command{ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                               "--phase",
                               phase,
                               "--seconds",
                               juce::String (seconds),
                               "--plugin",
                               plugin };

    if (pairedEmpty.isNotEmpty())
        command.addArray ({ "--paired", pairedEmpty });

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
    cost.pairedEmptyProcessBlockMs = values[3].getDoubleValue();
    return cost;
}

// Waits for a phase's process and reads back its figures; nothing when its plug-in is not installed.
std::optional<PhaseCosts> finishPhase (const juce::String& phase, juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    PhaseCosts costs;

    if (child.getExitCode() == notInstalledExitCode)
        return std::nullopt;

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

// Keeps the host's JUCE timer thread running from before the plug-in is loaded.
struct HostTimerThread final : juce::Timer
{
    HostTimerThread() { startTimer (60 * 60 * 1000); }
    ~HostTimerThread() override { stopTimer(); }
    void timerCallback() override {}
};

int runPhase (const juce::String& phase, const juce::String& plugin, const juce::String& pairedEmpty, double seconds)
{
    const HostTimerThread hostTimer;
    const std::set<ThreadId> hostThreads = [] {
        std::set<ThreadId> ids;
        for (const auto& entry : threadCpuNs())
            ids.insert (entry.first);
        return ids;
    }();

    const auto costs = measure (plugin,
                                phase == "reader",
                                pairedEmpty,
                                TestSignals::pinkNoise (1234, (int) (seconds * sampleRateHz), 2),
                                hostThreads);
    const auto print = [] (const char* kind, const Cost& cost) {
        std::printf ("%s %.6f %.6f %.6f %.6f\n", kind, cost.processBlockMs, cost.threadsMs, cost.messageMs, cost.pairedEmptyProcessBlockMs);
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
    auto replicas = 5;
    auto withShell = false;
    auto quelvisto = juce::File (QUELVISTO_BUNDLE_DIR);
    const auto emptyPlugin = juce::File (QUELVISTO_PASS_THROUGH_BUNDLE_DIR);
    const auto shellPlugin = juce::File (QUELVISTO_SHELL_BUNDLE_DIR);
    juce::String phase, phasePlugin, pairedEmpty;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& option = args[i];

        if (option == "--shell")
        {
            withShell = true;
            continue;
        }

        if (i + 1 == args.size())
            break;

        const auto& value = args[++i];

        if (option == "--seconds")
            seconds = juce::jlimit (1.0, 600.0, value.getDoubleValue());
        else if (option == "--quelvisto")
            quelvisto = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--replicas")
            replicas = juce::jlimit (1, 9, value.getIntValue());
        else if (option == "--phase")
            phase = value;
        else if (option == "--plugin")
            phasePlugin = value;
        else if (option == "--paired")
            pairedEmpty = value;
    }

    if (phase.isNotEmpty())
        return runPhase (phase, phasePlugin, pairedEmpty, seconds);

    std::printf ("%.0f s of stereo pink noise at %.0f Hz in blocks of %d, handed over in real time; each phase in %d processes\n",
                 seconds,
                 sampleRateHz,
                 blockSize,
                 replicas);
    std::printf ("measuring %s\n\n", quelvisto.getFullPathName().toRawUTF8());

    // The phases play at the same time, each in processes of its own (replicas of it, whose
    // median counts), so that they meet the same load from the rest of the machine. x42's
    // analyser, when installed, plays as Quelvisto does.
    const auto empty = emptyPlugin.getFullPathName();
    std::vector<std::pair<juce::String, juce::String>> phases{ { "baseline", empty },
                                                               { "closed", quelvisto.getFullPathName() },
                                                               { "reader", quelvisto.getFullPathName() },
                                                               { "x42", juce::String (lv2Prefix) + x42SpectrumUri } };

    if (withShell)
        phases.push_back ({ "shell", shellPlugin.getFullPathName() });

    std::vector<std::unique_ptr<juce::ChildProcess>> runs;

    for (int replica = 0; replica < replicas; ++replica)
        for (const auto& [name, plugin] : phases)
            runs.push_back (startPhase (name, plugin, name == "baseline" ? juce::String() : empty, seconds));

    std::vector<std::optional<PhaseCosts>> measured;

    for (size_t phaseIndex = 0; phaseIndex < phases.size(); ++phaseIndex)
    {
        std::vector<PhaseCosts> replicaCosts;

        for (int replica = 0; replica < replicas; ++replica)
            if (auto costs = finishPhase (phases[phaseIndex].first, *runs[(size_t) replica * phases.size() + phaseIndex]))
                replicaCosts.push_back (*costs);

        measured.push_back (replicaCosts.empty() ? std::nullopt : std::optional<PhaseCosts> (medianOfReplicas (replicaCosts)));
    }

    const auto& baseline = *measured[0];
    const auto& closed = *measured[1];
    const auto& reading = *measured[2];
    const auto& x42 = measured[3];
    const auto* shell = withShell ? &*measured[4] : nullptr;
    const auto closedAdded = wholeAdded (closed.whole, baseline.whole);
    const auto readingAdded = wholeAdded (reading.whole, baseline.whole);
    const auto readingMedianAdded = medianAdded (reading.segments, baseline.segments);

    std::printf ("empty pass-through itself: processBlock %.3f, its threads %.3f, message thread %.3f ms per audio-second\n\n",
                 baseline.whole.processBlockMs,
                 baseline.whole.threadsMs,
                 baseline.whole.messageMs);
    std::printf ("Added above the empty plug-in, ms of CPU per audio-second:\n");
    std::printf ("%-34s %8s %8s %8s %8s\n", "", "process", "threads", "message", "total");
    printAdded ("editor closed, whole run", closedAdded, 1.5);
    printAdded ("editor closed, median second", medianAdded (closed.segments, baseline.segments), 1.5);
    printAdded ("a reader present, whole run", readingAdded, 4.0);
    printAdded ("a reader present, median second", readingMedianAdded, 4.0);

    if (x42)
    {
        const auto x42Added = wholeAdded (x42->whole, baseline.whole);
        printAdded ("x42 spectr30stereo, whole run", x42Added, 15.0);
        printAdded ("x42 spectr30stereo, median second", medianAdded (x42->segments, baseline.segments), 15.0);
        // Its one thread is JUCE's LV2 worker, which the host starts and which polls every
        // millisecond: the host's cost more than the plug-in's, so the comparison leaves it out.
        const auto x42Ms = x42Added.processBlockMs + x42Added.messageMs;
        std::printf ("against x42's own %.3f ms (its processBlock and messages; goal with the editor closed: 1/10 of it):\n"
                     "  editor closed %.3f, with a reader %.3f of it\n",
                     x42Ms,
                     closedAdded.totalMs / x42Ms,
                     readingAdded.totalMs / x42Ms);
    }
    else
    {
        std::printf ("x42's spectr30stereo (LV2, Debian package x42-plugins) is not installed: no comparison\n");
    }

    // What the framework costs a plug-in declared as Quelvisto is, whether anyone looks or not: the
    // parameter tree's timer wakes JUCE's timer thread and the message thread, and the wrapper
    // offers the MIDI input's controllers as parameters, which a host handles like any other.
    if (shell != nullptr)
    {
        const auto shellAdded = wholeAdded (shell->whole, baseline.whole);
        printAddedWithoutGoal ("its empty shell, whole run", shellAdded);
        printAddedWithoutGoal ("its empty shell, median second", medianAdded (shell->segments, baseline.segments));
        std::printf ("(the empty plug-in with Quelvisto's MIDI input and JUCE's parameter tree, nobody reading)\n"
                     "above its empty shell, ms per audio-second: editor closed %.3f; a reader present %.3f, its processBlock %.3f\n",
                     closedAdded.totalMs - shellAdded.totalMs,
                     readingAdded.totalMs - shellAdded.totalMs,
                     readingAdded.processBlockMs - shellAdded.processBlockMs);
    }

    std::printf ("(each median: of the %d seconds that the phases played side by side, what the plug-in added in each)\n",
                 (int) std::min (reading.segments.size(), baseline.segments.size()));
    std::printf ("Quelvisto in all, editor closed %.2f x and with a reader %.2f x the empty plug-in\n",
                 1.0 + closedAdded.totalMs / baseline.whole.total(),
                 1.0 + readingAdded.totalMs / baseline.whole.total());
    std::printf ("the empty plug-in's processBlock beside Quelvisto in the same audio thread: %.3f ms (closed), %.3f ms (reader)\n",
                 closed.whole.pairedEmptyProcessBlockMs,
                 reading.whole.pairedEmptyProcessBlockMs);
    std::printf ("processBlock with a reader above the empty plug-in's: whole run %.3f ms, median second %.3f ms (goal 0.5 ms)\n",
                 readingAdded.processBlockMs,
                 readingMedianAdded.processBlockMs);
    std::printf ("\nthreads each plug-in started, ms per audio-second:\n  empty: %s\n  editor closed: %s\n  reader: %s\n",
                 baseline.whole.threadNames.joinIntoString (", ").toRawUTF8(),
                 closed.whole.threadNames.joinIntoString (", ").toRawUTF8(),
                 reading.whole.threadNames.joinIntoString (", ").toRawUTF8());
    if (shell != nullptr)
        std::printf ("  empty shell: %s\n", shell->whole.threadNames.joinIntoString (", ").toRawUTF8());
    if (x42)
        std::printf ("  x42: %s (JUCE's LV2 worker)\n", x42->whole.threadNames.joinIntoString (", ").toRawUTF8());
    return 0;
}
