#include "theme/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// The settings file lives under the user's home folder on this platform; each test points HOME
// at a fresh temporary folder so that the real one is never touched.
class ThemeSettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if ! (JUCE_LINUX || JUCE_BSD)
        GTEST_SKIP() << "the settings folder follows HOME only on Linux and BSD";
#endif
        if (const auto* home = std::getenv ("HOME"))
            savedHome = home;

        temporaryHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quelvisto-theme-home", {}, false);
        ASSERT_TRUE (temporaryHome.createDirectory());
        ::setenv ("HOME", temporaryHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (temporaryHome == juce::File())
            return;

        if (savedHome.has_value())
            ::setenv ("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        temporaryHome.deleteRecursively();
    }

    juce::File settingsFile() const { return temporaryHome.getChildFile ("Orrindale/Orrindale.settings"); }

    void writeSettings (const juce::String& content) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (content));
    }

    // The stored values by name, as the properties file's XML form holds them.
    juce::StringPairArray storedValues() const
    {
        juce::StringPairArray values (false); // key names are case-sensitive
        const auto xml = juce::XmlDocument::parse (settingsFile());

        if (xml != nullptr && xml->hasTagName ("PROPERTIES"))
            for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

        return values;
    }

    std::optional<std::string> savedHome;
    juce::File temporaryHome;
};
} // namespace

TEST_F (ThemeSettingsFile, LivesInTheCompanyFolderOfTheUser)
{
    EXPECT_EQ (Theme::settingsFileOptions().getDefaultFile(), settingsFile());
    EXPECT_EQ (Theme::openSettingsFile()->getFile(), settingsFile());
}

TEST_F (ThemeSettingsFile, MissingFileReadsAsSystemAndStaysMissing)
{
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::system);
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (ThemeSettingsFile, EachModeRoundTripsUnderItsKey)
{
    for (auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light, Theme::ThemeMode::system })
    {
        Theme::saveThemeMode ("quelvisto", mode);

        // Written at once, not after the properties file's save delay.
        const auto values = storedValues();
        EXPECT_EQ (values.size(), 1) << (int) mode;
        EXPECT_EQ (values["quelvisto.themeMode"], Theme::themeModeName (mode)) << (int) mode;

        EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), mode) << (int) mode;
    }
}

TEST_F (ThemeSettingsFile, OtherKeysSurviveASave)
{
    writeSettings (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="otherProduct.windowWidth" val="640"/>
  <VALUE name="quelvisto.themeMode" val=" DARK "/>
  <VALUE name="Quelvisto.themeMode" val="light"/>
</PROPERTIES>)");

    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::light);

    const auto values = storedValues();
    EXPECT_EQ (values.size(), 3);
    EXPECT_EQ (values["otherProduct.windowWidth"], "640");
    EXPECT_EQ (values["Quelvisto.themeMode"], "light");
    EXPECT_EQ (values["quelvisto.themeMode"], "light");
}

TEST_F (ThemeSettingsFile, EmptyFileCountsAsMissing)
{
    writeSettings ({}); // a write cut short by a crash or a full disk

    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::system);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::dark);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);
    EXPECT_EQ (storedValues()["quelvisto.themeMode"], "dark");
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing set aside";
}

TEST_F (ThemeSettingsFile, UnreadableFileIsKeptAsideAndAFreshOneTakesTheMode)
{
    const juce::String damaged ("<PROPERTIES><VALUE name=\"otherProduct.windowWidth\" val=\"640\"");
    const juce::String damagedLater ("\x01\x02 not a settings file");
    const auto aside = settingsFile().getSiblingFile ("Orrindale.settings.unreadable");
    writeSettings (damaged);

    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::system);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::dark);
    EXPECT_EQ (aside.loadFileAsString(), damaged);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);
    EXPECT_EQ (storedValues().size(), 1);

    // A second damaged file does not replace the first one set aside.
    writeSettings (damagedLater);
    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::light);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::light);
    EXPECT_EQ (aside.loadFileAsString(), damaged);

    const auto files = settingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable");
    ASSERT_EQ (files.size(), 2);
    EXPECT_TRUE (std::any_of (files.begin(), files.end(), [&] (const juce::File& f) { return f.loadFileAsString() == damagedLater; }));
}
