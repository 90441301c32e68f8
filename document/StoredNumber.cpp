#include "document/StoredNumber.h"

#include <cmath>
#include <limits>
#include <utility>

namespace StoredNumber
{
namespace
{
constexpr int maxExponentDigits = 9;

using Pointer = juce::String::CharPointerType;

// Walks JUCE's decimal grammar (blanks, sign, digits with one point, then 'e' or 'E', sign,
// digits) and returns where the exponent's significant digits start and end; both are the end
// of the number when it has no exponent.
std::pair<Pointer, Pointer> significantExponentDigits (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    for (bool pointSeen = false; p.isDigit() || (! pointSeen && *p == '.'); ++p)
        pointSeen = pointSeen || *p == '.';

    if (*p != 'e' && *p != 'E')
        return { p, p };

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    while (*p == '0')
        ++p;

    auto end = p;
    while (end.isDigit())
        ++end;

    return { p, end };
}
} // namespace

juce::String withBoundedExponent (const juce::String& text)
{
    const auto [first, end] = significantExponentDigits (text);

    if (first.lengthUpTo (end) <= (size_t) maxExponentDigits)
        return text;

    return juce::String (text.getCharPointer(), first) + juce::String::repeatedString ("9", maxExponentDigits)
           + juce::String (end);
}

double toDouble (const juce::String& text)
{
    return withBoundedExponent (text).getDoubleValue();
}

double readDouble (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    return element.hasAttribute (name) ? toDouble (element.getStringAttribute (name)) : fallback;
}

float readFloat (const juce::XmlElement& element, juce::StringRef name, float fallback)
{
    const auto value = readDouble (element, name, (double) fallback);

    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

    return (float) value;
}
} // namespace StoredNumber
