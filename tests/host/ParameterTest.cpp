#include "HostFixture.h"
#include "MemoryIBStream.h"

#include <limits>

// The parameters as a host lists them: the plug-in's four in their order, then the wrapper's
// bypass, then whatever else the wrapper adds.

namespace
{
struct ParameterRow
{
    const char* parameterId;
    const char* name;
    std::vector<const char*> valueTexts; // one per step, lowest first
    int defaultStep;
};

const std::vector<ParameterRow>& pluginParameters()
{
    static const std::vector<ParameterRow> rows{
        { "bandResolution",
          "Band Resolution",
          { "1/1 Octave (11 bands)", "1/3 Octave (31 bands)", "1/6 Octave (62 bands)", "1/9 Octave (93 bands)", "1/12 Octave (124 bands)" },
          1 },
        { "drWindow",
          "DR Window",
          { "400 ms - EBU momentary (BS.1770)", "1 s", "3 s - EBU DR gating (default)", "6 s", "10 s", "30 s" },
          2 },
        { "tilt", "Spectral Tilt", { "Flat (no tilt)", "+3.0 dB/octave", "+4.5 dB/octave" }, 0 },
        { "monitoring", "Input Monitoring", { "Off", "On" }, 1 },
    };
    return rows;
}

float normalisedStep (int step, int stepCount)
{
    return (float) step / (float) (stepCount - 1);
}

juce::String idOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}

constexpr int midiChannelCount = 16;
constexpr int midiControllersPerChannel = 130; // 128 controllers, aftertouch and pitch bend
} // namespace

class HostParameters : public HostFixture
{
protected:
    // Sets normalised values as a host's automation does, hands them over with a block, and loads
    // the state saved then into a second instance, which it returns.
    std::unique_ptr<juce::AudioPluginInstance> restoredAfterSetting (const std::vector<std::pair<const char*, float>>& values, juce::MemoryBlock& state)
    {
        instance->prepareToPlay (sampleRateHz, defaultBlockSize);

        for (const auto& [parameterId, value] : values)
            if (auto* parameter = parameterFor (parameterId))
                parameter->setValue (value);

        juce::AudioBuffer<float> block (2, defaultBlockSize);
        block.clear();
        juce::MidiBuffer midi;
        instance->processBlock (block, midi);
        instance->getStateInformation (state);

        juce::String error;
        auto restored = host.instantiate (builtBundle(), sampleRateHz, defaultBlockSize, error);

        if (restored != nullptr)
            restored->setStateInformation (state.getData(), (int) state.getSize());

        return restored;
    }
};

TEST_F (HostParameters, PluginParametersComeFirstInTheirOrder)
{
    const auto& parameters = instance->getParameters();
    const auto& rows = pluginParameters();
    ASSERT_GE (parameters.size(), (int) rows.size());

    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& row = rows[index];
        const auto& parameter = *parameters[(int) index];
        const auto stepCount = (int) row.valueTexts.size();
        SCOPED_TRACE (row.parameterId);

        EXPECT_EQ (parameter.getName (100), row.name);
        EXPECT_EQ (idOf (parameter), juce::String (juce::VST3ClientExtensions::convertJuceParameterId (row.parameterId, true)));
        EXPECT_EQ (parameter.getNumSteps(), stepCount);
        EXPECT_TRUE (parameter.isDiscrete());
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_EQ (parameter.getLabel(), "");
        EXPECT_FLOAT_EQ (parameter.getDefaultValue(), normalisedStep (row.defaultStep, stepCount));
        EXPECT_FLOAT_EQ (parameter.getValue(), normalisedStep (row.defaultStep, stepCount));
        EXPECT_EQ (parameter.getCurrentValueAsText(), row.valueTexts[(size_t) row.defaultStep]);

        for (int step = 0; step < stepCount; ++step)
            EXPECT_EQ (parameter.getText (normalisedStep (step, stepCount), 1024), row.valueTexts[(size_t) step]) << "step " << step;
    }
}

TEST_F (HostParameters, WrapperAddsBypassThenMidiControllers)
{
    const auto& parameters = instance->getParameters();
    const auto firstWrapperIndex = (int) pluginParameters().size();
    ASSERT_GT (parameters.size(), firstWrapperIndex);

    // The plug-in declares no bypass of its own, so the wrapper exports one right after it.
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[firstWrapperIndex]);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (idOf (*bypass), juce::String (0x62797073)); // 'byps'
    EXPECT_EQ (bypass->getNumSteps(), 2);
    EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 0.0f);

    // Because the plug-in wants MIDI input, the wrapper maps every controller of every channel
    // to a parameter of its own, not automatable; JUCE's host lists them all.
    const auto firstMidiIndex = firstWrapperIndex + 1;
    ASSERT_EQ (parameters.size(), firstMidiIndex + midiChannelCount * midiControllersPerChannel);

    const auto* first = parameters[firstMidiIndex];
    const auto* last = parameters.getLast();
    EXPECT_EQ (first->getName (100), "MIDI CC 0|0");
    EXPECT_EQ (last->getName (100), "MIDI CC 15|129");
    EXPECT_FALSE (first->isAutomatable());
    EXPECT_FALSE (last->isAutomatable());

    // No program parameter: the plug-in has a single program.
    for (auto* parameter : parameters)
        EXPECT_NE (parameter->getName (100), "Program");
}

TEST_F (HostParameters, ValuesSetByTheHostSurviveAStateRoundTrip)
{
    // Steps other than the defaults: band resolution 1/12, DR window 30 s, tilt +4.5, monitoring off.
    const std::vector<std::pair<const char*, int>> chosenSteps{
        { "bandResolution", 4 },
        { "drWindow", 5 },
        { "tilt", 2 },
        { "monitoring", 0 }
    };

    std::vector<std::pair<const char*, float>> values;

    for (const auto& [parameterId, step] : chosenSteps)
    {
        auto* parameter = parameterFor (parameterId);
        ASSERT_NE (parameter, nullptr) << parameterId;
        values.emplace_back (parameterId, normalisedStep (step, parameter->getNumSteps()));
    }

    juce::MemoryBlock state;
    const auto restored = restoredAfterSetting (values, state);
    ASSERT_GT (state.getSize(), 0u);
    ASSERT_NE (restored, nullptr);

    const auto& rows = pluginParameters();

    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& parameter = *restored->getParameters()[(int) index];
        const auto step = chosenSteps[index].second;
        SCOPED_TRACE (rows[index].parameterId);

        EXPECT_FLOAT_EQ (parameter.getValue(), normalisedStep (step, parameter.getNumSteps()));
        EXPECT_EQ (parameter.getCurrentValueAsText(), rows[index].valueTexts[(size_t) step]);
    }
}

// Automated to NaN, every parameter acts as at its lowest step; the saved state says so, and the
// restored instance shows it, rather than a NaN that the next host would be handed.
TEST_F (HostParameters, ANanFromTheHostIsSavedAsTheLowestStep)
{
    std::vector<std::pair<const char*, float>> values;

    for (const auto& row : pluginParameters())
        values.emplace_back (row.parameterId, std::numeric_limits<float>::quiet_NaN());

    juce::MemoryBlock state;
    const auto restored = restoredAfterSetting (values, state);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (parameterFor ("monitoring")->getCurrentValueAsText(), "Off");

    // What the host keeps in its project: IComponent::getState.
    MemoryIBStream stream;
    ASSERT_EQ (PluginHost::componentOf (*instance)->getState (&stream), Steinberg::kResultOk);
    const auto stored = juce::AudioProcessor::getXmlFromBinary (stream.getData().getData(), (int) stream.getData().getSize());
    ASSERT_NE (stored, nullptr);
    const auto* params = stored->getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);

    for (const auto* param : params->getChildIterator())
        EXPECT_EQ (param->getStringAttribute ("value"), "0.0") << param->getStringAttribute ("id");

    const auto& rows = pluginParameters();

    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& parameter = *restored->getParameters()[(int) index];
        SCOPED_TRACE (rows[index].parameterId);
        EXPECT_EQ (parameter.getValue(), 0.0f);
        EXPECT_EQ (parameter.getCurrentValueAsText(), rows[index].valueTexts.front());
    }
}
