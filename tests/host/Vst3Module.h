#pragma once

#include "Vst3Sdk.h"

#include <juce_core/juce_core.h>

#include <vector>

// A VST3 module opened directly, as a host's scanner opens it: the shared library inside the
// bundle, its module entry, and its plug-in factory. The tests read the factory's own class
// information through it, below what JUCE's hosting layer reports.
//
// Threads: message thread; one object per module at a time.
class Vst3Module
{
public:
    struct ClassRecord
    {
        juce::String classId; // 32 hex digits, the four 32-bit words in order
        juce::String category;
        juce::String name;
        juce::String vendor;
        juce::String version;
        juce::String sdkVersion;
        juce::String subCategories;
        Steinberg::uint32 classFlags = 0;
        Steinberg::int32 cardinality = 0;
    };

    explicit Vst3Module (const juce::File& bundle);
    ~Vst3Module();

    bool isOpen() const noexcept { return factory != nullptr; }
    juce::String getError() const { return error; }

    Steinberg::PFactoryInfo getFactoryInfo() const;
    std::vector<ClassRecord> getClasses() const;

    // The bundle's shared library for this machine, or an invalid File.
    static juce::File findLibrary (const juce::File& bundle);

private:
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (Vst3Module)
};
