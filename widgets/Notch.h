#pragma once

#include "widgets/LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One notch of a NotchToolbar: lays out a row (or column) of tool buttons and knows the part of
// the strip it cuts away. Clicks pass through the notch itself to what lies behind the strip, but
// its buttons take theirs.
//
// Message thread only.
class Notch : public juce::Component
{
public:
    enum Edge
    {
        leftEdge = 0,
        topEdge = 1,
        rightEdge = 2,
        bottomEdge = 3
    };

    // placement 0: the notch opens on the strip's inner side, away from the parent edge the strip
    // sits on; any other value: on its outer side. A recessed notch is cut only from the strip's
    // tint layer, not from its base fill.
    Notch (int placement, bool recessed);

    int getPlacement() const noexcept { return placement; }
    bool isRecessed() const noexcept { return recessed; }

    // The strip edge the notch is cut into; set by NotchToolbar::addNotch.
    void setEdge (Edge newEdge) noexcept { edge = newEdge; }
    Edge getEdge() const noexcept { return edge; }

    // A button without swatch, shown; laid out at the next resized().
    LedToolButton* addButton (const juce::String& name);
    const juce::OwnedArray<LedToolButton>& getButtons() const noexcept { return buttons; }

    // Length along the strip: padding, the visible buttons at their pitch, padding; 12 without any.
    int getPreferredLength() const;

    // The notch's cut along its edge, at most Theme::notchMaxDepth deep, in local coordinates.
    juce::Rectangle<float> getNotchArea() const;

    void resized() override;

private:
    int placement;
    bool recessed;
    Edge edge = rightEdge;
    juce::OwnedArray<LedToolButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Notch)
};
