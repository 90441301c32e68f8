/*
 * Checks what a host learns of the built bundle: the scanner's description, the raw VST3 factory
 * read through Vst3Module, and the buses, MIDI and timing an instance reports. The first two tests
 * need only the bundle file and build their own host or module. The last two use HostFixture, so
 * each gets a fresh instance prepared at 48 kHz with 512-sample blocks. Names, vendor and version
 * are compared as exact strings.
 */
#include "HostFixture.h"
#include "Vst3Module.h"

// What a host learns about the bundle before and after it creates an instance.

TEST (HostIdentity, ScanDescribesOneAudioEffect)
{
    PluginHost host;
    // The same path HostFixture::builtBundle gives: two levels above the library directory.
    const auto bundle = juce::File (QUELVISTO_BUNDLE_LIBRARY_DIR).getParentDirectory().getParentDirectory();
    const auto descriptions = host.describe (bundle);

    ASSERT_EQ (descriptions.size(), 1);
    const auto& description = *descriptions.getFirst();

    EXPECT_EQ (description.name, "Quelvisto");
    EXPECT_EQ (description.descriptiveName, "Quelvisto");
    EXPECT_EQ (description.manufacturerName, "Orrindale");
    EXPECT_EQ (description.version, "1.0.4");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    // Only asks that the category contain Fx; the message prints the whole category on failure.
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    // The description must name the bundle directory itself, not the library inside it.
    EXPECT_EQ (juce::File (description.fileOrIdentifier), bundle);
}

TEST (HostIdentity, FactoryPublishesVendorAndThreeClasses)
{
    const auto bundle = juce::File (QUELVISTO_BUNDLE_LIBRARY_DIR).getParentDirectory().getParentDirectory();
    Vst3Module module (bundle);
    ASSERT_TRUE (module.isOpen()) << module.getError();

    const auto info = module.getFactoryInfo();
    EXPECT_STREQ (info.vendor, "Orrindale");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // Exact equality, so any factory flag besides kUnicode fails the test.
    EXPECT_EQ (info.flags, (Steinberg::int32) Steinberg::PFactoryInfo::kUnicode);

    struct Expected
    {
        const char* classId;
        const char* category;
    };

    // The third class is the framework's compatibility record; it names no other plug-in.
    const Expected expected[] = {
        { "ABCDEF019182FAEB4F72646C516C7673", kVstAudioEffectClass },
        { "ABCDEF011234ABCD4F72646C516C7673", kVstComponentControllerClass },
        { "ABCDEF01C0DEF00D4F72646C516C7673", "Plugin Compatibility Class" },
    };

    const auto classes = module.getClasses();
    // Asserted so that the indexed loop below never reads past the expected table.
    ASSERT_EQ (classes.size(), std::size (expected));

    // Classes are matched by position, so the same three classes in another order fail.
    for (size_t i = 0; i < classes.size(); ++i)
    {
        SCOPED_TRACE (classes[i].category);
        EXPECT_EQ (classes[i].classId, expected[i].classId);
        EXPECT_EQ (classes[i].category, expected[i].category);
        EXPECT_EQ (classes[i].name, "Quelvisto");
        EXPECT_EQ (classes[i].vendor, "Orrindale");
        EXPECT_EQ (classes[i].version, "1.0.4");
        EXPECT_EQ (classes[i].sdkVersion, "VST 3.7.12"); // the SDK this JUCE ships
        EXPECT_EQ (classes[i].classFlags, 0u);
        EXPECT_EQ (classes[i].cardinality, (Steinberg::int32) Steinberg::PClassInfo::kManyInstances);
    }

    // Subcategories are checked only for the audio effect class.
    EXPECT_EQ (classes[0].subCategories, "Fx");
}

using HostInstance = HostFixture;

TEST_F (HostInstance, ReportsNameBusesMidiAndNoDelay)
{
    EXPECT_EQ (instance->getName(), "Quelvisto");
    EXPECT_EQ (instance->getPluginDescription().numInputChannels, 2);
    EXPECT_EQ (instance->getPluginDescription().numOutputChannels, 2);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->getBus (true, 0)->isEnabled());
    EXPECT_TRUE (instance->getBus (false, 0)->isEnabled());

    // Latency and tail are read after prepareToPlay, where a processor can change its latency.
    instance->prepareToPlay (sampleRateHz, defaultBlockSize);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

TEST_F (HostInstance, ComponentHasOneMidiInputBusOfSixteenChannels)
{
    // The VST3 component behind the JUCE instance, which shows the event buses JUCE's host does
    // not list.
    auto* component = PluginHost::componentOf (*instance);
    ASSERT_NE (component, nullptr);

    using namespace Steinberg::Vst;
    ASSERT_EQ (component->getBusCount (kEvent, kInput), 1);
    EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);

    BusInfo info{};
    ASSERT_EQ (component->getBusInfo (kEvent, kInput, 0, info), Steinberg::kResultOk);
    // VST3 bus names are UTF-16, so the name is read as UTF-16 before comparing.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.name))), "MIDI Input");
    EXPECT_EQ (info.channelCount, 16);

    // The same BusInfo is reused; getBusInfo overwrites its fields.
    ASSERT_EQ (component->getBusInfo (kAudio, kInput, 0, info), Steinberg::kResultOk);
    EXPECT_EQ (info.busType, kMain);
    EXPECT_EQ (info.channelCount, 2);
}
