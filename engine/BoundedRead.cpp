/*
 * Copies a stream into a block in 64 KiB chunks, and returns false once the copy outgrows the
 * bound.
 */
#include "engine/BoundedRead.h"

namespace BoundedRead
{
bool readAtMost (juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& destination)
{
    constexpr int chunkBytes = 65536;
    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    juce::HeapBlock<char> chunk (chunkBytes);

    for (;;)
    {
        const auto read = stream.read (chunk.get(), chunkBytes);

        // A read of zero bytes or fewer is the end of the stream, and it counts as success.
        if (read <= 0)
            return true;

        out.write (chunk.get(), (size_t) read);

        if (out.getDataSize() > maxBytes)
            return false;
    }
}
} // namespace BoundedRead
