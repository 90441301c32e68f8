#include "engine/StateBlock.h"

#include "engine/StoredXml.h"

#include <cstring>

namespace
{
// The framework's marker at the start of a binary XML block.
constexpr juce::uint32 magicXmlNumber = 0x21324356;
constexpr int headerBytes = 8;
} // namespace

namespace StateBlock
{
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

    return StoredXml::parse (text, textLength);
}
} // namespace StateBlock
