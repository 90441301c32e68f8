#pragma once

// The widgets' layout constants and timings, the same for both palettes. Ints are pixels or
// milliseconds (...Ms); floats are pixels, factors or alphas. Constant: any thread may read it.
struct ThemeMetrics
{
    int toolButtonSize = 24;            // side of a square tool button
    float iconScale = 0.5f;             // share of a button's side taken by its icon
    float iconScaleLarge = 0.85f;       // share of a tool button's side taken by a text glyph
    int toolbarPadding = 6;             // inset of buttons in a notch and in the tool options bar
    int toolButtonGap = 4;              // gap between neighbouring tool buttons
    float notchMaxDepth = 30.0f;        // upper limit of a notch's depth
    float toolbarCornerRadius = 7.0f;   // inner corners of each notch cut into a toolbar outline
    float notchCornerRadius = 4.0f;     // mouth corners, where a notch meets the toolbar's edge
    int notchGroupGap = 9;              // between notches and between groups of a toolbar
    int toolbarMargin = 8;              // at the ends of a notch toolbar
    int toolOptionsBarHeight = 36;      // thickness of a tool strip
    float notchButtonOffset = 0.0f;     // cross-axis offset of the buttons inside a notch
    float ledGlowRadius = 5.0f;         // radius of a lit button's glow
    float ledGlowAlpha = 0.4f;          // alpha of the glow colour
    float ledGlowSaturation = 1.45f;    // saturation multiplier of the glow colour
    float badgeHeight = 10.0f;          // height of a count badge
    float badgeFontScale = 0.78f;       // badge font height as a share of the badge height
    float badgeCharWidth = 6.0f;        // badge width added per character after the first
    float badgeMaxWidthFraction = 0.8f; // badge width limit as a share of the button width
    int cogWheelSize = 46;              // side of the square cog wheel; half is its hit ring's outer radius
    int cogHitInnerRadius = 12;         // inner radius of the cog wheel's hit ring
    int cogFadeMs = 120;                // duration of a cog wheel fade
    int cogCloseDelayMs = 200;          // delay after which a cog select closes its wheel
    int cogTurnMs = 140;                // duration of a cog wheel turn
    int swatchDragStep = 10;            // vertical drag in pixels per palette step on a swatch
    float cogDragGain = 1.2042773f;     // wheel turn per degree of pointer angle while dragging
    float cogScrollStep = 0.048828125f; // mouse-wheel delta per option step
    int dragThreshold = 3;              // vertical movement in pixels before a swatch drag starts
    int cogLabelGap = 8;                // between a cog wheel and its title
    float cogFontSize = 13.0f;          // font height of the cog wheel labels
    float glowWidthFactor = 0.75f;      // background falloff width as a share of the image width
    float glowHeightFactor = 0.32f;     // falloff height as a share of the image height
    float glowFalloff = 3.0f;           // exponential rate of the falloffs
    float glowLowerStretch = 4.1f;      // weight of the vertical distance in the lower falloff
    float glowNoiseAmplitude = 1.0f;    // dither noise, in steps of 1/255
    float textEmphasisAlpha = 0.95f;
    float textBodyAlpha = 0.85f;
    float textSecondaryAlpha = 0.65f;
    float textMutedAlpha = 0.45f;
    float textFaintAlpha = 0.25f;
    float hairlineAlpha = 0.03f;
    float textWashAlpha = 0.06f;
};
