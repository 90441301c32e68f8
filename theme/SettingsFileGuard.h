#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading the settings file that this vendor's products share, in any of the forms JUCE's
// properties file writes (XML, binary, compressed binary), under the same guards as a stored
// state: the file is outside input that another product, a damaged disk or a hand may have
// written, and JUCE's own reader would hang or crash the host on some of it, or take gigabytes
// of memory for it.
//
// Any thread: a pure function of the file's content.
namespace SettingsFileGuard
{
// Limits far above what any product stores there. The size holds before reading and, for the
// compressed form, while inflating.
inline constexpr size_t maxFileBytes = 1 << 20;
inline constexpr int maxKeys = 1000;
inline constexpr int maxValueBytes = 65536;

// The file's keys and values (key names case-sensitive), as JUCE's properties file reads them;
// no keys for a missing or empty file; nothing when the file fails a guard or does not read.
std::optional<juce::StringPairArray> read (const juce::File& file);
} // namespace SettingsFileGuard
