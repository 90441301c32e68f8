#include "theme/SettingsFileGuard.h"

#include "engine/BoundedRead.h"
#include "engine/StoredXml.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace SettingsFileGuard
{
namespace
{
// The names JUCE's properties file writes: the first four bytes of its binary forms, and the
// elements and attributes of its XML form.
constexpr const char* binaryMarker = "PROP";
constexpr const char* compressedMarker = "CPRP";
constexpr int markerBytes = 4;
constexpr int compressionLevel = 9;

constexpr const char* propertiesTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

using Format = juce::PropertiesFile::StorageFormat;

//==============================================================================
enum class PathKind
{
    nothing,
    regularFile,
    linkToRegularFile,
    other
};

std::filesystem::path nativePath (const juce::File& file)
{
#if JUCE_WINDOWS
    return { file.getFullPathName().toWideCharPointer() };
#else
    return { file.getFullPathName().toStdString() };
#endif
}

juce::File fileAt (const std::filesystem::path& path)
{
#if JUCE_WINDOWS
    return juce::File (juce::String (path.wstring().c_str()));
#else
    return juce::File (juce::String::fromUTF8 (path.c_str()));
#endif
}

// What stands at the path, by the link itself and by what it leads to: JUCE's File says only
// whether something exists and whether it is a folder, and a pipe is neither.
PathKind kindOf (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto path = nativePath (file);
    const auto itself = fs::symlink_status (path, error);

    if (itself.type() == fs::file_type::not_found)
        return PathKind::nothing;

    if (error)
        return PathKind::other;

    const auto target = fs::status (path, error);

    if (error || target.type() != fs::file_type::regular)
        return PathKind::other;

    return fs::is_symlink (itself) ? PathKind::linkToRegularFile : PathKind::regularFile;
}

// Where a write lands: the file a link leads to, so that the link stays; nowhere when something
// other than a regular file stands at the path.
juce::File fileToReplace (const juce::File& file)
{
    switch (kindOf (file))
    {
        case PathKind::nothing:
        case PathKind::regularFile:
            return file;
        case PathKind::linkToRegularFile:
        {
            std::error_code error;
            const auto target = std::filesystem::canonical (nativePath (file), error);
            return error ? juce::File() : fileAt (target);
        }
        case PathKind::other:
            break;
    }

    return {};
}

//==============================================================================
// Gathers the keys as JUCE's reader does (an empty key is skipped; a repeated one keeps its first
// place and takes the later value) in time linear in the keys: JUCE's StringPairArray::set
// searches every key it already holds.
class KeyCollector
{
public:
    // The count is what the file announces, for the room to be made at once.
    KeyCollector (Format form, int expectedCount)
    {
        contents.form = form;
        const auto room = juce::jlimit (0, maxKeys, expectedCount);
        contents.keys.ensureStorageAllocated (room);
        contents.values.ensureStorageAllocated (room);
        indexOfKey.reserve ((size_t) room);
    }

    // False once the file passes a bound.
    bool add (const juce::String& key, const juce::String& value)
    {
        if (++entries > maxKeys || ! isWithinTextBound (key) || ! isWithinTextBound (value))
            return false;

        if (key.isEmpty())
            return true;

        // The view's bytes belong to the key kept in the contents, which lives as long as the map.
        const auto [place, isNew] = indexOfKey.try_emplace (std::string_view (key.toRawUTF8(), key.getNumBytesAsUTF8()), contents.keys.size());

        if (isNew)
        {
            contents.keys.add (key);
            contents.values.add (value);
        }
        else
        {
            contents.values.set (place->second, value);
        }

        return true;
    }

    Reading finish() { return { Verdict::read, std::move (contents) }; }

private:
    static bool isWithinTextBound (const juce::String& text) { return text.getNumBytesAsUTF8() <= (size_t) maxTextBytes; }

    Contents contents;
    std::unordered_map<std::string_view, int> indexOfKey;
    int entries = 0;
};

Reading refused() { return { Verdict::refused, {} }; }

bool startsWith (const juce::MemoryBlock& bytes, const char* marker)
{
    return bytes.getSize() >= (size_t) markerBytes && std::memcmp (bytes.getData(), marker, (size_t) markerBytes) == 0;
}

// The binary form: a count, then each key and value as UTF-8 ending in a zero. JUCE reads as many
// pairs as the count says, or until the data ends.
Reading readBinary (const void* data, size_t sizeBytes, Format form)
{
    if (sizeBytes < 4)
        return { Verdict::read, { form, {}, {} } };

    const auto* bytes = static_cast<const char*> (data);
    const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (bytes);
    KeyCollector keys (form, count);
    const auto size = (int) sizeBytes;
    int position = 4;

    const auto nextString = [&] (juce::String& text) {
        const auto start = position;

        while (position < size && bytes[position] != 0)
            ++position;

        const auto length = position - start;
        position = juce::jmin (size, position + 1);

        if (! StoredXml::isValidUtf8 (bytes + start, length))
            return false;

        text = juce::String::fromUTF8 (bytes + start, length);
        return true;
    };

    for (auto remaining = (juce::int64) count; remaining > 0 && position < size; --remaining)
    {
        juce::String key, value;

        if (! nextString (key) || ! nextString (value) || ! keys.add (key, value))
            return refused();
    }

    return keys.finish();
}

Reading readCompressed (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream compressed (juce::addBytesToPointer (bytes.getData(), markerBytes), bytes.getSize() - markerBytes, false);
    juce::GZIPDecompressorInputStream inflating (compressed);
    juce::MemoryBlock inflated;

    if (! BoundedRead::readAtMost (inflating, maxFileBytes, inflated))
        return refused();

    return readBinary (inflated.getData(), inflated.getSize(), juce::PropertiesFile::storeAsCompressedBinary);
}

// The XML form: "PROPERTIES" holding a "VALUE" per key, its value in "val" or, where the value
// was itself XML, as the element's first child. Text that is not in the plain form JUCE's writer
// produces is in none of the forms; text in that form past one of its bounds is refused.
Reading readXml (const juce::MemoryBlock& data)
{
    const auto* text = static_cast<const char*> (data.getData());
    auto length = (int) data.getSize();

    if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        length -= 3;
    }

    const auto xml = StoredXml::parse (text, length);

    if (xml == nullptr)
    {
        // Depth aside, a file nested deeply but closed is in the form.
        const auto form = StoredXml::isValidUtf8 (text, length) ? StoredXml::scanDocument (text, length, std::numeric_limits<int>::max())
                                                                : StoredXml::PlainForm::outside;
        return { form == StoredXml::PlainForm::outside ? Verdict::inNoForm : Verdict::refused, {} };
    }

    if (! xml->hasTagName (propertiesTag))
        return { Verdict::inNoForm, {} };

    KeyCollector keys (juce::PropertiesFile::storeAsXML, xml->getNumChildElements());

    for (const auto* element : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto* child = element->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : element->getStringAttribute (valueAttribute);

        if (! keys.add (element->getStringAttribute (nameAttribute), value))
            return refused();
    }

    return keys.finish();
}

//==============================================================================
// Every value is kept in "val", as its text. JUCE's writer stores a value that parses as XML as an
// element instead, which its reader gives back rewritten, not always as it was.
std::unique_ptr<juce::XmlElement> toXml (const Contents& contents)
{
    // Made once: a tag or attribute name given as text is looked up in JUCE's pool of names at
    // each use.
    static const juce::String valueTagName (valueTag);
    static const juce::Identifier name (nameAttribute), value (valueAttribute);

    auto document = std::make_unique<juce::XmlElement> (propertiesTag);

    // From the last key to the first, each put in front: appending walks the whole list of
    // children every time.
    for (auto i = contents.keys.size(); --i >= 0;)
    {
        auto* element = new juce::XmlElement (valueTagName);
        element->setAttribute (name, contents.keys[i]);
        element->setAttribute (value, contents.values[i]);
        document->prependChildElement (element);
    }

    return document;
}

bool writePairs (juce::OutputStream& out, const Contents& contents)
{
    if (! out.writeInt (contents.keys.size()))
        return false;

    for (int i = 0; i < contents.keys.size(); ++i)
        if (! out.writeString (contents.keys[i]) || ! out.writeString (contents.values[i]))
            return false;

    return true;
}

// As JUCE's properties file writes them: the marker, then the pairs, deflated in the compressed
// form.
bool writeBinary (const juce::File& target, const Contents& contents)
{
    const juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        const auto compressed = contents.form == juce::PropertiesFile::storeAsCompressedBinary;

        if (! out.openedOk() || ! out.write (compressed ? compressedMarker : binaryMarker, markerBytes))
            return false;

        if (compressed)
        {
            juce::GZIPCompressorOutputStream zipped (out, compressionLevel);

            if (! writePairs (zipped, contents))
                return false;
        }
        else if (! writePairs (out, contents))
        {
            return false;
        }

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

//==============================================================================
juce::String Contents::valueOf (const juce::String& key) const
{
    return values[keys.indexOf (key)];
}

void Contents::setValue (const juce::String& key, const juce::String& value)
{
    if (const auto index = keys.indexOf (key); index >= 0)
    {
        values.set (index, value);
        return;
    }

    keys.add (key);
    values.add (value);
}

Reading read (const juce::File& file)
{
    const auto kind = kindOf (file);

    if (kind == PathKind::nothing)
        return {};

    if (kind == PathKind::other)
        return { Verdict::notRegularFile, {} };

    if (file.getSize() > (juce::int64) maxFileBytes)
        return refused();

    juce::FileInputStream stream (file);
    juce::MemoryBlock bytes;

    // The size is bounded again while reading: the file may have grown since.
    if (! stream.openedOk() || ! BoundedRead::readAtMost (stream, maxFileBytes, bytes))
        return refused();

    if (bytes.isEmpty())
        return {};

    if (startsWith (bytes, compressedMarker))
        return readCompressed (bytes);

    if (startsWith (bytes, binaryMarker))
        return readBinary (juce::addBytesToPointer (bytes.getData(), markerBytes), bytes.getSize() - markerBytes, juce::PropertiesFile::storeAsBinary);

    return readXml (bytes);
}

bool write (const juce::File& file, const Contents& contents)
{
    const auto target = fileToReplace (file);

    if (target == juce::File() || ! target.getParentDirectory().createDirectory())
        return false;

    if (contents.form == juce::PropertiesFile::storeAsXML)
        return toXml (contents)->writeTo (target);

    return writeBinary (target, contents);
}
} // namespace SettingsFileGuard
