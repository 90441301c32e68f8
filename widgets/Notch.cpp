/*
 * Lays out a notch's visible buttons in one line along the strip and computes the rectangle the
 * notch cuts from the strip's edge. The toolbar reads getPreferredLength to size the notch and
 * getNotchArea to shape its outline.
 */
#include "widgets/Notch.h"

#include <cmath>

namespace
{
constexpr int emptyNotchLength = 12;

bool runsVertically (Notch::Edge edge)
{
    // Notches on the left or right edge stack their buttons in a column.
    return edge == Notch::leftEdge || edge == Notch::rightEdge;
}
} // namespace

Notch::Notch (int placementSide, bool isRecessed)
    : placement (placementSide)
    , recessed (isRecessed)
{
    setInterceptsMouseClicks (false, true);
}

LedToolButton* Notch::addButton (const juce::String& name)
{
    auto* button = buttons.add (new LedToolButton (name, std::nullopt));
    addAndMakeVisible (button);
    return button;
}

int Notch::getPreferredLength() const
{
    auto visible = 0;

    for (const auto* button : buttons)
        if (button->isVisible())
            ++visible;

    if (visible == 0)
        return emptyNotchLength;

    // Padding 4, button 28, gap 2 and three visible buttons give 8 + 84 + 4 = 96.
    return 2 * Theme::toolbarPadding() + visible * Theme::toolButtonSize() + (visible - 1) * Theme::toolButtonGap();
}

juce::Rectangle<float> Notch::getNotchArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto across = runsVertically (edge) ? w : h;
    // The cut's depth is the notch's cross size, capped by the theme maximum.
    const auto depth = juce::jmin (across, Theme::notchMaxDepth());

    switch (edge)
    {
        case leftEdge: return { 0.0f, 0.0f, depth, h };
        case topEdge: return { 0.0f, 0.0f, w, depth };
        case rightEdge: return { w - depth, 0.0f, depth, h };
        case bottomEdge: return { 0.0f, h - depth, w, depth };
        default: break;
    }

    return getLocalBounds().toFloat();
}

void Notch::resized()
{
    const auto area = getNotchArea();
    const auto vertical = runsVertically (edge);
    const auto centreAcross = vertical ? area.getCentreX() : area.getCentreY();
    // The theme offset pushes buttons toward the right or bottom on those edges, and toward the
    // left or top on the others.
    const auto towardsFarSide = edge == rightEdge || edge == bottomEdge ? 1.0f : -1.0f;
    const auto size = Theme::toolButtonSize();

    // std::round takes halves away from zero.
    const auto cross = (int) std::round (centreAcross + towardsFarSide * Theme::notchButtonOffset() - (float) size / 2.0f);
    const auto pitch = size + Theme::toolButtonGap();

    auto i = 0;

    for (auto* button : buttons)
    {
        if (! button->isVisible())
            continue;

        // Hidden buttons take no slot, so the visible ones close up.
        const auto along = Theme::toolbarPadding() + pitch * i++;

        if (vertical)
            button->setBounds (cross, along, size, size);
        else
            button->setBounds (along, cross, size, size);
    }
}
