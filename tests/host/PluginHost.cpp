/*
 * Scans a VST3 bundle for its audio-effect classes through one JUCE format object and creates an
 * instance from the first description. It also reaches the raw VST3 IComponent behind any hosted
 * instance through JUCE's extensions visitor.
 */
#include "PluginHost.h"

#include "Vst3Sdk.h"

juce::OwnedArray<juce::PluginDescription> PluginHost::describe (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::instantiate (const juce::File& bundle,
                                                                    double sampleRateHz,
                                                                    int blockSize,
                                                                    juce::String& error)
{
    // Rescans the bundle instead of taking earlier descriptions, so every call repeats the scan.
    const auto descriptions = describe (bundle);

    if (descriptions.isEmpty())
    {
        error = "no VST3 audio effect found in " + bundle.getFullPathName();
        return nullptr;
    }

    // On failure the format returns nullptr and writes its own reason into error.
    return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRateHz, blockSize, error);
}

Steinberg::Vst::IComponent* PluginHost::componentOf (juce::AudioPluginInstance& instance)
{
    // getExtensions calls only the visit method for the instance's format, so component stays null
    // for anything but a VST3 client.
    struct ComponentFinder final : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    instance.getExtensions (finder);
    return finder.component;
}
