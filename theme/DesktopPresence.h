#pragma once

// Whether JUCE's desktop exists, asked without creating it. The desktop is a singleton that
// JUCE deletes with its other shut-down objects when the last plug-in instance goes, and a
// later instance creates a new one. Message thread only.
namespace DesktopPresence
{
bool desktopExists() noexcept;
} // namespace DesktopPresence
