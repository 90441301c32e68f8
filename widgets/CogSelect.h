#pragma once

#include "widgets/CogWheel.h"
#include "widgets/LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A choice control: a LedToolButton with a CogWheel centred on it. Pressing the button and
// dragging up or down turns the wheel (3 degrees per pixel, shown while held); a plain click pins
// the wheel open and a second click closes it; the mouse wheel over the button steps through the
// options and shows the wheel until 200 ms after the last step; the shown wheel's ring can also be
// dragged round its hub. The button is lit while the wheel shows.
//
// Attaches itself to the button as its click action and mouse listener for its lifetime. Message
// thread only; the close delay is a message-thread timer.
class CogSelect : public juce::MouseListener,
                  public juce::Timer
{
public:
    struct Option
    {
        int id = 0;
        juce::String label;
    };

    CogSelect (LedToolButton& button, int numOptions);
    ~CogSelect() override;

    // Told the id of the newly selected option, whoever changed it.
    std::function<void (int id)> onChange;
    // Told when a turn gesture starts and before each mouse-wheel step on the button or on the
    // open wheel's ring.
    std::function<void()> onBeginChange;

    // Adds the wheel to the host as a hidden child, in front of the host's other children for
    // layer 1 and behind them otherwise, and centres it on the button.
    void attachTo (juce::Component& host, int layer);
    // Centres the wheel on the button again; closes it when the button is not showing.
    void reposition();

    void setIcon (Icons::IconFunction iconFunction);
    void setCaption (juce::String newCaption);
    void setOptions (juce::Array<Option> newOptions);
    static juce::Array<Option> optionsFromLabels (const juce::StringArray& labels);

    void setMirrored (bool shouldBeMirrored);
    void setLabelSide (int side);
    void setWrapAround (bool shouldWrap);

    void selectId (int id);
    int getSelectedId() const;
    int indexOfId (int id) const;
    void select (int index);
    int getCurrentIndex() const noexcept { return currentIndex; }
    const juce::Array<Option>& getOptions() const noexcept { return options; }

    // Shows the wheel briefly, as after an outside change of its value.
    void reveal();
    void close();

    bool shouldShow() const;
    bool isPinned() const noexcept { return pinned; }

    CogWheel& getWheel() noexcept { return wheel; }
    LedToolButton& getButton() noexcept { return button; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details) override;
    void timerCallback() override;

private:
    void startCloseDelay();
    void updateShown();
    void updateTitle();

    LedToolButton& button;
    juce::Component* host = nullptr;
    CogWheel wheel;
    juce::Array<Option> options;
    int currentIndex = 0;
    juce::String caption;
    double closeDelayStartMs = 0.0;
    bool pinned = false;
    bool buttonDown = false;
    bool dragStarted = false;
    float dragStartY = 0.0f;
    float dragStartAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogSelect)
};
