/*
 * Tests for ThemeSelect, a wheel selector hung on a tool button that picks light, dark or system
 * theme mode. A fixture puts the button in a host, attaches the selector and records each mode
 * passed to onThemeModeChosen. The tests check the starting option, what one wheel step down
 * applies, calls and saves, and that a mode change made elsewhere only moves the wheel. ScopedHome
 * points HOME at a fresh temp folder so that saving the mode does not touch the real settings.
 */
#include "WidgetTestSupport.h"

#include "widgets/ThemeSelect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The settings file lives under HOME on this platform: a fresh one for the test.
class ScopedHome
{
public:
    // The old HOME is kept only if it was set, so the destructor can tell restoring from
    // unsetting.
    ScopedHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            saved = home;

        // getNonexistentChildFile picks a fresh name, so a folder left by an earlier run is not
        // reused.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quelvisto-widgets-home", {}, false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (saved.has_value())
            ::setenv ("HOME", saved->c_str(), 1);
        else
            ::unsetenv ("HOME");

        // Removed after HOME is restored, together with any settings file written into it.
        folder.deleteRecursively();
    }

private:
    std::optional<std::string> saved;
    juce::File folder;
};

struct ThemeSelectFixture
{
    ThemeSelectFixture()
        : button ("Appearance", std::nullopt)
        , select (button)
    {
        host.setSize (200, 200);
        host.addAndMakeVisible (button);
        button.setBounds (80, 80, 24, 24);
        select.attachTo (host, 1);
        select.onThemeModeChosen = [this] (Theme::ThemeMode mode) { chosen.push_back (mode); };
    }

    // One step of a mouse-wheel notch over the button, downward (to the next option).
    void stepDown()
    {
        const auto e = WidgetTestSupport::mouseEvent (button, { 12, 12 }, { 12, 12 }, {});
        // A negative vertical wheel delta counts as one step to the next option.
        select.getSelect().mouseWheelMove (e, WidgetTestSupport::wheelDetails (-0.1953125f, false));
    }

    juce::Component host;
    LedToolButton button;
    ThemeSelect select;
    std::vector<Theme::ThemeMode> chosen;
};
} // namespace

TEST (ThemeSelect, StartsOnTheCurrentModeWithItsLabel)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    ThemeSelectFixture f;
    // Dark has id 1. The test below shows the order light (0), dark (1), system.
    EXPECT_EQ (f.select.getSelect().getSelectedId(), 1);
    EXPECT_EQ (f.select.getSelect().getWheel().getTitle(), "Dark");
    EXPECT_FALSE (f.select.getSelect().getWheel().isMirrored());
    EXPECT_TRUE (f.chosen.empty());
}

TEST (ThemeSelect, TurningTheWheelAppliesTheModeAndTheCallbackSavesIt)
{
#if ! (JUCE_LINUX || JUCE_BSD)
    GTEST_SKIP() << "the settings folder follows HOME only on Linux and BSD";
#endif
    ScopedHome home;
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::light);
    ThemeSelectFixture f;
    CountingThemeListener widget;
    auto begins = 0;
    f.select.onBeginChange = [&] { ++begins; };

    // What the editor does with the chosen mode.
    f.select.onThemeModeChosen = [&] (Theme::ThemeMode mode) {
        f.chosen.push_back (mode);
        Theme::saveThemeMode ("quelvisto", mode);
    };

    f.stepDown();
    EXPECT_EQ (Theme::getThemeMode(), Theme::ThemeMode::dark);
    EXPECT_TRUE (Theme::isDark());
    EXPECT_EQ (f.chosen, std::vector<Theme::ThemeMode>{ Theme::ThemeMode::dark });
    // The theme change reaches the other listener once, onBeginChange fires once before it, and
    // the saved mode reads back as dark.
    EXPECT_EQ (widget.calls, 1);
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);

    f.stepDown();
    EXPECT_EQ (Theme::getThemeMode(), Theme::ThemeMode::system);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::system);
    EXPECT_EQ (f.select.getSelect().getWheel().getTitle(), "System");

    // The last option: one more step changes nothing.
    f.stepDown();
    // Stepping past system, the last option, adds no callback.
    EXPECT_EQ (f.chosen.size(), 2u);
}

TEST (ThemeSelect, ChangeMadeElsewhereOnlyTurnsTheWheel)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    ThemeSelectFixture f;
    CountingThemeListener widget;

    // Another instance's selector, or the editor restoring the saved mode.
    Theme::setThemeMode (Theme::ThemeMode::light);
    // The listener still hears the change, but the selector calls neither onThemeModeChosen nor
    // any save.
    EXPECT_EQ (widget.calls, 1);
    EXPECT_EQ (f.select.getSelect().getSelectedId(), 0);
    EXPECT_EQ (f.select.getSelect().getWheel().getTitle(), "Light");
    EXPECT_TRUE (f.chosen.empty());
    EXPECT_EQ (Theme::getThemeMode(), Theme::ThemeMode::light);
}
