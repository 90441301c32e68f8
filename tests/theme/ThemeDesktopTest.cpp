#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// These tests need a process in which JUCE has made no desktop yet, and they shut JUCE down in
// the middle, as a host does when the last plug-in instance closes. Each runs in a child process
// of its own; a failed check is written to the child's error output and fails its exit status.

namespace
{
// The desktop tells its dark-mode listeners of a change only when the operating system's setting
// changes; this reaches the private member that does so, to test that the watcher is registered.
using DesktopMember = void (juce::Desktop::*)();
DesktopMember desktopDarkModeChanged();

template <DesktopMember member>
struct DesktopDarkModeChangedAccess
{
    friend DesktopMember desktopDarkModeChanged() { return member; }
};

template struct DesktopDarkModeChangedAccess<&juce::Desktop::darkModeChanged>;

// Pretends the operating system switched: the stored setting is the opposite of what the desktop
// reports, and the desktop announces a change. A registered watcher reads the real value back.
void announceOsSwitch()
{
    auto& desktop = juce::Desktop::getInstance();
    Theme::state().osDark = ! desktop.isDarkModeActive();
    (desktop.*desktopDarkModeChanged())();
}

class ChildChecks
{
public:
    void check (bool passed, const char* what)
    {
        if (! passed)
            failures += std::string (what) + "\n";
    }

    [[noreturn]] void finish() const
    {
        std::fputs (failures.c_str(), stderr);
        std::fflush (stderr);
        std::_Exit (failures.empty() ? 0 : 1);
    }

private:
    std::string failures;
};

#define CHILD_CHECK(checks, condition) checks.check ((condition), #condition)

void withoutADesktop()
{
    ChildChecks checks;
    using Theme::ThemeMode;

    CHILD_CHECK (checks, ! DesktopPresence::desktopExists());
    CHILD_CHECK (checks, Theme::getThemeMode() == ThemeMode::system);
    CHILD_CHECK (checks, Theme::isDark()); // system counts as dark until the setting is read
    CHILD_CHECK (checks, Theme::state().osDark);

    CountingThemeListener widget;
    Theme::setThemeMode (ThemeMode::light);
    Theme::background();
    CHILD_CHECK (checks, ! Theme::state().watcherInstalled);
    CHILD_CHECK (checks, widget.calls == 1);

    // A switch of the operating system to dark while light is chosen is stored silently; choosing
    // system later notifies once and draws dark.
    Theme::state().osDark = false;
    Theme::osDarkModeChanged (true);
    CHILD_CHECK (checks, widget.calls == 1);
    Theme::setThemeMode (ThemeMode::system);
    CHILD_CHECK (checks, widget.calls == 2);
    CHILD_CHECK (checks, Theme::isDark());
    CHILD_CHECK (checks, Theme::background() == Theme::darkPalette().background);

    CHILD_CHECK (checks, ! DesktopPresence::desktopExists()); // nothing above made one
    checks.finish();
}

void acrossDesktops()
{
    ChildChecks checks;
    using Theme::ThemeMode;

    juce::Desktop::getInstance();
    CHILD_CHECK (checks, DesktopPresence::desktopExists());

    // In system mode a palette getter installs the watcher and reads the setting.
    Theme::background();
    CHILD_CHECK (checks, Theme::state().watcherInstalled);
    CHILD_CHECK (checks, Theme::state().osDark == juce::Desktop::getInstance().isDarkModeActive());

    {
        CountingThemeListener widget;
        announceOsSwitch();
        CHILD_CHECK (checks, widget.calls == 1);

        // The same mode again still notifies when the darkness it finds has changed.
        Theme::state().osDark = ! Theme::state().osDark;
        Theme::setThemeMode (ThemeMode::system);
        CHILD_CHECK (checks, widget.calls == 2);
    }

    // The last plug-in instance closes: JUCE deletes its desktop; a later instance starts it anew.
    juce::shutdownJuce_GUI();
    CHILD_CHECK (checks, ! DesktopPresence::desktopExists());
    CHILD_CHECK (checks, ! Theme::state().watcherInstalled);

    juce::initialiseJuce_GUI();
    Theme::isDark();
    CHILD_CHECK (checks, ! DesktopPresence::desktopExists());

    juce::Desktop::getInstance();
    CountingThemeListener laterWidget;
    CHILD_CHECK (checks, Theme::state().watcherInstalled);

    announceOsSwitch();
    CHILD_CHECK (checks, laterWidget.calls == 1); // the watcher follows the new desktop

    checks.finish();
}
} // namespace

TEST (ThemeDesktopDeathTest, WithoutADesktopNothingIsCreatedOrWatched)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (withoutADesktop(), ::testing::ExitedWithCode (0), "");
}

TEST (ThemeDesktopDeathTest, WatcherFollowsEachNewDesktop)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (acrossDesktops(), ::testing::ExitedWithCode (0), "");
}
