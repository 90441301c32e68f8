/*
 * Asks a hosted VST3 component for the analyzer probe interface and returns it in a handle that
 * releases it.
 */
#include "ProbeAccess.h"

#include "PluginHost.h"
#include "Vst3Sdk.h"

namespace ProbeAccess
{
Handle find (juce::AudioPluginInstance& instance)
{
    auto* component = PluginHost::componentOf (instance);

    if (component == nullptr)
        return {};

    void* probe = nullptr;

    // A successful queryInterface adds a reference, which the handle's Release drops.
    if (component->queryInterface (IAnalyzerProbe::IID::toTUID(), &probe) != Steinberg::kResultOk || probe == nullptr)
        return {};

    return Handle (static_cast<IAnalyzerProbe*> (probe));
}
} // namespace ProbeAccess
