#pragma once

#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The base of the side panels: a themed component that fills its area in one of three styles and
// then lets the subclass paint its header.
//
// Message thread only.
class ChromePanel : public juce::Component,
                    public Theme::Listener
{
public:
    enum FillStyle
    {
        noFill = 0,
        panelFill = 1,
        tintedPanelFill = 2 // the panel fill with the panel tint over it, as the notched strips
    };

    explicit ChromePanel (int fillStyle);
    ~ChromePanel() override;

    int getFillStyle() const noexcept { return fillStyle; }

    void paint (juce::Graphics& g) override;
    virtual void paintHeader (juce::Graphics& g) = 0;

    void themeChanged() override;

private:
    int fillStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromePanel)
};
