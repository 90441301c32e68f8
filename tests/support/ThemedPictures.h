#pragma once

#include "theme/Theme.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Picture tests run once in each theme: a fixture derived from ThemedPictureTest, its tests
// written with TEST_P and the suite instantiated with QUELVISTO_IN_BOTH_THEMES (Suite), gets
// one case per theme, named .../dark and .../light. The theme is arranged before the case and put
// back after it (the theme is one per process). Message thread.
class ThemedPictureTest : public testing::TestWithParam<Theme::ThemeMode>
{
public:
    static std::string caseName (const testing::TestParamInfo<Theme::ThemeMode>& info)
    {
        return info.param == Theme::ThemeMode::dark ? "dark" : "light";
    }

protected:
    ThemedPictureTest() { ScopedThemeArrangement::arrange (GetParam()); }

    Theme::ThemeMode mode() const { return GetParam(); }

    // The suffix the pictures' file names carry.
    juce::String themeName() const { return caseName ({ GetParam(), 0 }); }

private:
    ScopedThemeArrangement arrangement;
};

#define QUELVISTO_IN_BOTH_THEMES(suite) \
    INSTANTIATE_TEST_SUITE_P (Themes, suite, testing::Values (Theme::ThemeMode::dark, Theme::ThemeMode::light), ThemedPictureTest::caseName)
