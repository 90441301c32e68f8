#pragma once

#include "theme/ThemeMetrics.h"
#include "theme/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The colour theme, one per process and shared by every editor of every plug-in instance: the
// chosen mode, the operating system's dark-mode setting, the themed widgets that listen, the
// per-user settings file, and the palette, tone and metric getters.
//
// Message thread only: the editors, the widgets and JUCE's dark-mode notification all run there,
// and nothing is locked.
namespace Theme
{
enum class ThemeMode : int
{
    light = 0,
    dark = 1,
    system = 2 // follows the operating system
};

// Every themed widget joins in its constructor, leaves in its destructor and repaints when told.
struct Listener
{
    virtual ~Listener() = default;
    virtual void themeChanged() = 0; // the effective palette may have changed
};

// The process's theme record. It is made on first use and lives until process exit.
struct ThemeState
{
    ThemeMode mode = ThemeMode::system;
    bool osDark = true;            // the operating system's setting as last read; true until read
    bool watcherInstalled = false; // the appearance watcher is registered with the current desktop
    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;
};

ThemeState& state();

//==============================================================================
// Mode and listeners

ThemeMode getThemeMode();

// Stores the mode and re-reads the operating system's setting; the listeners hear of it when the
// mode or the darkness changed.
void setThemeMode (ThemeMode mode);

// Light or dark; in system mode the operating system's setting.
bool isDark();

// A null listener is ignored, and a listener already in the list stays there once.
void addListener (Listener* listener);
void removeListener (Listener* listener);

// Registers the operating-system appearance watcher with JUCE's desktop, once per desktop: when
// the last plug-in instance closes, JUCE deletes its desktop, and the next call that finds a new
// one registers the watcher again. Does nothing while no desktop exists (and never creates one).
void ensureOsWatcher();

// What the watcher does when the operating system's setting changes: stores the new value and,
// in system mode, tells the listeners if it differs. Called with the value it read.
void osDarkModeChanged (bool osDarkNow);

//==============================================================================
// Settings file: a JUCE properties file "Orrindale.settings" in a folder "Orrindale" of the
// user's application data, shared with other products' keys, which are kept as they are. Each
// call reads the file anew through SettingsFileGuard, in linear time and within its bounds.

// Missing or empty files, keys and unknown texts give system mode. A file that cannot be read (past the
// bounds, in none of the forms, or no regular file) gives the mode in memory, which then holds.
ThemeMode loadThemeMode (const juce::String& keyPrefix);

// Writes the mode at once, in the file's own form, every other key unchanged; an unchanged mode
// is not written. A file in none of the forms is moved aside, next to it as
// "Orrindale.settings.unreadable", and a fresh file takes the mode; when it cannot be moved,
// nothing is written. A file past the bounds, or something other than a regular file at the
// path, is never written: the mode then holds in memory only.
void saveThemeMode (const juce::String& keyPrefix, ThemeMode mode);

// The file's options, as JUCE's properties file takes them; their form is the one a fresh file
// is written in. openSettingsFile() reads it as other products do, through JUCE's own reader,
// which may not return from a file that SettingsFileGuard refuses: the plug-in never calls it.
juce::PropertiesFile::Options settingsFileOptions();
std::unique_ptr<juce::PropertiesFile> openSettingsFile();

juce::String themeModeKey (const juce::String& keyPrefix); // keyPrefix + ".themeMode"
juce::String themeModeName (ThemeMode mode);               // "light", "dark", else "system"
ThemeMode parseThemeMode (const juce::String& text);       // any case, trimmed; else system

//==============================================================================
// Palettes: built once on first use; palette() is the one isDark() picks.

const ThemePalette& darkPalette();
const ThemePalette& lightPalette();
const ThemePalette& palette();

juce::Colour background();
juce::Colour panelTint();
float panelTintAlpha();
juce::Colour panelFill();
juce::Colour notchFill();
juce::Colour barFill();
float barFillAlpha();
juce::Colour backgroundGlow();
float backgroundGlowAlpha();
juce::Colour accent();
juce::Colour gridLine();
juce::Colour zeroDbLine();
juce::Colour listBackground();
juce::Colour text();

// The background overlaid with the panel tint, its alpha scaled by amount x panelTintAlpha.
juce::Colour tintedBackground (float amount);
void fillPanel (juce::Graphics& g, const juce::Path& path);
void fillPanelTint (juce::Graphics& g, const juce::Path& path);
// Opaque black at alpha strength x shadowAlpha, clamped to 0..1.
juce::Colour shadow (float strength);

// The colour of a tone set in a state, by the current palette's rules.
juce::Colour tone (const ToneSet& set, ToneRole role);
juce::Colour buttonIconDisabled();
juce::Colour buttonIconIdle();
juce::Colour buttonIconHover();
juce::Colour buttonIconActive();
juce::Colour wheelToneDisabled();
juce::Colour wheelActiveMuted();
juce::Colour notchActive();
juce::Colour notchActiveContrast(); // black or white, whichever stands out on notchActive()

// A colour swatch showing palette colour c, by state: darker as it recedes, c itself when lit.
juce::Colour swatchDisabled (juce::Colour c);
juce::Colour swatchIdle (juce::Colour c);
juce::Colour swatchHover (juce::Colour c);
juce::Colour swatchActive (juce::Colour c);
// The glow around a lit button of colour c: more saturated, a little brighter, translucent.
juce::Colour ledGlow (juce::Colour c);

// The text colour at fixed alphas.
juce::Colour textEmphasis();
juce::Colour textBody();
juce::Colour textSecondary();
juce::Colour textMuted();
juce::Colour textFaint();
juce::Colour hairline();
juce::Colour textWash();

//==============================================================================
// Metrics (see ThemeMetrics for units and meaning)

const ThemeMetrics& metrics();

inline int toolButtonSize() { return metrics().toolButtonSize; }
inline float iconScale() { return metrics().iconScale; }
inline float iconScaleLarge() { return metrics().iconScaleLarge; }
inline int toolbarPadding() { return metrics().toolbarPadding; }
inline int toolButtonGap() { return metrics().toolButtonGap; }
inline float notchMaxDepth() { return metrics().notchMaxDepth; }
inline float toolbarCornerRadius() { return metrics().toolbarCornerRadius; }
inline float notchCornerRadius() { return metrics().notchCornerRadius; }
inline int notchGroupGap() { return metrics().notchGroupGap; }
inline int toolbarMargin() { return metrics().toolbarMargin; }
inline int toolOptionsBarHeight() { return metrics().toolOptionsBarHeight; }
inline float notchButtonOffset() { return metrics().notchButtonOffset; }
inline float ledGlowRadius() { return metrics().ledGlowRadius; }
inline float ledGlowAlpha() { return metrics().ledGlowAlpha; }
inline float ledGlowSaturation() { return metrics().ledGlowSaturation; }
inline float badgeHeight() { return metrics().badgeHeight; }
inline float badgeFontScale() { return metrics().badgeFontScale; }
inline float badgeCharWidth() { return metrics().badgeCharWidth; }
inline float badgeMaxWidthFraction() { return metrics().badgeMaxWidthFraction; }
inline int cogWheelSize() { return metrics().cogWheelSize; }
inline int cogHitInnerRadius() { return metrics().cogHitInnerRadius; }
inline int cogFadeMs() { return metrics().cogFadeMs; }
inline int cogCloseDelayMs() { return metrics().cogCloseDelayMs; }
inline int cogTurnMs() { return metrics().cogTurnMs; }
inline int swatchDragStep() { return metrics().swatchDragStep; }
inline float cogDragGain() { return metrics().cogDragGain; }
inline float cogScrollStep() { return metrics().cogScrollStep; }
inline int dragThreshold() { return metrics().dragThreshold; }
inline int cogLabelGap() { return metrics().cogLabelGap; }
inline float cogFontSize() { return metrics().cogFontSize; }
inline float glowWidthFactor() { return metrics().glowWidthFactor; }
inline float glowHeightFactor() { return metrics().glowHeightFactor; }
inline float glowFalloff() { return metrics().glowFalloff; }
inline float glowLowerStretch() { return metrics().glowLowerStretch; }
inline float glowNoiseAmplitude() { return metrics().glowNoiseAmplitude; }
} // namespace Theme
