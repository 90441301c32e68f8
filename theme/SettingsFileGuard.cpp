#include "theme/SettingsFileGuard.h"

#include "engine/BoundedRead.h"
#include "engine/StoredXml.h"

#include <cstring>

namespace
{
// The first four bytes of the properties file's binary forms, as JUCE writes them.
constexpr const char* binaryMarker = "PROP";
constexpr const char* compressedMarker = "CPRP";
constexpr int markerBytes = 4;

bool startsWith (const juce::MemoryBlock& bytes, const char* marker)
{
    return bytes.getSize() >= (size_t) markerBytes && std::memcmp (bytes.getData(), marker, (size_t) markerBytes) == 0;
}

// The binary form: a count, then each key and value as UTF-8 ending in a zero. JUCE reads as many
// pairs as the count says, or until the data ends.
std::optional<juce::StringPairArray> readBinary (const juce::MemoryBlock& data)
{
    juce::StringPairArray values (false);

    if (data.getSize() < 4)
        return values;

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = (int) data.getSize();
    auto count = (int) juce::ByteOrder::littleEndianInt (bytes);
    int position = 4;
    int pairs = 0;

    const auto nextString = [&] (juce::String& text) {
        const auto start = position;

        while (position < size && bytes[position] != 0)
            ++position;

        const auto length = position - start;
        position = juce::jmin (size, position + 1);

        if (length > SettingsFileGuard::maxValueBytes || ! StoredXml::isValidUtf8 (bytes + start, length))
            return false;

        text = juce::String::fromUTF8 (bytes + start, length);
        return true;
    };

    while (--count >= 0 && position < size)
    {
        juce::String key, value;

        if (++pairs > SettingsFileGuard::maxKeys || ! nextString (key) || ! nextString (value))
            return std::nullopt;

        if (key.isNotEmpty())
            values.set (key, value);
    }

    return values;
}

// The XML form: "PROPERTIES" holding a "VALUE" per key, its value in "val" or, where the value
// was itself XML, as the element's first child.
std::optional<juce::StringPairArray> readXml (const juce::MemoryBlock& data)
{
    const auto* text = static_cast<const char*> (data.getData());
    auto length = (int) data.getSize();

    if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        length -= 3;
    }

    const auto xml = StoredXml::parse (text, length);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return std::nullopt;

    juce::StringPairArray values (false);
    int keys = 0;

    for (const auto* element : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto* child = element->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : element->getStringAttribute ("val");

        if (++keys > SettingsFileGuard::maxKeys || (int) value.getNumBytesAsUTF8() > SettingsFileGuard::maxValueBytes)
            return std::nullopt;

        if (const auto name = element->getStringAttribute ("name"); name.isNotEmpty())
            values.set (name, value);
    }

    return values;
}
} // namespace

namespace SettingsFileGuard
{
std::optional<juce::StringPairArray> read (const juce::File& file)
{
    if (! file.exists())
        return juce::StringPairArray (false);

    if (file.getSize() > (juce::int64) maxFileBytes)
        return std::nullopt;

    juce::FileInputStream stream (file);
    juce::MemoryBlock bytes;

    // The size is bounded again while reading: the file may have grown since.
    if (! stream.openedOk() || ! BoundedRead::readAtMost (stream, maxFileBytes, bytes))
        return std::nullopt;

    if (bytes.isEmpty())
        return juce::StringPairArray (false);

    if (startsWith (bytes, compressedMarker))
    {
        juce::MemoryInputStream compressed (juce::addBytesToPointer (bytes.getData(), markerBytes), bytes.getSize() - markerBytes, false);
        juce::GZIPDecompressorInputStream inflating (compressed);
        juce::MemoryBlock inflated;

        if (! BoundedRead::readAtMost (inflating, maxFileBytes, inflated))
            return std::nullopt;

        return readBinary (inflated);
    }

    if (startsWith (bytes, binaryMarker))
        return readBinary ({ juce::addBytesToPointer (bytes.getData(), markerBytes), bytes.getSize() - markerBytes });

    return readXml (bytes);
}
} // namespace SettingsFileGuard
