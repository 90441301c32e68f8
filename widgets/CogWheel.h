#pragma once

#include "theme/Theme.h"
#include "widgets/Icons.h"
#include "widgets/RefreshAnimatorUpdater.h"

#include <juce_animation/juce_animation.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// A cog drawing centred on a button and normally hidden: it turns by 30 degrees per option and
// shows the current option's title beside it. It fades in and out and turns to the selected
// option with short animations that run on the display's refresh while the wheel is in a window.
// Its ring (outside the button in its middle) can be dragged round the hub.
//
// Used through CogSelect. Message thread only; the animators are driven by the wheel's own
// display-refresh updater, on the message thread too.
class CogWheel : public juce::Component,
                 public Theme::Listener
{
public:
    enum LabelSide
    {
        labelLeft = 0,
        labelRight = 1,
        labelAbove = 2,
        labelBelow = 3
    };

    CogWheel();
    ~CogWheel() override;

    // Told the new index when the user turns the wheel.
    std::function<void (int)> onChange;
    // Told on pointer enter and exit and at the start and end of a turn gesture.
    std::function<void()> onActivity;
    // Told before each mouse-wheel movement over the open wheel turns it: each is a change of its
    // own, as a step over the button is.
    std::function<void()> onWheelStep;

    void setMirrored (bool shouldBeMirrored);
    void setLabelSide (int side);
    void setTitle (juce::String newTitle);
    void setIcon (Icons::IconFunction newIconFunction);
    void setAnchor (juce::Point<int> hubCentreInParent);
    void setWrapAround (bool shouldWrap);
    void setNumOptions (int count);
    void setSelectedIndex (int index, bool notify);
    void setOpen (bool shouldBeOpen);

    void beginDrag();
    void endDrag();

    // Turns to an angle in degrees (clamped to the options without wrap-around) and selects the
    // option nearest to it; the angle snaps only when the drag ends.
    void setAngle (float degrees);

    // A mouse-wheel movement. A smooth movement accumulates and turns by one option per
    // Theme::cogScrollStep of delta; a discrete notch turns by exactly one option. Upward
    // (positive) movement lowers the index.
    void scrollBy (float deltaY, bool isSmooth = true);

    int getNumOptions() const noexcept { return numOptions; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    float getAngle() const noexcept { return angle; }
    float getOpacity() const noexcept { return opacity; }
    bool isOpen() const noexcept { return open; }
    bool isDragging() const noexcept { return dragging; }
    bool isMirrored() const noexcept { return mirrored; }
    bool wrapsAround() const noexcept { return wrapAround; }
    const juce::String& getTitle() const noexcept { return title; }
    bool isFadeRunning() const;
    bool isTurnRunning() const;

    // The side the title stands on: the chosen one, else left when mirrored and right otherwise.
    int getEffectiveLabelSide() const;
    juce::Point<float> getHubCentre() const;

    // The colour the cog is drawn in: the muted accent while dragged or hovered, else disabled.
    juce::Colour getTint() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    void themeChanged() override;

private:
    int normaliseIndex (int index) const;
    void applySteps (int steps);
    void updateBounds();
    void startFade();
    void startTurn();
    void snapAngle();
    float selectedOptionAngle() const;
    bool isPointerNearHub() const;
    float pointerAngle (juce::Point<float> position) const;
    juce::Point<int> labelSpace() const;

    Icons::IconFunction iconFunction;
    std::unique_ptr<juce::Drawable> cachedDrawing;
    juce::Colour cachedColour;
    juce::String title;
    int titleWidth = 0;
    int titleHeight = 0;
    juce::Point<int> anchor;
    bool anchored = false;
    int numOptions = 1;
    int selectedIndex = 0;
    float angle = 0.0f;
    bool dragging = false;
    bool turnedDuringDrag = false; // a drag without it leaves the wheel on the selected option
    float lastPointerAngle = 0.0f;
    float scrollAccumulator = 0.0f;
    bool mirrored = false;
    std::optional<int> labelSide;
    bool wrapAround = false;
    float opacity = 0.0f;
    bool open = false;
    RefreshAnimatorUpdater animatorUpdater{ this };
    std::optional<juce::Animator> fadeAnimator;
    std::optional<juce::Animator> turnAnimator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogWheel)
};
