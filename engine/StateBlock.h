#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading the framework's binary XML block (magic number, text length, XML text, zero) from
// bytes a host hands back. Stored state is outside input: these functions refuse what JUCE's own
// reader would trust, rather than crash or hang the host on it.
namespace StateBlock
{
// Deepest element nesting accepted. The plug-in's documents nest four levels; the XML parser
// recurses once per level, so an absurd depth would exhaust the host's stack.
inline constexpr int maxElementDepth = 64;

// The block's document, or null when the block is not a binary XML block, is shorter than the
// text it says it holds, its text is not valid UTF-8, it nests too deeply or it does not parse.
std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);

// Strict UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates
// or code points past U+10FFFF. JUCE's own check accepts some of these, and its parser then
// reads past the end of the text.
bool isValidUtf8 (const char* text, int length);

// True when the XML text nests elements no deeper than maxDepth.
bool nestsAtMost (juce::StringRef text, int maxDepth);

// True when the text holds a processing instruction ("<?") past its leading XML declaration.
// JUCE's parser loops forever on one followed by text inside an element ("<a><?p?>x</a>"); the
// framework never writes one, so such a block is refused.
bool holdsInstructionPastDeclaration (const juce::String& text);

// True when the text ends inside a hexadecimal character reference ("&#x4"). JUCE's parser then
// steps over the terminating zero and reads past the end of the text; the framework always
// closes its references with ';', so such a block is refused.
bool endsInsideHexReference (const juce::String& text);
} // namespace StateBlock
