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

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto storedLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto available = (juce::uint32) (sizeInBytes - headerBytes);
    const auto length = (int) juce::jmin (storedLength, available);

    if (length <= 0)
        return {};

    // The text ends at its terminating zero, or at the end of the block without one.
    const auto* text = static_cast<const char*> (data) + headerBytes;
    const auto* end = static_cast<const char*> (std::memchr (text, 0, (size_t) length));
    const auto textLength = end != nullptr ? (int) (end - text) : length;

    if (textLength == 0 || ! juce::CharPointer_UTF8::isValidString (text, textLength))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, textLength);

    if (! nestsAtMost (xmlText, maxElementDepth))
        return {};

    return juce::parseXML (xmlText);
}
} // namespace StateBlock
