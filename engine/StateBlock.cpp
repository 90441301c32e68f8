#include "engine/StateBlock.h"

#include <cstring>

namespace
{
// The framework's marker at the start of a binary XML block.
constexpr juce::uint32 magicXmlNumber = 0x21324356;
constexpr int headerBytes = 8;
} // namespace

namespace StateBlock
{
bool isValidUtf8 (const char* text, int length)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
    const auto isContinuation = [] (juce::uint8 byte) { return (byte & 0xc0) == 0x80; };

    for (int i = 0; i < length;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
        int extra = 0;
        juce::uint8 secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
        {
            extra = 2;
            secondLow = 0xa0;
        }
        else if (lead >= 0xe1 && lead <= 0xec)
            extra = 2;
        else if (lead == 0xed)
        {
            extra = 2;
            secondHigh = 0x9f;
        }
        else if (lead >= 0xee && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
        {
            extra = 3;
            secondLow = 0x90;
        }
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else if (lead == 0xf4)
        {
            extra = 3;
            secondHigh = 0x8f;
        }
        else
            return false;

        if (i + extra >= length || bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
            return false;

        for (int k = 2; k <= extra; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += extra + 1;
    }

    return true;
}

bool nestsAtMost (juce::StringRef text, int maxDepth)
{
    // Only the markup characters matter, and they are all ASCII, so the UTF-8 bytes are scanned.
    enum class Scan
    {
        content,
        insideTag,
        insideQuotes,
        untilTagEnd,
        untilCommentEnd,
        untilCDataEnd
    };

    const auto startsWith = [] (const char* p, const char* prefix) { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; };

    const auto* c = text.text.getAddress();
    auto scan = Scan::content;
    char quote = 0;
    int depth = 0;

    for (; *c != 0; ++c)
    {
        switch (scan)
        {
            case Scan::content:
                if (*c != '<')
                    break;

                if (c[1] == '/')
                {
                    depth = juce::jmax (0, depth - 1);
                    scan = Scan::untilTagEnd;
                }
                else if (startsWith (c, "<!--"))
                {
                    scan = Scan::untilCommentEnd;
                }
                else if (startsWith (c, "<![CDATA["))
                {
                    scan = Scan::untilCDataEnd;
                }
                else if (c[1] == '!' || c[1] == '?')
                {
                    scan = Scan::untilTagEnd;
                }
                else
                {
                    if (++depth > maxDepth)
                        return false;

                    scan = Scan::insideTag;
                }
                break;

            case Scan::insideTag:
                if (*c == '"' || *c == '\'')
                {
                    quote = *c;
                    scan = Scan::insideQuotes;
                }
                else if (*c == '/' && c[1] == '>')
                {
                    depth = juce::jmax (0, depth - 1);
                }
                else if (*c == '>')
                {
                    scan = Scan::content;
                }
                break;

            case Scan::insideQuotes:
                if (*c == quote)
                    scan = Scan::insideTag;
                break;

            case Scan::untilTagEnd:
                if (*c == '>')
                    scan = Scan::content;
                break;

            case Scan::untilCommentEnd:
                if (startsWith (c, "-->"))
                    scan = Scan::untilTagEnd;
                break;

            case Scan::untilCDataEnd:
                if (startsWith (c, "]]>"))
                    scan = Scan::untilTagEnd;
                break;
        }
    }

    return true;
}

bool holdsInstructionPastDeclaration (const juce::String& text)
{
    auto rest = text.trimStart();

    if (rest.startsWith ("<?xml"))
    {
        const auto declarationEnd = rest.indexOf ("?>");

        // An instruction is only skipped up to a "?>": without one there is nothing to loop on.
        if (declarationEnd < 0)
            return false;

        rest = rest.substring (declarationEnd + 2);
    }

    return rest.contains ("<?");
}

bool endsInsideHexReference (const juce::String& text)
{
    const auto start = juce::jmax (text.lastIndexOf ("&#x"), text.lastIndexOf ("&#X"));
    return start >= 0 && text.substring (start + 3).containsOnly ("0123456789abcdefABCDEF");
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto storedLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto available = (juce::uint32) (sizeInBytes - headerBytes);

    // A block shorter than the text it says it holds was cut off. The parser would still make a
    // document of what is left (a cut inside the root's opening tag leaves an empty root), and
    // loading it would replace the project with nothing.
    if (storedLength > available)
        return {};

    const auto length = (int) storedLength;

    if (length <= 0)
        return {};

    // The text ends at its terminating zero, or at the end of the block without one.
    const auto* text = static_cast<const char*> (data) + headerBytes;
    const auto* end = static_cast<const char*> (std::memchr (text, 0, (size_t) length));
    const auto textLength = end != nullptr ? (int) (end - text) : length;

    if (textLength == 0 || ! isValidUtf8 (text, textLength))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, textLength);

    if (! nestsAtMost (xmlText, maxElementDepth) || holdsInstructionPastDeclaration (xmlText)
        || endsInsideHexReference (xmlText))
        return {};

    return juce::parseXML (xmlText);
}
} // namespace StateBlock
