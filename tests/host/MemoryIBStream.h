#pragma once

#include "Vst3Sdk.h"

#include <juce_core/juce_core.h>

// The byte stream a host hands to IComponent::getState and setState, kept in memory.
// Owned on the stack by the test; reference counting only satisfies the interface.
class MemoryIBStream final : public Steinberg::IBStream
{
public:
    MemoryIBStream() = default;
    explicit MemoryIBStream (const juce::MemoryBlock& initialData)
        : data (initialData)
    {}

    const juce::MemoryBlock& getData() const noexcept { return data; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

private:
    juce::MemoryBlock data;
    Steinberg::int64 position = 0;
};
