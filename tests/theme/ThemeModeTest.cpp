/*
 * Checks how theme modes are parsed, named and stored, and when a change notifies listeners: on a
 * change of mode or of darkness, once per listener and in the order they were registered. Each
 * case builds a ScopedThemeArrangement before arranging a mode, so that its destructor puts the
 * shared theme back afterwards. A CountingThemeListener is made only after the arrangement, so the
 * arranging change is never counted.
 */
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using Theme::ThemeMode;

// The rows expect surrounding whitespace and letter case to be ignored. Any other text, the empty
// one included, gives system, as do near misses such as "darker" or "dark mode".
TEST (ThemeModeText, ParsesLenientlyAndFallsBackToSystem)
{
    struct Row
    {
        const char* text;
        ThemeMode expected;
    };

    const Row rows[] = {
        { "dark", ThemeMode::dark },
        { "DARK", ThemeMode::dark },
        { "  Dark\t\n", ThemeMode::dark },
        { "light", ThemeMode::light },
        { " LiGhT ", ThemeMode::light },
        { "system", ThemeMode::system },
        { "SYSTEM", ThemeMode::system },
        { "", ThemeMode::system },
        { "darker", ThemeMode::system },
        { "dark mode", ThemeMode::system },
        { "1", ThemeMode::system },
    };

    for (const auto& row : rows)
        EXPECT_EQ (Theme::parseThemeMode (row.text), row.expected) << '"' << row.text << '"';
}

TEST (ThemeModeText, NamesAndKey)
{
    EXPECT_EQ (Theme::themeModeName (ThemeMode::light), "light");
    EXPECT_EQ (Theme::themeModeName (ThemeMode::dark), "dark");
    EXPECT_EQ (Theme::themeModeName (ThemeMode::system), "system");
    // A value cast outside the enumeration names as "system", matching what parsing falls back to.
    EXPECT_EQ (Theme::themeModeName ((ThemeMode) 7), "system");

    // The key is the given prefix followed by ".themeMode".
    EXPECT_EQ (Theme::themeModeKey ("quelvisto"), "quelvisto.themeMode");
}

TEST (ThemeMode, SetNotifiesWhenModeOrDarknessChanges)
{
    struct Row
    {
        ThemeMode from;
        ThemeMode to;
        ThemeMode stored;
        int expectedCalls;
    };

    // Setting the mode already set notifies no one. The cast 7 is stored as system, so from light
    // it is a change and notifies once. The cast -1 from system also stores system, so nothing
    // changes and no one hears.
    const Row rows[] = {
        { ThemeMode::light, ThemeMode::light, ThemeMode::light, 0 },
        { ThemeMode::dark, ThemeMode::dark, ThemeMode::dark, 0 },
        { ThemeMode::system, ThemeMode::system, ThemeMode::system, 0 },
        { ThemeMode::light, ThemeMode::dark, ThemeMode::dark, 1 },
        { ThemeMode::dark, ThemeMode::light, ThemeMode::light, 1 },
        // A change of mode notifies once, whether or not the darkness changes with it.
        { ThemeMode::light, ThemeMode::system, ThemeMode::system, 1 },
        { ThemeMode::dark, ThemeMode::system, ThemeMode::system, 1 },
        { ThemeMode::system, ThemeMode::light, ThemeMode::light, 1 },
        { ThemeMode::system, ThemeMode::dark, ThemeMode::dark, 1 },
        { ThemeMode::light, (ThemeMode) 7, ThemeMode::system, 1 },
        { ThemeMode::system, (ThemeMode) -1, ThemeMode::system, 0 },
    };

    for (const auto& row : rows)
    {
        // Declared before arranging, so the theme is restored at the end of each row even when an
        // expectation fails.
        ScopedThemeArrangement arrangement;
        ScopedThemeArrangement::arrange (row.from);
        CountingThemeListener listener;

        Theme::setThemeMode (row.to);

        EXPECT_EQ (listener.calls, row.expectedCalls) << (int) row.from << " to " << (int) row.to;
        EXPECT_EQ (Theme::getThemeMode(), row.stored) << (int) row.from << " to " << (int) row.to;
    }

    // Outside the table, with only the arrangement's restore: explicit modes fix the darkness.
    ScopedThemeArrangement arrangement;
    Theme::setThemeMode (ThemeMode::dark);
    EXPECT_TRUE (Theme::isDark());
    Theme::setThemeMode (ThemeMode::light);
    EXPECT_FALSE (Theme::isDark());
}

TEST (ThemeMode, EveryListenerHearsOnceInRegistrationOrder)
{
    ScopedThemeArrangement arrangement;
    ScopedThemeArrangement::arrange (ThemeMode::light);

    std::vector<int> log;
    CountingThemeListener firstEditorWidget (&log, 1);
    CountingThemeListener secondEditorWidget (&log, 2);

    // A second add of a registered listener is expected to leave one entry, and a null pointer to
    // be ignored by both add and remove.
    Theme::addListener (&firstEditorWidget); // already there: stays one entry
    Theme::addListener (nullptr);
    Theme::removeListener (nullptr);

    {
        // Destroyed before the change, so it must have left the list; a 3 in the log would mean it
        // stayed.
        CountingThemeListener closedWidget (&log, 3);
    }

    Theme::setThemeMode (ThemeMode::dark);
    EXPECT_EQ (log, (std::vector<int>{ 1, 2 }));

    Theme::removeListener (&secondEditorWidget);
    Theme::setThemeMode (ThemeMode::light);
    EXPECT_EQ (log, (std::vector<int>{ 1, 2, 1 }));
}

TEST (ThemeMode, OperatingSystemSwitchMattersOnlyInSystemMode)
{
    struct Row
    {
        ThemeMode mode;
        bool osDarkBefore;
        bool osDarkNow;
        int expectedCalls;
    };

    const Row rows[] = {
        { ThemeMode::light, false, true, 0 },
        { ThemeMode::dark, true, false, 0 },
        { ThemeMode::system, false, true, 1 },
        { ThemeMode::system, true, false, 1 },
        { ThemeMode::system, true, true, 0 },
    };

    for (const auto& row : rows)
    {
        ScopedThemeArrangement arrangement;
        ScopedThemeArrangement::arrange (row.mode);
        CountingThemeListener listener; // may read the operating system's setting: arrange after it
        Theme::state().osDark = row.osDarkBefore;

        Theme::osDarkModeChanged (row.osDarkNow);

        EXPECT_EQ (listener.calls, row.expectedCalls) << (int) row.mode << " " << row.osDarkNow;
        EXPECT_EQ (Theme::state().osDark, row.osDarkNow) << (int) row.mode;
    }
}
