/*
 * Keeps the process-wide theme: the chosen mode and the operating system's dark setting live in
 * one state record, and every palette, tone and colour getter asks isDark() at call time, so
 * widgets see a switch on their next paint. Mode changes, the watcher's appearance callbacks and
 * its shutdown token all go through state(). Listeners hear only when the mode or the effective
 * darkness actually changed. The settings file is read, and when saving rewritten whole, through
 * SettingsFileGuard on each load and save, and is never held open. The two palettes are built once
 * from side-by-side tables of dark and light values.
 */
#include "theme/Theme.h"

#include "theme/DesktopPresence.h"
#include "theme/SettingsFileGuard.h"

#include <utility>

namespace Theme
{
namespace
{
// Follows the operating system's dark-mode setting. One per process, made on the heap when it
// is first registered and never deleted: a desktop that is deleted takes its registration with it.
class OsAppearanceWatcher : public juce::DarkModeSettingListener
{
public:
    void darkModeSettingChanged() override
    {
        // Reads the setting afresh at each callback and leaves it to osDarkModeChanged to decide
        // whether the listeners need telling.
        osDarkModeChanged (juce::Desktop::getInstance().isDarkModeActive());
    }
};

// JUCE deletes its desktop only in the sweep over its shut-down objects, and this token, made
// when the watcher is registered, goes in the same sweep. Its end marks the watcher as no longer
// registered, so that the next desktop gets it again.
class WatcherRegistration : private juce::DeletedAtShutdown
{
public:
    // Clearing the flag is what lets ensureOsWatcher register the same watcher with a desktop made
    // later; without it a new desktop would never report appearance changes.
    ~WatcherRegistration() override { state().watcherInstalled = false; }
};

void notifyListeners()
{
    // JUCE's ListenerList lets a listener remove itself from inside this callback without breaking
    // the loop.
    state().listeners.call ([] (Listener& listener) { listener.themeChanged(); });
}

// A value outside the three modes counts as system, so that readers may index by the mode.
ThemeMode knownMode (ThemeMode mode)
{
    // For example a mode cast from the integer 7 is stored as system.
    return mode == ThemeMode::light || mode == ThemeMode::dark ? mode : ThemeMode::system;
}
} // namespace

ThemeState& state()
{
    // A function-local static is built on the first call, so the record exists before any getter
    // or listener touches it, whatever the order in which statics in other files start.
    static ThemeState themeState;
    return themeState;
}

//==============================================================================
ThemeMode getThemeMode()
{
    return state().mode;
}

void setThemeMode (ThemeMode mode)
{
    auto& s = state();
    // Captured before the mode changes, so the test below can compare the effective darkness as
    // well as the mode.
    const auto wasDark = isDark();

    const auto oldMode = std::exchange (s.mode, knownMode (mode));

    // Desktop::getInstance() would create a desktop, so the setting is re-read only when one
    // exists; otherwise the stored value stays.
    if (DesktopPresence::desktopExists())
        s.osDark = juce::Desktop::getInstance().isDarkModeActive();

    ensureOsWatcher();

    // Dark to system while the OS is dark changes only the mode and still notifies; system to
    // system after the OS turned light changes only the darkness and notifies; light to light with
    // no change does neither.
    if (isDark() != wasDark || s.mode != oldMode)
        notifyListeners();
}

bool isDark()
{
    // Light and dark answer directly; only system mode needs the watcher, and ensureOsWatcher
    // refreshes osDark if it registers now.
    switch (state().mode)
    {
        case ThemeMode::light: return false;
        case ThemeMode::dark: return true;
        case ThemeMode::system: break;
    }

    ensureOsWatcher();
    return state().osDark;
}

void addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // The first themed widget built while a desktop exists starts OS tracking, so no separate
    // start-up call is needed.
    ensureOsWatcher();
    state().listeners.add (listener);
}

void removeListener (Listener* listener)
{
    if (listener != nullptr)
        state().listeners.remove (listener);
}

void ensureOsWatcher()
{
    auto& s = state();

    // The flag stops a second registration with the same desktop, and with no desktop the call
    // returns rather than creating one through getInstance().
    if (s.watcherInstalled || ! DesktopPresence::desktopExists())
        return;

    // One watcher object serves each desktop in turn, so registering again after a desktop is
    // rebuilt adds the same pointer, not a new object.
    static auto* const watcher = new OsAppearanceWatcher();

    auto& desktop = juce::Desktop::getInstance();
    desktop.addDarkModeSettingListener (watcher);
    new WatcherRegistration(); // owned by JUCE's list of shut-down objects

    s.watcherInstalled = true;
    // Read after registering, so a change that lands after this read still arrives through the
    // watcher.
    s.osDark = desktop.isDarkModeActive();
}

void osDarkModeChanged (bool osDarkNow)
{
    auto& s = state();
    const auto wasOsDark = std::exchange (s.osDark, osDarkNow);

    // The value is stored in every mode, so a later switch to system starts from the current
    // setting; only system mode shows the change, so only then are listeners told.
    if (wasOsDark != osDarkNow && s.mode == ThemeMode::system)
        notifyListeners();
}

//==============================================================================
juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Orrindale";
    options.filenameSuffix = "settings";
    options.folderName = "Orrindale";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // This format only decides how a file with no keys is written (see saveThemeMode); an existing
    // file keeps its own form.
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    return std::make_unique<juce::PropertiesFile> (settingsFileOptions());
}

ThemeMode loadThemeMode (const juce::String& keyPrefix)
{
    // The whole file is read on each call, so a mode saved meanwhile by another instance or
    // product is seen.
    const auto reading = SettingsFileGuard::read (settingsFileOptions().getDefaultFile());

    // Falling back to the mode in memory rather than system means an unreadable file does not undo
    // a choice made this session.
    if (reading.verdict != SettingsFileGuard::Verdict::read)
        return getThemeMode();

    // A missing key gives an empty text, which parseThemeMode maps to system.
    return parseThemeMode (reading.contents.valueOf (themeModeKey (keyPrefix)));
}

namespace
{
// A settings file in none of the forms is kept under a name that says so, never overwritten:
// whatever it holds may matter to someone.
bool setAsideUnreadable (const juce::File& file)
{
    auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");

    // When the aside name is taken, a numbered sibling is picked, so an earlier aside file is
    // never replaced.
    if (aside.exists())
        aside = aside.getNonexistentSibling (true);

    // False when the move fails; the caller then writes nothing and the unreadable file stays
    // where it was.
    return file.moveFileTo (aside);
}
} // namespace

void saveThemeMode (const juce::String& keyPrefix, ThemeMode mode)
{
    const auto file = settingsFileOptions().getDefaultFile();
    auto reading = SettingsFileGuard::read (file);

    // Only a file in none of the forms is moved aside; after the move the reading is reset to an
    // empty read result, so the mode goes into a fresh file.
    if (reading.verdict == SettingsFileGuard::Verdict::inNoForm && setAsideUnreadable (file))
        reading = {};

    // Refused files, non-regular paths and an unreadable file that could not be moved all stop
    // here.
    if (reading.verdict != SettingsFileGuard::Verdict::read)
        return;

    auto& contents = reading.contents;
    const auto key = themeModeKey (keyPrefix);
    const auto name = themeModeName (mode);

    // As JUCE's properties file does, an unchanged value is not written.
    if (contents.valueOf (key) == name)
        return;

    // A file with nothing to keep is written in this product's own form.
    if (contents.keys.isEmpty())
        contents.form = settingsFileOptions().storageFormat;

    contents.setValue (key, name);
    // The whole file is replaced through SettingsFileGuard with every other key carried over from
    // this reading.
    SettingsFileGuard::write (file, contents);
}

juce::String themeModeKey (const juce::String& keyPrefix)
{
    // For example the prefix "eq" gives "eq.themeMode".
    return keyPrefix + ".themeMode";
}

juce::String themeModeName (ThemeMode mode)
{
    switch (mode)
    {
        case ThemeMode::light: return "light";
        case ThemeMode::dark: return "dark";
        case ThemeMode::system: break;
    }

    return "system";
}

ThemeMode parseThemeMode (const juce::String& text)
{
    // For example " Dark " becomes "dark"; "" or "auto" fall through to system.
    const auto word = text.trim().toLowerCase();

    if (word == "light")
        return ThemeMode::light;

    if (word == "dark")
        return ThemeMode::dark;

    return ThemeMode::system;
}

//==============================================================================
namespace
{
// The two palettes side by side, one row per field: the dark value, then the light one. Every
// tone set is the palette's button tones, lit in its accent.
struct ColourField
{
    // A pointer to member lets one loop in makePalette fill any field of either palette, so adding
    // a colour takes one row here.
    juce::Colour ThemePalette::*field;
    juce::uint32 darkArgb;
    juce::uint32 lightArgb;
};

struct AlphaField
{
    float ThemePalette::*field;
    float dark;
    float light;
};

constexpr ColourField colourFields[] = {
    { &ThemePalette::background, 0xff0e1111, 0xffeeeeee },
    { &ThemePalette::panelTint, 0xffffffff, 0xfff1f4f5 },
    { &ThemePalette::panelFill, 0xff000000, 0xfffcfcfc },
    { &ThemePalette::notchFill, 0x00000000, 0x00000000 },
    { &ThemePalette::barFill, 0xff000000, 0xfffcfcfc },
    { &ThemePalette::backgroundGlow, 0xffffffff, 0xff75898e },
    { &ThemePalette::accent, 0xff2fe3f5, 0xff0091b3 },
    { &ThemePalette::gridLine, 0x10ffffff, 0x13000000 },
    { &ThemePalette::zeroDbLine, 0x8cffffff, 0x73000000 },
    { &ThemePalette::listBackground, 0xff0e1111, 0x99eeeeee },
    { &ThemePalette::text, 0xffe8f0f8, 0xff0f172b },
};

constexpr AlphaField alphaFields[] = {
    { &ThemePalette::panelTintAlpha, 0.1f, 0.48f },
    { &ThemePalette::barFillAlpha, 0.4f, 0.84f },
    { &ThemePalette::backgroundGlowAlpha, 0.02f, 0.1f },
    { &ThemePalette::shadowAlpha, 0.12f, 0.08f },
};

// The button tones' base and highlight.
constexpr juce::uint32 darkToneArgb[] = { 0xffe8f0f8, 0xffffffff };
constexpr juce::uint32 lightToneArgb[] = { 0xff90a1b9, 0xff000000 };

ThemePalette makePalette (bool dark)
{
    ThemePalette p;

    // Each listed field takes its dark or light column; fields in neither table keep their
    // defaults until set below.
    for (const auto& f : colourFields)
        p.*f.field = juce::Colour (dark ? f.darkArgb : f.lightArgb);

    for (const auto& f : alphaFields)
        p.*f.field = dark ? f.dark : f.light;

    const auto& tones = dark ? darkToneArgb : lightToneArgb;
    // Built after the colour loop because the active tone reads p.accent, which the loop has just
    // set.
    p.buttonTones = { juce::Colour (tones[0]), juce::Colour (tones[1]), p.accent };
    p.wheelTones = p.buttonTones;
    p.notchTones = p.buttonTones;
    return p;
}

// How a tone set is toned in each state: the dark palette fades its colours, the light one
// mixes the base toward its highlight.
constexpr float darkDisabledAlpha = 0.26f;
constexpr float darkIdleAlpha = 0.58f;
constexpr float darkHoverAlpha = 0.92f;
constexpr float lightIdleMix = 0.45f;
constexpr float lightHoverMix = 0.65f;
constexpr float lightDisabledAlpha = 0.45f;
constexpr float activeMutedAlpha = 0.733f;

// Swatch factors scale the colour's own brightness, so a swatch recedes by the same share whatever
// its hue.
constexpr float swatchDisabledBrightness = 0.34f;
constexpr float swatchDisabledSaturation = 0.6f;
constexpr float swatchIdleBrightness = 0.62f;
constexpr float swatchHoverBrightness = 0.85f;
constexpr float ledGlowBrightening = 0.12f;

juce::Colour textAtAlpha (float alpha)
{
    // Clamped so a metric alpha outside 0..1 still gives a valid colour.
    return text().withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

juce::Colour withScaledBrightness (juce::Colour c, float factor)
{
    // For example swatchIdle's 0.62 takes a brightness of 0.8 to about 0.5.
    return c.withBrightness (c.getBrightness() * factor);
}
} // namespace

const ThemePalette& darkPalette()
{
    // Built on the first call and kept for the process, so the returned reference stays valid.
    static const ThemePalette dark = makePalette (true);
    return dark;
}

const ThemePalette& lightPalette()
{
    static const ThemePalette light = makePalette (false);
    return light;
}

const ThemePalette& palette()
{
    // Picked at each call, so a mode switch changes what every getter below returns with no cache
    // to clear.
    return isDark() ? darkPalette() : lightPalette();
}

juce::Colour background() { return palette().background; }
juce::Colour panelTint() { return palette().panelTint; }
float panelTintAlpha() { return palette().panelTintAlpha; }
juce::Colour panelFill() { return palette().panelFill; }
juce::Colour notchFill() { return palette().notchFill; }
juce::Colour barFill() { return palette().barFill; }
float barFillAlpha() { return palette().barFillAlpha; }
juce::Colour backgroundGlow() { return palette().backgroundGlow; }
float backgroundGlowAlpha() { return palette().backgroundGlowAlpha; }
juce::Colour accent() { return palette().accent; }
juce::Colour gridLine() { return palette().gridLine; }
juce::Colour zeroDbLine() { return palette().zeroDbLine; }
juce::Colour listBackground() { return palette().listBackground; }
juce::Colour text() { return palette().text; }

juce::Colour tintedBackground (float amount)
{
    const auto& p = palette();

    // withMultipliedAlpha() wraps a negative factor round to a large alpha.
    const auto tintAlpha = juce::jmax (0.0f, amount * p.panelTintAlpha);
    // In the dark palette amount 2 gives a tint alpha of 2 × 0.1 = 0.2 over the background; amount
    // −1 gives 0, the plain background.
    return p.background.overlaidWith (p.panelTint.withMultipliedAlpha (tintAlpha));
}

void fillPanel (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (panelFill());
    g.fillPath (path);
}

void fillPanelTint (juce::Graphics& g, const juce::Path& path)
{
    const auto& p = palette();
    // The tint at the palette's full panel alpha, as tintedBackground(1) gives it but without the
    // background beneath.
    g.setColour (p.panelTint.withMultipliedAlpha (p.panelTintAlpha));
    g.fillPath (path);
}

juce::Colour shadow (float strength)
{
    // Dark palette: strength 2 gives 2 × 0.12 = 0.24; strength 10 gives 1.2, clamped to 1.
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, strength * palette().shadowAlpha));
}

juce::Colour tone (const ToneSet& set, ToneRole role)
{
    const auto dark = isDark();
    // interpolatedWith goes from base at 0 to highlight at 1; the light idle mix of 0.45 sits just
    // under halfway.
    const auto mixed = [&set] (float proportion) { return set.base.interpolatedWith (set.highlight, proportion); };

    switch (role)
    {
        case ToneRole::disabled:
            // The light palette's disabled tone keeps the idle mix's hue and only fades it.
            return dark ? set.base.withAlpha (darkDisabledAlpha)
                        : mixed (lightIdleMix).withAlpha (lightDisabledAlpha);
        case ToneRole::idle:
            return dark ? set.base.withAlpha (darkIdleAlpha) : mixed (lightIdleMix);
        case ToneRole::hover:
            return dark ? set.highlight.withAlpha (darkHoverAlpha) : mixed (lightHoverMix);
        case ToneRole::active:
            // The lit tone is the same in both palettes.
            return set.active;
        case ToneRole::activeMuted:
            return set.active.withAlpha (activeMutedAlpha);
    }

    return set.base;
}

juce::Colour buttonIconDisabled() { return tone (palette().buttonTones, ToneRole::disabled); }
juce::Colour buttonIconIdle() { return tone (palette().buttonTones, ToneRole::idle); }
juce::Colour buttonIconHover() { return tone (palette().buttonTones, ToneRole::hover); }
juce::Colour buttonIconActive() { return tone (palette().buttonTones, ToneRole::active); }
juce::Colour wheelToneDisabled() { return tone (palette().wheelTones, ToneRole::disabled); }
juce::Colour wheelActiveMuted() { return tone (palette().wheelTones, ToneRole::activeMuted); }
juce::Colour notchActive() { return palette().notchTones.active; }
juce::Colour notchActiveContrast() { return notchActive().contrasting (1.0f); }

juce::Colour swatchDisabled (juce::Colour c)
{
    // Brightness first, then saturation, both relative to c: a brightness of 0.9 becomes 0.306.
    return withScaledBrightness (c, swatchDisabledBrightness).withMultipliedSaturation (swatchDisabledSaturation);
}

juce::Colour swatchIdle (juce::Colour c) { return withScaledBrightness (c, swatchIdleBrightness); }
juce::Colour swatchHover (juce::Colour c) { return withScaledBrightness (c, swatchHoverBrightness); }
juce::Colour swatchActive (juce::Colour c) { return c; }

juce::Colour ledGlow (juce::Colour c)
{
    // withMultipliedSaturation() caps the saturation at 1.
    return c.withMultipliedSaturation (ledGlowSaturation())
        .brighter (ledGlowBrightening)
        .withAlpha (ledGlowAlpha());
}

// withAlpha replaces the text colour's own alpha, so each of these follows the palette's text
// colour at a fixed alpha.
juce::Colour textEmphasis() { return textAtAlpha (metrics().textEmphasisAlpha); }
juce::Colour textBody() { return textAtAlpha (metrics().textBodyAlpha); }
juce::Colour textSecondary() { return textAtAlpha (metrics().textSecondaryAlpha); }
juce::Colour textMuted() { return textAtAlpha (metrics().textMutedAlpha); }
juce::Colour textFaint() { return textAtAlpha (metrics().textFaintAlpha); }
juce::Colour hairline() { return textAtAlpha (metrics().hairlineAlpha); }
juce::Colour textWash() { return textAtAlpha (metrics().textWashAlpha); }

const ThemeMetrics& metrics()
{
    // Every value is ThemeMetrics' member initialiser, shared by both palettes.
    static constexpr ThemeMetrics themeMetrics{};
    return themeMetrics;
}
} // namespace Theme
