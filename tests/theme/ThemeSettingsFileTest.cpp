#include "engine/StoredXml.h"
#include "theme/SettingsFileGuard.h"
#include "theme/Theme.h"
#include "support/Waiting.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

    juce::File settingsFolder() const { return settingsFile().getParentDirectory(); }

    void emptySettingsFolder() const
    {
        settingsFolder().deleteRecursively();
        ASSERT_TRUE (settingsFolder().createDirectory());
    }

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
  <VALUE name="otherProduct.snippet" val="&lt;b&gt;bold&lt;/b&gt; text"/>
</PROPERTIES>)");

    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::light);

    // JUCE's writer would keep the snippet as an element, which its reader gives back without " text".
    const auto values = storedValues();
    EXPECT_EQ (values.size(), 4);
    EXPECT_EQ (values["otherProduct.windowWidth"], "640");
    EXPECT_EQ (values["otherProduct.snippet"], "<b>bold</b> text");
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
using Format = juce::PropertiesFile::StorageFormat;
constexpr Format everyForm[] = { juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary, juce::PropertiesFile::storeAsCompressedBinary };
constexpr double hangDeadlineMs = Waiting::hangMs;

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

// What a save does with a file it cannot read: one in any of the framework's forms is left as it
// is; one in none of them is set aside.
enum class OnSave
{
    keptAsItIs,
    setAside
};

struct HostileSettings
{
    const char* name;
    OnSave onSave;
    std::function<void (juce::FileOutputStream&)> write;
};

const HostileSettings hostileSettings[] = {
    { "an instruction followed by text inside an element", OnSave::setAside, [] (juce::FileOutputStream& out) { out << "<PROPERTIES>" << darkValue << "<?p?>text</PROPERTIES>"; } },
    { "an entity the parser expands for ever", OnSave::setAside, [] (juce::FileOutputStream& out) {
         out << "<!DOCTYPE PROPERTIES [<!ENTITY a \"xx;&\">]><PROPERTIES>" << darkValue
             << "<VALUE name=\"other\" val=\"&a;\"/></PROPERTIES>";
     } },
    { "200000 nested elements", OnSave::setAside, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue;
         for (int i = 0; i < 200000; ++i)
             out << "<a>";
     } },
    { "a value nested past the depth bound", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"deep\">";
         for (int i = 0; i < StoredXml::maxElementDepth; ++i)
             out << "<a>";
         for (int i = 0; i < StoredXml::maxElementDepth; ++i)
             out << "</a>";
         out << "</VALUE></PROPERTIES>";
     } },
    // JUCE's reader takes these as they are, so another product may have written them.
    { "a value holding an element with more attributes than the bound", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"wide\"><w";
         for (int i = 0; i <= StoredXml::maxAttributesPerElement; ++i)
             out << " a" << i << "=\"\"";
         out << "/></VALUE></PROPERTIES>";
     } },
    { "values of more distinct names than the bound", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"many\"><m>";
         for (int i = 0; i <= StoredXml::maxDistinctNames; ++i)
             out << "<n" << i << "/>";
         out << "</m></VALUE></PROPERTIES>";
     } },
    { "a value given twice", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"twice\" val=\"1\" val=\"2\"/></PROPERTIES>";
     } },
    { "a compressed form that inflates to half a gigabyte", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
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
    { "more keys than the bound", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out.write ("PROP", 4);
         writeBinary (out, SettingsFileGuard::maxKeys + 1, [] (juce::OutputStream& s) {
             for (int i = 0; i < SettingsFileGuard::maxKeys; ++i)
             {
                 s.writeString (juce::String (i));
                 s.writeString ({});
             }
         });
     } },
    { "a value of 200 megabytes", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"big\" val=\"";
         out.writeRepeatedByte ('a', 200 << 20);
         out << "\"/></PROPERTIES>";
     } },
    { "a value past the bound in a small file", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out << "<PROPERTIES>" << darkValue << "<VALUE name=\"big\" val=\"";
         out.writeRepeatedByte ('a', (size_t) SettingsFileGuard::maxTextBytes + 1);
         out << "\"/></PROPERTIES>";
     } },
    { "text that is not UTF-8 in the binary form", OnSave::keptAsItIs, [] (juce::FileOutputStream& out) {
         out.write ("PROP", 4);
         writeBinary (out, 2, [] (juce::OutputStream& s) {
             s.writeString ("other");
             s.write ("\xc3\x28", 3); // a cut two-byte sequence, then the string's end
         });
     } },
};
} // namespace

TEST_F (ThemeSettingsFile, AFileFailingTheGuardsLeavesTheModeInMemoryAndOnlyOneInNoFormIsSetAside)
{
    // Neither the files' "dark" nor system mode, so that what a load gives shows where it came from.
    ScopedThemeArrangement arrangement;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::light);
    const auto aside = settingsFile().getSiblingFile ("Orrindale.settings.unreadable");

    for (const auto& settings : hostileSettings)
    {
        SCOPED_TRACE (settings.name);
        emptySettingsFolder();
        {
            juce::FileOutputStream out (settingsFile());
            ASSERT_TRUE (out.openedOk());
            settings.write (out);
        }

        const auto digest = contentDigest (settingsFile());
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::light);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, hangDeadlineMs);
        EXPECT_EQ (contentDigest (settingsFile()), digest);
        EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

        Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::dark);

        if (settings.onSave == OnSave::keptAsItIs)
        {
            EXPECT_EQ (contentDigest (settingsFile()), digest);
            EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
        }
        else
        {
            EXPECT_EQ (contentDigest (aside), digest);
            EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);
        }
    }

    emptySettingsFolder();
}

namespace
{
using Values = std::map<juce::String, juce::String>;

// The values as other products see them: through JUCE's properties file, which reads a file of
// many keys in time that grows with the square of their count.
Values valuesAsTheFrameworkReadsThem (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile properties (file, options);
    const auto& all = properties.getAllProperties();
    Values values;

    for (int i = 0; i < all.size(); ++i)
        values[all.getAllKeys()[i]] = all.getAllValues()[i];

    return values;
}

// The same in linear time, with JUCE's own stream and XML readers as the properties file uses
// them, for files at the bounds.
Values valuesReadInLinearTime (const juce::File& file)
{
    Values values;
    juce::FileInputStream in (file);
    const auto marker = in.readInt();
    const auto isMarker = [marker] (const char* text) { return (juce::uint32) marker == juce::ByteOrder::littleEndianInt (text); };

    if (isMarker ("PROP") || isMarker ("CPRP"))
    {
        juce::SubregionStream rest (&in, 4, -1, false);
        juce::GZIPDecompressorInputStream inflating (rest);
        juce::BufferedInputStream pairs (isMarker ("CPRP") ? static_cast<juce::InputStream&> (inflating) : rest, 2048);

        for (auto count = pairs.readInt(); --count >= 0 && ! pairs.isExhausted();)
        {
            const auto key = pairs.readString();
            values[key] = pairs.readString();
        }

        return values;
    }

    if (const auto xml = juce::parseXMLIfTagMatches (file, "PROPERTIES"))
        for (const auto* element : xml->getChildWithTagNameIterator ("VALUE"))
            values[element->getStringAttribute ("name")] = element->getFirstChildElement() != nullptr
                                                               ? element->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                               : element->getStringAttribute ("val");

    return values;
}

// The form the file is in, by its first bytes and, for XML, its root.
std::optional<Format> formOnDisk (const juce::File& file)
{
    juce::FileInputStream in (file);
    char marker[4] = {};
    in.read (marker, 4);

    if (std::memcmp (marker, "PROP", 4) == 0)
        return juce::PropertiesFile::storeAsBinary;

    if (std::memcmp (marker, "CPRP", 4) == 0)
        return juce::PropertiesFile::storeAsCompressedBinary;

    if (juce::parseXMLIfTagMatches (file, "PROPERTIES") != nullptr)
        return juce::PropertiesFile::storeAsXML;

    return std::nullopt;
}

// The first key whose value differs, told briefly: some of the values run to a megabyte.
juce::String firstDifference (const Values& expected, const Values& actual)
{
    for (const auto& [key, value] : expected)
        if (const auto found = actual.find (key); found == actual.end() || found->second != value)
            return key + (found == actual.end() ? " is missing" : " differs");

    for (const auto& [key, value] : actual)
        if (expected.count (key) == 0)
            return key + " was added";

    return {};
}

juce::String formName (Format format)
{
    return format == juce::PropertiesFile::storeAsXML ? "XML" : format == juce::PropertiesFile::storeAsBinary ? "binary"
                                                                                                              : "compressed binary";
}

// A file the framework wrote in the given form, read as it reads it before and after the mode is
// loaded and saved: the mode reads, and the save changes the mode alone and keeps the form.
void expectASaveKeepsTheFormAndEveryOtherValue (const juce::File& file, Format format, const std::function<Values (const juce::File&)>& readValues)
{
    const auto before = readValues (file);
    ASSERT_EQ (before.at ("quelvisto.themeMode"), "dark");
    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);

    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::light);

    auto after = readValues (file);
    EXPECT_EQ (after["quelvisto.themeMode"], "light");
    after["quelvisto.themeMode"] = "dark";
    EXPECT_EQ (firstDifference (before, after), juce::String());
    EXPECT_EQ (formOnDisk (file), format);
}
} // namespace

TEST_F (ThemeSettingsFile, EveryFormTheFrameworkWritesKeepsItsFormAndEveryOtherValueThroughASave)
{
    // As a new user finds it: another product's 1,500 keys, one of them of 70 kB, beside the mode,
    // and values that test the writer's escapes.
    const std::pair<const char*, juce::String> unusualValues[] = {
        { "otherProduct.layout", "<layout width=\"640\"><pane name='a'/>text &amp; more</layout>" },
        { "otherProduct.notXml", "<not closed" },
        { "otherProduct.lines", "one\ntwo\r\nthree\rfour\tfive" },
        { "otherProduct.marks", "\"quoted\" 'single' & <angle> ]]> &amp;" },
        { "otherProduct.spaces", "  both ends  " },
        { "otherProduct.control", juce::String::charToString (1) + "x" + juce::String::charToString (31) },
        { "otherProduct.empty", {} },
        { "otherProduct.unicode", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                                        "e \xe2\x80\x94 \xe9\x9f\xb3\xe9\x87\x8f \xf0\x9f\x8e\x9a")) },
        { "Quelvisto.themeMode", "light" },
    };

    for (const auto format : everyForm)
    {
        SCOPED_TRACE (formName (format));
        emptySettingsFolder();
        {
            auto options = Theme::settingsFileOptions();
            options.storageFormat = format;
            juce::PropertiesFile written (options);

            for (int i = 0; i < 1500; ++i)
                written.setValue ("otherProduct.setting" + juce::String (i), juce::String::repeatedString ("v", 40));

            written.setValue ("otherProduct.large", juce::String::repeatedString ("0123456789", 7000));

            for (const auto& [key, value] : unusualValues)
                written.setValue (key, value);

            written.setValue ("quelvisto.themeMode", "dark");
        }

        expectASaveKeepsTheFormAndEveryOtherValue (settingsFile(), format, valuesAsTheFrameworkReadsThem);
    }
}

TEST_F (ThemeSettingsFile, FilesAtTheBoundsKeepTheirFormAndEveryOtherValueThroughASave)
{
    // The key count at its bound, one value at the text bound, the whole near the size bound.
    Values atTheBounds{ { "quelvisto.themeMode", "dark" },
                        { "otherProduct.large", juce::String::repeatedString ("a", SettingsFileGuard::maxTextBytes) } };

    for (int i = 0; (int) atTheBounds.size() < SettingsFileGuard::maxKeys; ++i)
        atTheBounds["otherProduct.setting" + juce::String (i)] = juce::String::repeatedString ("v", 100);

    for (const auto format : everyForm)
    {
        SCOPED_TRACE (formName (format));
        emptySettingsFolder();

        if (format == juce::PropertiesFile::storeAsXML)
        {
            // What JUCE's properties file writes, through its XML writer: the properties file itself
            // appends each key to the end of its list of elements, which at this size takes minutes.
            juce::XmlElement document ("PROPERTIES");

            for (auto key = atTheBounds.rbegin(); key != atTheBounds.rend(); ++key)
            {
                auto* element = new juce::XmlElement ("VALUE");
                element->setAttribute ("name", key->first);
                element->setAttribute ("val", key->second);
                document.prependChildElement (element);
            }

            ASSERT_TRUE (document.writeTo (settingsFile()));
        }
        else
        {
            auto options = Theme::settingsFileOptions();
            options.storageFormat = format;
            juce::PropertiesFile written (options); // no file yet, so nothing is read
            written.getAllProperties().addMap (atTheBounds);
            ASSERT_TRUE (written.save());
        }

        ASSERT_LE (settingsFile().getSize(), (juce::int64) SettingsFileGuard::maxFileBytes);
        expectASaveKeepsTheFormAndEveryOtherValue (settingsFile(), format, valuesReadInLinearTime);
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

#if ! JUCE_WINDOWS
namespace
{
// Runs the call on a thread of its own and waits for it up to a deadline only a hang reaches. A
// call stuck opening a pipe at the path (JUCE's streams open it blocking, until something writes
// into it) is let go by opening the pipe's other end, so that the test fails instead of hanging.
template <typename Call>
auto withinHangDeadline (const juce::File& path, Call call)
{
    auto result = std::async (std::launch::async, call);

    if (result.wait_for (std::chrono::duration<double, std::milli> (hangDeadlineMs)) == std::future_status::timeout)
    {
        ADD_FAILURE() << "blocked on what stands at the settings path";

        if (const auto writer = ::open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close (writer);
    }

    return result.get();
}

bool makePipe (const juce::File& path)
{
    return ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
}

std::filesystem::file_type typeOf (const juce::File& path)
{
    std::error_code error;
    return std::filesystem::symlink_status (path.getFullPathName().toStdString(), error).type();
}

struct StandIn
{
    const char* name;
    std::function<bool (const juce::File& settings)> make;
};

// What may stand at the path in place of a file, each left in place by a load and a save.
const StandIn standIns[] = {
    { "a named pipe", makePipe },
    { "a folder", [] (const juce::File& settings) { return settings.createDirectory().wasOk(); } },
    { "a broken link", [] (const juce::File& settings) { return settings.getSiblingFile ("missing").createSymbolicLink (settings, false); } },
    { "a link to a named pipe", [] (const juce::File& settings) {
         const auto pipe = settings.getSiblingFile ("pipe");
         return makePipe (pipe) && pipe.createSymbolicLink (settings, false);
     } },
};
} // namespace

TEST_F (ThemeSettingsFile, AnythingButARegularFileReadsAsNoFileAndIsNeverWritten)
{
    ScopedThemeArrangement arrangement;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::light);

    for (const auto& standIn : standIns)
    {
        SCOPED_TRACE (standIn.name);
        emptySettingsFolder();
        ASSERT_TRUE (standIn.make (settingsFile()));
        const auto type = typeOf (settingsFile());
        const auto entries = settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

        EXPECT_EQ (withinHangDeadline (settingsFile(), [] { return Theme::loadThemeMode ("quelvisto"); }), Theme::ThemeMode::light);
        withinHangDeadline (settingsFile(), [] { Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::dark); });

        EXPECT_EQ (typeOf (settingsFile()), type);
        EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), entries);
    }

    emptySettingsFolder();
}

TEST_F (ThemeSettingsFile, ALinkToARegularFileIsFollowedAndStaysALink)
{
    const auto target = temporaryHome.getChildFile ("kept elsewhere/Orrindale.settings");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.replaceWithText (R"(<PROPERTIES><VALUE name="otherProduct.windowWidth" val="640"/><VALUE name="quelvisto.themeMode" val="dark"/></PROPERTIES>)"));
    ASSERT_TRUE (settingsFolder().createDirectory());
    ASSERT_TRUE (target.createSymbolicLink (settingsFile(), false));

    EXPECT_EQ (Theme::loadThemeMode ("quelvisto"), Theme::ThemeMode::dark);
    Theme::saveThemeMode ("quelvisto", Theme::ThemeMode::light);

    EXPECT_EQ (typeOf (settingsFile()), std::filesystem::file_type::symlink);
    const auto values = valuesAsTheFrameworkReadsThem (target);
    EXPECT_EQ (values, (Values{ { "otherProduct.windowWidth", "640" }, { "quelvisto.themeMode", "light" } }));
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
#endif
