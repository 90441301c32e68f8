#pragma once

#include <juce_graphics/juce_graphics.h>

// Three colours of one widget family, from which Theme::tone() derives the colour of each state.
struct ToneSet
{
    juce::Colour base;      // the resting tone
    juce::Colour highlight; // the tone that hovering moves toward
    juce::Colour active;    // the lit tone
};

// The state in which a ToneSet is toned.
enum class ToneRole : int
{
    disabled = 0,
    idle = 1,
    hover = 2,
    active = 3,
    activeMuted = 4
};

// One of the two fixed palettes (Theme::darkPalette(), Theme::lightPalette()); constant once
// built. Widgets read it through the Theme getters at paint time, on the message thread, and
// never keep its colours.
struct ThemePalette
{
    juce::Colour background;
    juce::Colour panelTint;
    float panelTintAlpha = 0.0f;
    juce::Colour panelFill;
    juce::Colour notchFill;
    juce::Colour barFill;
    float barFillAlpha = 0.0f;
    juce::Colour backgroundGlow;
    float backgroundGlowAlpha = 0.0f;
    juce::Colour accent;
    ToneSet buttonTones;
    ToneSet wheelTones;
    ToneSet notchTones;
    juce::Colour gridLine;
    juce::Colour zeroDbLine;
    juce::Colour listBackground;
    juce::Colour text;
    float shadowAlpha = 0.0f;
};
