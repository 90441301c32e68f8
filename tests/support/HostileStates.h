#pragma once

// Stored-state texts that would hang JUCE's parser or make it read past the end of a string,
// shared by the tests and the benches that feed them to a reader. Any thread.
namespace HostileStates
{
// An entity that the parser expands for ever.
inline constexpr const char* endlessEntity = "<!DOCTYPE Annotations [<!ENTITY a \"xx;&\">]><Annotations note=\"&a;\"/>";

// An entity whose text the parser reads as an element cut off inside a character reference.
inline constexpr const char* entityOpeningACutElement = "<!DOCTYPE Annotations [<!ENTITY a \"<b n='&#x4\">]>><Annotations>&a;</Annotations>";
} // namespace HostileStates
