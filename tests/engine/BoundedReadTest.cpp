/*
 * Checks that BoundedRead::readAtMost stops at its limit: a gzip stream that inflates to 256 MiB
 * of zeros returns false with fewer than 200000 bytes kept, and a five-byte stream read with a
 * limit of exactly five returns true with all of it.
 */
#include "engine/BoundedRead.h"

#include <gtest/gtest.h>

TEST (BoundedRead, ReadsAStreamOnlyAsFarAsTheLimit)
{
    juce::MemoryBlock zeros (1 << 20, true);
    juce::MemoryBlock compressed;
    {
        juce::MemoryOutputStream out (compressed, false);
        juce::GZIPCompressorOutputStream zipped (out, 9);
        for (int i = 0; i < 256; ++i)
            zipped.write (zeros.getData(), zeros.getSize());
    }

    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream inflating (source);
    juce::MemoryBlock read;
    EXPECT_FALSE (BoundedRead::readAtMost (inflating, 100000, read));
    EXPECT_LT (read.getSize(), (size_t) 200000);

    juce::MemoryInputStream small ("12345", 5, false);
    EXPECT_TRUE (BoundedRead::readAtMost (small, 5, read));
    EXPECT_EQ (read.toString(), "12345");
}
