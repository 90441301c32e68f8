#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The settings file that this vendor's products share, read and written in each of the forms
// JUCE's properties file writes (XML, binary, compressed binary) with every other product's keys
// and values kept as they are. It is outside input that other products, a damaged disk or a hand
// may have written: JUCE's own reader would hang or crash the host on some of it, and reads and
// writes large files in time that grows with the square of their keys (at 10,000 keys it takes
// seconds), so this reads and writes it in linear time, within bounds.
//
// Any thread: each call touches only the file it is given. The plug-in calls them on the message
// thread, which is what keeps two of its own writes of the file apart.
namespace SettingsFileGuard
{
// Bounds far above what products store there, each read and written in well under a second. The
// size holds on disk and, for the compressed form, once inflated; keys count as they stand in the
// file, and the text bound holds for each key and each value, in UTF-8 bytes.
inline constexpr size_t maxFileBytes = 16 << 20;
inline constexpr int maxKeys = 100000;
inline constexpr int maxTextBytes = 1 << 20;

// The file's keys (case-sensitive) in the order they first appear, each with the last value the
// file gives it, as JUCE's properties file reads them, and the form they were stored in.
struct Contents
{
    juce::PropertiesFile::StorageFormat form = juce::PropertiesFile::storeAsXML;
    juce::StringArray keys;
    juce::StringArray values;

    juce::String valueOf (const juce::String& key) const; // empty for a missing key
    void setValue (const juce::String& key, const juce::String& value);
};

enum class Verdict
{
    read,          // the contents hold the file's keys: none for a missing or empty file
    refused,       // in one of the forms, but past the bounds or not as JUCE writes it: left as it is
    inNoForm,      // in none of the forms: no product reads anything from it
    notRegularFile // something else stands at the path (a pipe, a device, a folder, a broken link)
};

struct Reading
{
    Verdict verdict = Verdict::read;
    Contents contents;
};

// Only a regular file, or a symbolic link to one, is opened: opening a pipe would block until
// something writes into it.
Reading read (const juce::File& file);

// Replaces the file (for a symbolic link, the file it leads to) whole with the contents, in their
// form, through a temporary file beside it. Nothing is written where something other than a
// regular file stands. False when it could not be written.
bool write (const juce::File& file, const Contents& contents);
} // namespace SettingsFileGuard
