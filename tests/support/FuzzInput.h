#pragma once

#include <juce_core/juce_core.h>

// What the fuzzers' inputs hold. Most are the text of a stored state alone: the harness puts the
// framework's block header (magic number, text length) and its terminating zero around it, so
// that the length stays true whatever a mutation does to the text. An input that starts with the
// magic number is the whole block as a host hands it back, header and all, which tests the
// header's own checks.
namespace FuzzInput
{
inline constexpr juce::uint32 blockMagicNumber = 0x21324356;
inline constexpr size_t blockHeaderBytes = 8;

inline bool isWholeBlock (const void* data, size_t sizeBytes)
{
    return sizeBytes >= 4 && juce::ByteOrder::littleEndianInt (data) == blockMagicNumber;
}

// The block a host would hand back for this input.
inline juce::MemoryBlock toStateBlock (const void* data, size_t sizeBytes)
{
    if (isWholeBlock (data, sizeBytes))
        return { data, sizeBytes };

    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) blockMagicNumber);
        out.writeInt ((int) sizeBytes + 1);
        out.write (data, sizeBytes);
        out.writeByte (0);
    }
    return block;
}

// The input that stands for a well-formed block: its text.
inline juce::MemoryBlock fromStateBlock (const juce::MemoryBlock& block)
{
    if (block.getSize() <= blockHeaderBytes + 1)
        return {};

    return { juce::addBytesToPointer (block.getData(), blockHeaderBytes), block.getSize() - blockHeaderBytes - 1 };
}
} // namespace FuzzInput
