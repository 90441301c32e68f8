/*
 * Registers listeners and, once a writer calls notifyListeners after changing a field, calls
 * displayModeChanged on each.
 */
#include "document/SpectrumDisplayMode.h"

void SpectrumDisplayMode::addListener (Listener* listener)
{
    listeners.add (listener);
}

void SpectrumDisplayMode::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void SpectrumDisplayMode::notifyListeners()
{
    listeners.call ([] (Listener& l) { l.displayModeChanged(); });
}
