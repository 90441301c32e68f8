#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading the framework's binary XML block (magic number, text length, XML text, zero) from
// bytes a host hands back. Stored state is outside input: the block is refused where JUCE's own
// reader would trust it, rather than crash or hang the host on it.
//
// Any thread: a pure function of its input.
namespace StateBlock
{
// The block's document, or null when the block is not a binary XML block, is shorter than the
// text it says it holds, or its text is refused by StoredXml (not valid UTF-8, not the plain
// form JUCE's writer produces, nested too deeply) or does not parse.
std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);
} // namespace StateBlock
