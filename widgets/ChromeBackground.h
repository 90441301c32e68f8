#pragma once

#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor window's background: the palette's background colour with two soft, dithered glows
// of the glow colour, one on the middle of the top edge and one on the middle of the bottom edge.
// The glows are rendered once per size into a cached image; while the owner is being resized the
// old image is drawn stretched, and the owner asks for a new render once the resizing has paused.
//
// Message thread only. Not a component: the owner calls paint from its own paint.
class ChromeBackground : public Theme::Listener
{
public:
    explicit ChromeBackground (juce::Component& owner);
    ~ChromeBackground() override;

    void paint (juce::Graphics& g);

    // Renders the image for the owner's current size when it is not current.
    void render();

    // Drops the image (the palette changed) and repaints the owner.
    void themeChanged() override;

    // The cached image; null before the first render, after a theme change and for an empty owner.
    const juce::Image& getImage() const noexcept { return image; }
    // Changes whenever the image does: what a picture of the background is kept with.
    int getRevision() const noexcept { return revision; }

    // The glow image for a size in the current palette; null for an empty size.
    static juce::Image renderGlowImage (int width, int height);

private:
    juce::Component& owner;
    juce::Image image;
    int revision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeBackground)
};
