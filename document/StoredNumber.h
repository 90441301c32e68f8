#pragma once

#include <juce_core/juce_core.h>

// Numbers read from stored text. JUCE's decimal reader accumulates an exponent in an int, so a
// stored "1e99999999999" overflows it; these readers give such a text the value it stands for
// (an infinity or a zero) and leave every other text to JUCE, so ordinary values read exactly as
// JUCE reads them.
namespace StoredNumber
{
// The text with an exponent of more than nine significant digits written as nine nines (same
// sign), which JUCE reads without overflow to the same infinity or zero; any other text as it is.
juce::String withBoundedExponent (const juce::String& text);

double toDouble (const juce::String& text);

// getDoubleAttribute with the bounded exponent: fallback when the attribute is missing.
double readDouble (const juce::XmlElement& element, juce::StringRef name, double fallback);

// readDouble narrowed with care: a double beyond the float range is undefined to convert, so it
// becomes an infinity of its sign, which readers treat as any other value that is not finite.
float readFloat (const juce::XmlElement& element, juce::StringRef name, float fallback);
} // namespace StoredNumber
