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
// Whatever costs the parser or JUCE's XML classes more than linear time is bounded too, far above
// what the plug-in writes, and an element may not have two attributes of one name.
//
// Any thread: these are pure functions of their input.
namespace StoredXml
{
// Deepest element nesting accepted. The plug-in's documents nest four levels and a settings file
// three; the parser recurses once per level, so an absurd depth would exhaust the host's stack.
inline constexpr int maxElementDepth = 64;

// Most attributes one element may have. The plug-in's elements have at most about 15, a
// settings file's two. JUCE's elements keep attributes in a list that every set searches, so
// the framework's parameter tree and writer take time quadratic in this count.
inline constexpr int maxAttributesPerElement = 256;

// Most distinct names, of elements and attributes together, that a document may use. The
// plug-in's documents use a few dozen. JUCE's parser makes an identifier of every attribute
// name (the parameter tree of element names as well), inserting each into one sorted array
// that the whole process shares, so that n new names can cost time quadratic in n.
inline constexpr int maxDistinctNames = 4096;

// The largest code of a character reference accepted: the largest a juce::String's UTF-8 holds,
// and so the largest that JUCE's writer stores, whatever bytes the string was made from.
inline constexpr juce::int64 maxCharacterCode = 0x3fffff;

// Strict UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates
// or code points past U+10FFFF. JUCE's own check accepts some of these, and its parser then
// reads past the end of the text.
bool isValidUtf8 (const char* text, int lengthBytes);

// Where a UTF-8 text stands: in the form above and within its bounds; in the form as far as it
// was read, up to a bound (a name past the count, an element past maxDepth or past the
// attributes allowed, or an attribute named twice); or outside the form.
enum class PlainForm
{
    within,
    pastBounds,
    outside
};

PlainForm scanDocument (const char* text, int lengthBytes, int maxDepth = maxElementDepth);

// True when the UTF-8 text is in the form above, within the bounds above, and nests elements no
// deeper than maxDepth. It reads the text token by token as JUCE's parser does (names, quoted
// values, references, CDATA sections, closing tags), and refuses wherever the two could read it
// differently, so that no element or attribute can hide from the counts. Linear in the text's
// length (each name costs a search among the bounded set of names).
bool isPlainDocument (const char* text, int lengthBytes, int maxDepth = maxElementDepth);

// The document, or null when the text is not valid UTF-8, is not a plain document or does not
// parse.
std::unique_ptr<juce::XmlElement> parse (const char* text, int lengthBytes, int maxDepth = maxElementDepth);
} // namespace StoredXml
