#include "HostFixture.h"

// The layouts a host may ask for, checked through the plug-in's own answer to
// setBusArrangements while the instance is inactive.

using HostBusLayout = HostFixture;

TEST_F (HostBusLayout, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Row
    {
        Set input;
        Set output;
        bool accepted;
    };

    const Row rows[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((row.input.getDescription() + " to " + row.output.getDescription()).toStdString());

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.input);
        layout.outputBuses.add (row.output);

        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), row.accepted);
        EXPECT_EQ (instance->setBusesLayout (layout), row.accepted);
    }

    // A refused layout leaves the last accepted one in place.
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), Set::stereo());
}

TEST_F (HostBusLayout, MonoLayoutSticksThroughPrepare)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::mono(), defaultBlockSize));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 1);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);
    EXPECT_EQ (instance->getLatencySamples(), 0);
}
