#pragma once

#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The help bubble beside a tool while help is on: a bold title over a wrapped text. The editor
// fills it, asks for its height at its width and places it; it never takes the mouse.
//
// Message thread only, like every component.
class ToolHelpTip : public juce::Component,
                    public Theme::Listener
{
public:
    static constexpr int tipWidth = 240;

    ToolHelpTip();
    ~ToolHelpTip() override;

    void setContent (juce::String newTitle, juce::String newText);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getText() const noexcept { return text; }

    // The height that shows the whole text at that width; 51 px for an empty text.
    int getHeightForWidth (int width) const;

    // Where the tip of that height goes for a tool, both in the window's coordinates: 10 px beside
    // the tool on the side that faces the window's middle, centred on the tool's height, and at
    // least 4 px inside the window's edges.
    static juce::Rectangle<int> boundsBeside (juce::Rectangle<int> tool, juce::Rectangle<int> window, int height);

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    juce::String title;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolHelpTip)
};
