/*
 * Tests the processor's four host parameters and how a change reaches its listeners. The fixture
 * registers one recording options, display-mode and host listener. automate acts as a host and the
 * set methods act as the editor. deliverUpdate runs the pending asynchronous update at once, so
 * its callbacks are recorded before the expectations, in the order they arrive.
 */
#include "engine/QuelvistoProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingOptionsListener : QuelvistoProcessor::OptionsListener
{
    // Records the three flags as digits in the order band, DR, tilt, so "options 010" means only
    // the DR window flag was set for that update.
    void analysisOptionsChanged (bool band, bool dr, bool tilt) override
    {
        calls.push_back ("options " + std::to_string (band) + std::to_string (dr) + std::to_string (tilt));
    }

    void monitoringChanged() override { calls.push_back ("monitoring"); }

    std::vector<std::string> calls;
};

struct RecordingDisplayModeListener : SpectrumDisplayMode::Listener
{
    void displayModeChanged() override { ++count; }
    int count = 0;
};

// Keeps each normalised value the host is told of, and counts gesture begins and ends separately
// so a test can check that they pair up.
struct GestureRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { values.push_back (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    std::vector<float> values;
    int begins = 0;
    int ends = 0;
};

struct QuelvistoProcessorOptions : ::testing::Test
{
    QuelvistoProcessorOptions()
    {
        processor.addOptionsListener (&options);
        processor.displayMode.addListener (&displayMode);
        processor.addListener (&host);
    }

    ~QuelvistoProcessorOptions() override
    {
        // The listeners are declared after the processor and so are destroyed before it; removing
        // them here keeps the processor from holding pointers to them.
        processor.removeListener (&host);
        processor.displayMode.removeListener (&displayMode);
        processor.removeOptionsListener (&options);
    }

    // What a host does when it automates a parameter: a new value, told to the listeners.
    void automate (const juce::String& id, float rawValue)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    void deliverUpdate()
    {
        processor.handleUpdateNowIfNeeded();
    }

    QuelvistoProcessor processor;
    RecordingOptionsListener options;
    RecordingDisplayModeListener displayMode;
    GestureRecorder host;
};
} // namespace

TEST (QuelvistoProcessorParameters, LayoutHasTheFourParametersInOrder)
{
    QuelvistoProcessor processor;
    const auto& params = processor.getParameters().processor.getParameters();
    ASSERT_EQ (params.size(), 4);

    const std::tuple<const char*, const char*, int, const char*> expected[] = {
        { "bandResolution", "Band Resolution", 5, "1/3 Octave (31 bands)" },
        { "drWindow", "DR Window", 6, "3 s - EBU DR gating (default)" },
        { "tilt", "Spectral Tilt", 3, "Flat (no tilt)" },
        { "monitoring", "Input Monitoring", 2, "On" },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto& [id, name, steps, text] = expected[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), id);
        EXPECT_EQ (p->getName (100), name);
        EXPECT_EQ (p->getNumSteps(), steps);
        EXPECT_EQ (p->getCurrentValueAsText(), text);
        EXPECT_EQ (p->getVersionHint(), 1);
    }

    // The defaults match the texts above. Band resolution index 1 is the third-octave row, DR
    // window 2 is the EBU gating row, tilt 0 is flat and monitoring is on.
    EXPECT_EQ (processor.getBandResolutionIndex(), 1);
    EXPECT_EQ (processor.getDrWindowIndex(), 2);
    EXPECT_EQ (processor.getTiltIndex(), 0);
    EXPECT_TRUE (processor.isMonitoring());
}

TEST_F (QuelvistoProcessorOptions, HostAutomationReportsTheChangedParameter)
{
    automate ("drWindow", 4.0f);
    deliverUpdate();

    // Only the DR flag is set, and the monitoring call follows the options call within the same
    // update.
    EXPECT_EQ (options.calls, (std::vector<std::string>{ "options 010", "monitoring" }));
    EXPECT_EQ (processor.getDrWindowIndex(), 4);
}

TEST_F (QuelvistoProcessorOptions, AnEditorChangeReportsNoChangeButApplies)
{
    processor.setBandResolutionIndex (3);
    deliverUpdate();

    // The editor setter wraps its change in one gesture and reports index 3 of 5 steps as 3 / 4 =
    // 0.75. The band count becomes 93, so the display listener hears once, yet every options flag
    // stays clear.
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values[0], 0.75f);
    EXPECT_EQ (processor.displayMode.bandCount, 93);
    EXPECT_EQ (displayMode.count, 1);
    EXPECT_EQ (options.calls, (std::vector<std::string>{ "options 000", "monitoring" }));
}

TEST_F (QuelvistoProcessorOptions, SettersClampAndIgnoreTheCurrentRow)
{
    // Out-of-range indices clamp to 0..2, and each still makes a gesture. Setting a value the
    // parameter already holds makes no gesture and sends no value.
    processor.setTiltIndex (9);
    EXPECT_EQ (processor.getTiltIndex(), 2);
    processor.setTiltIndex (-4);
    EXPECT_EQ (processor.getTiltIndex(), 0);
    EXPECT_EQ (host.begins, 2);

    processor.setTiltIndex (0);
    processor.setMonitoring (true);
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.values.size(), 2u);
}

TEST_F (QuelvistoProcessorOptions, TiltIsAppliedWithoutNotification)
{
    processor.setTiltIndex (2);
    deliverUpdate();
    // Tilt index 2 gives 4.5 dB per octave, while the display listener count stays at zero.
    EXPECT_FLOAT_EQ (processor.tiltDbPerOctave, 4.5f);
    EXPECT_EQ (displayMode.count, 0);
}

TEST_F (QuelvistoProcessorOptions, RepeatedHostReportsBeforeTheUpdateStoreNoChange)
{
    automate ("tilt", 1.0f);
    deliverUpdate();
    options.calls.clear();

    automate ("tilt", 2.0f);
    // A second report of the same value before delivery, sent straight to parameterChanged, leaves
    // every delivered flag clear. The tilt still ends at index 2.
    processor.parameterChanged ("tilt", 2.0f);
    deliverUpdate();

    EXPECT_EQ (options.calls, (std::vector<std::string>{ "options 000", "monitoring" }));
    EXPECT_FLOAT_EQ (processor.tiltDbPerOctave, 4.5f);
}

TEST_F (QuelvistoProcessorOptions, MonitoringAloneRunsTheUpdateWithoutFlags)
{
    processor.setMonitoring (false);
    deliverUpdate();

    EXPECT_FALSE (processor.isMonitoring());
    EXPECT_EQ (options.calls, (std::vector<std::string>{ "options 000", "monitoring" }));
}

TEST_F (QuelvistoProcessorOptions, RawValuesAreRoundedAndClamped)
{
    // Written into the raw value itself: through the parameter, JUCE would clamp and snap first.
    struct Case
    {
        float raw;
        int expectedIndex;
    };

    // Raw values round to the nearest index and stay within 0..5. For example, 7.6 and 5.4 both
    // give 5, 1.6 gives 2, 1.4 gives 1, and -0.4 and -3 give 0.
    auto& raw = *processor.getParameters().getRawParameterValue ("drWindow");

    for (const auto& c : { Case{ 7.6f, 5 }, Case{ 5.4f, 5 }, Case{ 1.6f, 2 }, Case{ 1.4f, 1 }, Case{ -0.4f, 0 }, Case{ -3.0f, 0 } })
    {
        raw.store (c.raw);
        EXPECT_EQ (processor.getChoiceIndex ("drWindow", 6, 2), c.expectedIndex) << c.raw;
    }

    // An ID with no parameter gives back the default that was passed in, here 1.
    EXPECT_EQ (processor.getChoiceIndex ("missing", 3, 1), 1);
}

TEST_F (QuelvistoProcessorOptions, BandCountThatStaysTheSameTellsNoDisplayListener)
{
    // Index 1 is the default, so the band count stays at 31 and no display listener is told,
    // though the band flag is still set.
    automate ("bandResolution", 1.0f);
    deliverUpdate();

    EXPECT_EQ (displayMode.count, 0);
    EXPECT_EQ (options.calls, (std::vector<std::string>{ "options 100", "monitoring" }));
}
