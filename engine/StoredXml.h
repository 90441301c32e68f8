#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML text that comes from outside the plug-in (a host's stored state, the settings file that
// other products share) is checked here before JUCE's parser sees it. That parser trusts its
// input: it recurses once per nested element, expands declared entities without end, loops on a
// processing instruction followed by text and reads past the end of a cut character reference.
// JUCE's writer produces a small form of XML, so only that form is accepted: an optional leading
// "<?xml ... ?>" header, then one element, with no comment, processing instruction, DOCTYPE or
// entity declaration, and no entity but the five predefined ones and character references.
//
// Any thread: these are pure functions of their input.
namespace StoredXml
{
// Deepest element nesting accepted. The plug-in's documents nest four levels and a settings file
// three; the parser recurses once per level, so an absurd depth would exhaust the host's stack.
inline constexpr int maxElementDepth = 64;

// The largest code of a character reference accepted: the largest a juce::String's UTF-8 holds,
// and so the largest that JUCE's writer stores, whatever bytes the string was made from.
inline constexpr juce::int64 maxCharacterCode = 0x3fffff;

// Strict UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates
// or code points past U+10FFFF. JUCE's own check accepts some of these, and its parser then
// reads past the end of the text.
bool isValidUtf8 (const char* text, int lengthBytes);

// True when the UTF-8 text is in the form above and nests elements no deeper than maxDepth. It
// reads the text token by token as JUCE's parser does (names, quoted values, references, CDATA
// sections, closing tags), and refuses wherever the two could read it differently, so that no
// element can hide from the count.
bool isPlainDocument (const char* text, int lengthBytes, int maxDepth = maxElementDepth);

// The document, or null when the text is not valid UTF-8, is not a plain document or does not
// parse.
std::unique_ptr<juce::XmlElement> parse (const char* text, int lengthBytes, int maxDepth = maxElementDepth);
} // namespace StoredXml
