#include "editor/EditorLookAndFeel.h"

#include "display/CopyingSoftwareRenderer.h"

EditorLookAndFeel::EditorLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (this); }

std::unique_ptr<juce::LowLevelGraphicsContext> EditorLookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                                         juce::Point<int> origin,
                                                                                         const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<CopyingSoftwareRenderer> (imageToRenderOn, origin, initialClip);
}
