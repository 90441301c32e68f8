// What one hand-made stored state costs the plug-in: the time of its load (setStateInformation)
// and of the message thread's save after it (getStateInformation), in real time and in the
// process's CPU time (steadier on a shared machine), the size of both blocks and the peak memory
// above what the process held with the block in hand, as a multiple of the block.
// Each run measures one state in a process of its own, so that one peak is not another's.
//
//     QuelvistoStateCost small | bands-random N | bands-colliding N | stroke N ROW | strokes N
//
// "bands-*" holds N bands with random ids or with ids of one juce::Uuid::hash, each with a
// modification; "stroke" one live stroke of N display points on row ROW of the point-scale table
// (8 is "16"); "strokes" the same N points as strokes of 1,000 at a scale of 1, a state of that
// length that no bound resamples, to set the long stroke against. Linux only: the peak is the kernel's VmHWM, reset once the block is built.

#include "document/StrokeGeometry.h"
#include "engine/QuelvistoProcessor.h"
#include "support/LargeDocuments.h"

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

namespace
{
struct Elapsed
{
    double realSeconds, cpuSeconds;
};

template <typename Work>
Elapsed timed (Work&& work)
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto startCpu = std::clock();
    work();
    return { (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0, (double) (std::clock() - startCpu) / CLOCKS_PER_SEC };
}

// The kernel's figure for this process from /proc/self/status, in bytes.
double statusBytes (const char* field)
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind (field, 0) == 0)
            return std::atof (line.c_str() + std::strlen (field) + 1) * 1024.0;

    return 0.0;
}

constexpr int strokeLength = 1000;

std::unique_ptr<juce::XmlElement> documentFor (int argc, char** argv)
{
    const juce::String kind (argc > 1 ? argv[1] : "");
    const auto count = argc > 2 ? std::atoi (argv[2]) : 0;

    if (kind == "small")
        return LargeDocuments::documentOf (LargeDocuments::waveStroke (100, 4));

    if (kind == "bands-random" && count > 0)
    {
        std::vector<juce::Uuid> ids ((size_t) count);
        return LargeDocuments::bandsAndModifications (ids, {});
    }

    if (kind == "bands-colliding" && count > 0)
        return LargeDocuments::bandsAndModifications (LargeDocuments::idsSharingOneHash (count), {});

    if (kind == "stroke" && count > 1 && argc > 3)
        return LargeDocuments::documentOf (LargeDocuments::waveStroke (count, std::atoi (argv[3])));

    if (kind == "strokes" && count >= strokeLength)
    {
        auto root = LargeDocuments::documentOf (LargeDocuments::waveStroke (strokeLength, StrokeGeometry::defaultPointScaleRow));

        for (auto i = count / strokeLength - 1; i > 0; --i)
            LargeDocuments::prependChild (*root, LargeDocuments::waveStroke (strokeLength, StrokeGeometry::defaultPointScaleRow));

        return root;
    }

    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock block;

    if (auto document = documentFor (argc, argv))
        juce::AudioProcessor::copyXmlToBinary (*document, block);
    else
    {
        std::fprintf (stderr, "usage: QuelvistoStateCost small | bands-random N | bands-colliding N | stroke N ROW | strokes N\n");
        return 64;
    }

    QuelvistoProcessor processor;
    malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5"; // VmHWM starts again from VmRSS
    const auto heldBytes = statusBytes ("VmRSS:");

    const auto load = timed ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    juce::MemoryBlock saved;
    const auto save = timed ([&] { processor.getStateInformation (saved); });

    const auto peakAboveBytes = statusBytes ("VmHWM:") - heldBytes;
    std::printf ("%s %s %s: block %.2f MB, load %.3f s (CPU %.3f s), save %.3f s (CPU %.3f s), saved block %.2f MB, "
                 "peak %.1f MB above the %.1f MB held (%.1f x the block)\n",
                 argv[1],
                 argc > 2 ? argv[2] : "",
                 argc > 3 ? argv[3] : "",
                 (double) block.getSize() / 1.0e6,
                 load.realSeconds,
                 load.cpuSeconds,
                 save.realSeconds,
                 save.cpuSeconds,
                 (double) saved.getSize() / 1.0e6,
                 peakAboveBytes / 1.0e6,
                 heldBytes / 1.0e6,
                 peakAboveBytes / (double) block.getSize());
    return 0;
}
