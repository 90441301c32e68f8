#pragma once

#include "theme/DesktopPresence.h"
#include "theme/Theme.h"

#include <vector>

// A themed widget in miniature: joins the theme's listeners for its lifetime and counts the
// notifications, optionally writing its id to a shared log to show the call order.
struct CountingThemeListener : Theme::Listener
{
    explicit CountingThemeListener (std::vector<int>* callLog = nullptr, int listenerId = 0)
        : log (callLog)
        , id (listenerId)
    {
        Theme::addListener (this);
    }

    ~CountingThemeListener() override { Theme::removeListener (this); }

    void themeChanged() override
    {
        ++calls;

        if (log != nullptr)
            log->push_back (id);
    }

    std::vector<int>* log;
    int id;
    int calls = 0;
};

// The theme is one per process: a test arranges the mode and the operating system's setting
// directly and puts both back afterwards. Where a desktop exists, the setting starts as the
// operating system reports it, so that re-reading it changes nothing.
class ScopedThemeArrangement
{
public:
    ScopedThemeArrangement()
        : savedMode (Theme::state().mode)
        , savedOsDark (Theme::state().osDark)
    {
        if (DesktopPresence::desktopExists())
            Theme::state().osDark = juce::Desktop::getInstance().isDarkModeActive();
    }

    ~ScopedThemeArrangement()
    {
        Theme::state().mode = savedMode;
        Theme::state().osDark = savedOsDark;
    }

    static void arrange (Theme::ThemeMode mode) { Theme::state().mode = mode; }

private:
    Theme::ThemeMode savedMode;
    bool savedOsDark;
};
