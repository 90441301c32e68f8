#include "theme/SettingsFileGuard.h"
#include "theme/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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

namespace
{
// A digest of the file's bytes, read in pieces: some of the files below are hundreds of megabytes.
juce::uint64 contentDigest (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::HeapBlock<juce::uint8> chunk (1 << 20);
    juce::uint64 digest = 14695981039346656037ull;

    for (int read; (read = in.read (chunk.get(), 1 << 20)) > 0;)
        for (int i = 0; i < read; ++i)
            digest = (digest ^ chunk[i]) * 1099511628211ull;

    return digest;
}

// The properties file's binary form, its value of the theme key "dark" before the rest.
void writeBinary (juce::OutputStream& out, int count, const std::function<void (juce::OutputStream&)>& rest)
{
    out.writeInt (count);
    out.writeString ("quelvisto.themeMode");
    out.writeString ("dark");
    rest (out);
}

const juce::String darkValue ("<VALUE name=\"quelvisto.themeMode\" val=\"dark\"/>");

struct HostileSettings
{
    const char* name;
    std::function<void (juce::FileOutputStream&)> write;
};

const HostileSettings hostileSettings[] = {
    { "an instruction followed by text inside an element",
      [] (juce::FileOutputStream& out) { out << "<PROPERTIES>" << darkValue << "<?p?>text</PROPERTIES>"; } },
    { "an entity the parser expands for ever",
      [] (juce::FileOutputStream& out) {
          out << "<!DOCTYPE PROPERTIES [<!ENTITY a \"xx;&\">]><PROPERTIES>" << darkValue
              << "<VALUE name=\"other\" val=\"&a;\"/></PROPERTIES>";
      } },
    { "200000 nested elements",
      [] (juce::FileOutputStream& out) {
          out << "<PROPERTIES>" << darkValue;
          for (int i = 0; i < 200000; ++i)
              out << "<a>";
      } },
    { "a compressed form that inflates to half a gigabyte",
      [] (juce::FileOutputStream& out) {
          out.write ("CPRP", 4);
          {
              juce::GZIPCompressorOutputStream zipped (out, 9);
              writeBinary (zipped, 2, [] (juce::OutputStream& s) {
                  s.writeString ("big");
                  juce::MemoryBlock letters (1 << 20);
                  letters.fillWith ('a');
                  for (int i = 0; i < 512; ++i)
                      s.write (letters.getData(), letters.getSize());
                  s.writeByte (0);
              });
          }
          // Small enough to be inflated: the bound on the inflated size is what refuses it.
          EXPECT_LT (out.getPosition(), (juce::int64) SettingsFileGuard::maxFileBytes);
      } },
    { "100000 keys",
      [] (juce::FileOutputStream& out) {
          out.write ("PROP", 4);
          writeBinary (out, 100001, [] (juce::OutputStream& s) {
              for (int i = 0; i < 100000; ++i)
              {
                  s.writeString (juce::String (i));
                  s.writeString ({});
              }
          });
      } },
    { "a value of 200 megabytes",
      [] (juce::FileOutputStream& out) {
          out << "<PROPERTIES>" << darkValue << "<VALUE name=\"big\" val=\"";
          out.writeRepeatedByte ('a', 200 << 20);
          out << "\"/></PROPERTIES>";
      } },
    { "a value past the limit in a small file",
      [] (juce::FileOutputStream& out) {
          out << "<PROPERTIES>" << darkValue << "<VALUE name=\"big\" val=\"";
          out.writeRepeatedByte ('a', (size_t) SettingsFileGuard::maxValueBytes + 1);
          out << "\"/></PROPERTIES>";
      } },
};
} // namespace

TEST_F (ThemeSettingsFile, AFileFailingTheGuardsReadsAsSystemAndStaysAsItIs)
{
    for (const auto& settings : hostileSettings)
    {
        SCOPED_TRACE (settings.name);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        settingsFile().deleteFile();
        {
            juce::FileOutputStream out (settingsFile());
            ASSERT_TRUE (out.openedOk());
            settings.write (out);
        }

        const auto digest = contentDigest (settingsFile());
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::system);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, 1000.0);

        EXPECT_EQ (contentDigest (settingsFile()), digest);
        EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    settingsFile().deleteFile();
}

TEST_F (ThemeSettingsFile, EveryFormTheFrameworkWritesReadsWithinTheLimits)
{
    for (const auto format : { juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary, juce::PropertiesFile::storeAsCompressedBinary })
    {
        auto options = Theme::settingsFileOptions();
        options.storageFormat = format;
        {
            juce::PropertiesFile written (options);
            for (int i = 0; i < SettingsFileGuard::maxKeys - 1; ++i)
                written.setValue ("otherProduct.key" + juce::String (i), juce::String::repeatedString ("v", 100));
            written.setValue ("quelvisto.themeMode", "dark");
        }

        EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark) << (int) format;
        settingsFile().deleteFile();
    }
}

TEST_F (ThemeSettingsFile, AFileFailingTheGuardsIsSetAsideWhenAModeIsChosen)
{
    const juce::String hanging ("<PROPERTIES><VALUE name=\"otherProduct.windowWidth\" val=\"640\"/><?p?>text</PROPERTIES>");
    writeSettings (hanging);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::dark);
    EXPECT_EQ (settingsFile().getSiblingFile ("Orrindale.settings.unreadable").loadFileAsString(), hanging);
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);
}
