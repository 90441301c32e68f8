#include "theme/SettingsFileGuard.h"
#include "theme/Theme.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

// The settings file other products share, read as an editor reads it when it opens and saved as
// the theme wheel saves it, in each of the forms JUCE's properties file writes. The time per key
// must stay flat from 1,000 to 100,000 keys: main() sets the one against the other. The files at
// the bounds (100,000 keys, one value of 1 MiB, near 16 MiB in all) give what a user at the
// bounds waits, which must stay well under a second.
namespace
{
constexpr const char* formNames[] = { "xml", "binary", "compressed" };
constexpr juce::PropertiesFile::StorageFormat forms[] = { juce::PropertiesFile::storeAsXML,
                                                          juce::PropertiesFile::storeAsBinary,
                                                          juce::PropertiesFile::storeAsCompressedBinary };

// Points HOME, where the settings folder lives on this platform, at a folder of its own for one
// benchmark, and writes the file there in the given form.
class ScopedSettingsFile
{
public:
    ScopedSettingsFile (juce::PropertiesFile::StorageFormat form, int keyCount, int largeValueBytes)
    {
        if (const auto* home = std::getenv ("HOME"))
            savedHome = home;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quelvisto-settings-bench", {}, false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

        SettingsFileGuard::Contents contents;
        contents.form = form;
        contents.setValue ("quelvisto.themeMode", "dark");

        if (largeValueBytes > 0)
            contents.setValue ("otherProduct.large", juce::String::repeatedString ("a", largeValueBytes));

        for (int i = contents.keys.size(); i < keyCount; ++i)
        {
            contents.keys.add ("otherProduct.setting" + juce::String (i));
            contents.values.add (juce::String::repeatedString ("v", 90));
        }

        SettingsFileGuard::write (Theme::settingsFileOptions().getDefaultFile(), contents);
        fileBytes = (double) Theme::settingsFileOptions().getDefaultFile().getSize();
    }

    ~ScopedSettingsFile()
    {
        if (savedHome.has_value())
            ::setenv ("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    double fileBytes = 0.0;

private:
    std::optional<std::string> savedHome;
    juce::File folder;
};

void loadMode (benchmark::State& state, int keyCount, int largeValueBytes)
{
    const auto form = (int) state.range (0);
    const ScopedSettingsFile file (forms[form], keyCount, largeValueBytes);

    for (auto _ : state)
        benchmark::DoNotOptimize (Theme::loadThemeMode ("quelvisto"));

    state.SetLabel (formNames[form]);
    state.SetItemsProcessed (state.iterations() * keyCount);
    state.counters["fileMB"] = file.fileBytes / (1024.0 * 1024.0);
}

// Each save changes the mode, so that each writes the file.
void saveMode (benchmark::State& state, int keyCount, int largeValueBytes)
{
    const auto form = (int) state.range (0);
    const ScopedSettingsFile file (forms[form], keyCount, largeValueBytes);
    auto dark = false;

    for (auto _ : state)
        Theme::saveThemeMode ("quelvisto", (dark = ! dark) ? Theme::ThemeMode::dark : Theme::ThemeMode::light);

    state.SetLabel (formNames[form]);
    state.SetItemsProcessed (state.iterations() * keyCount);
    state.counters["fileMB"] = file.fileBytes / (1024.0 * 1024.0);
}

void BM_SettingsLoad (benchmark::State& state) { loadMode (state, (int) state.range (1), 0); }
void BM_SettingsSave (benchmark::State& state) { saveMode (state, (int) state.range (1), 0); }
void BM_SettingsLoadAtTheBounds (benchmark::State& state) { loadMode (state, SettingsFileGuard::maxKeys, SettingsFileGuard::maxTextBytes); }
void BM_SettingsSaveAtTheBounds (benchmark::State& state) { saveMode (state, SettingsFileGuard::maxKeys, SettingsFileGuard::maxTextBytes); }

BENCHMARK (BM_SettingsLoad)->ArgsProduct ({ { 0, 1, 2 }, { 1000, 100000 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsSave)->ArgsProduct ({ { 0, 1, 2 }, { 1000, 100000 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsLoadAtTheBounds)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsSaveAtTheBounds)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
} // namespace
