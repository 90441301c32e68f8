#pragma once

#include <juce_core/juce_core.h>

// Reading a stream that comes from outside the plug-in (a stored file, a compressed block) no
// further than a bound, so that a huge or endlessly inflating input costs no more memory than the
// bound allows.
//
// Any thread: it touches only the stream and the block it is given.
namespace BoundedRead
{
// Reads what is left of the stream into the block, and false (with the block holding part of
// it) as soon as it holds more than maxBytes: a compressed stream is inflated only that far.
bool readAtMost (juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& destination);
} // namespace BoundedRead
