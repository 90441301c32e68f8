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
    ToolHelpTip();
    ~ToolHelpTip() override;

    void setContent (juce::String newTitle, juce::String newText);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getText() const noexcept { return text; }

    // The height that shows the whole text at that width; 51 px for an empty text.
    int getHeightForWidth (int width) const;

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    juce::String title;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolHelpTip)
};
