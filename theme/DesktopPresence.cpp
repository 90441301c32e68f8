#include "theme/DesktopPresence.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// JUCE 8.0.6 keeps the desktop in a private static pointer and has no accessor that leaves it
// uncreated. An explicit instantiation may name a private member, so this one hands the
// pointer's address to the function below; nothing else reads it.
juce::Desktop** desktopInstanceSlot() noexcept;

template <juce::Desktop** slot>
struct DesktopInstanceSlot
{
    friend juce::Desktop** desktopInstanceSlot() noexcept { return slot; }
};

template struct DesktopInstanceSlot<&juce::Desktop::instance>;
} // namespace

namespace DesktopPresence
{
bool desktopExists() noexcept
{
    return *desktopInstanceSlot() != nullptr;
}
} // namespace DesktopPresence
