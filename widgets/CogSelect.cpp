/*
 * Couples a button with a wheel: press, drag and mouse-wheel gestures on the button arrive here as
 * its mouse listener and turn the wheel, and the wheel's own changes come back through its
 * callbacks into select. Whether the wheel shows is worked out fresh each time from four
 * conditions, and updateShown pushes the answer to both the button's light and the wheel. Options
 * carry ids apart from their positions, so a selection survives new options as long as its id
 * remains.
 */
#include "widgets/CogSelect.h"
#include "widgets/WholeDelay.h"

#include <cmath>

namespace
{
constexpr float degreesPerDragPixel = 3.0f; // dragging down moves to higher indices
} // namespace

CogSelect::CogSelect (LedToolButton& buttonToAttach, int numOptions)
    : button (buttonToAttach)
{
    // There is always at least one option, even for a zero or negative count; the ids start equal
    // to the indices.
    for (int id = 0; id < juce::jmax (numOptions, 1); ++id)
        options.add ({ id, {} });

    wheel.setNumOptions (options.size());
    wheel.onChange = [this] (int index) { select (index); };
    // Hover and gesture changes on the wheel re-evaluate whether it shows; a drag begun on the
    // ring starts a change.
    wheel.onActivity = [this] {
        if (wheel.isDragging() && onBeginChange != nullptr)
            onBeginChange();

        updateShown();
    };
    wheel.onWheelStep = [this] {
        if (onBeginChange != nullptr)
            onBeginChange();
    };

    button.onClick = [this] {
        pinned = ! pinned;
        updateShown();
    };

    button.addMouseListener (this, false);
}

CogSelect::~CogSelect()
{
    // Stopped first so no close-delay callback arrives during teardown; the button is then left
    // without this object's click action, listener or light.
    stopTimer();
    button.removeMouseListener (this);
    button.onClick = nullptr;

    if (button.isLit())
        button.setLit (false);
}

//==============================================================================
void CogSelect::attachTo (juce::Component& newHost, int layer)
{
    host = &newHost;
    host->addChildComponent (wheel);

    if (layer == 1)
        wheel.toFront (false);
    else
        wheel.toBack();

    reposition();
}

void CogSelect::reposition()
{
    if (host == nullptr)
        return;

    // A button not yet laid out has no size to centre on, so the previous anchor is kept until it
    // has one.
    if (button.getWidth() > 0 && button.getHeight() > 0)
    {
        const auto area = host->getLocalArea (&button, button.getLocalBounds());
        wheel.setAnchor ({ area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2 });
    }

    // Closing clears the pin too, so the wheel cannot stay open over a button that is not showing.
    if (! button.isShowing())
        close();
}

void CogSelect::setIcon (Icons::IconFunction iconFunction)
{
    wheel.setIcon (std::move (iconFunction));
}

void CogSelect::setCaption (juce::String newCaption)
{
    caption = std::move (newCaption);
    updateTitle();
}

void CogSelect::setOptions (juce::Array<Option> newOptions)
{
    // Read before the swap so the same id can be found again: with ids 0, 1, 2 and 2 selected, new
    // ids 2 and 5 select index 0.
    const auto selectedId = getSelectedId();

    options = std::move (newOptions);

    if (options.isEmpty())
        options.add ({ 0, {} });

    wheel.setNumOptions (options.size());

    auto index = indexOfId (selectedId);

    // When the id is gone the old position is kept, clamped to the new list: index 4 in a list now
    // of 3 becomes 2.
    if (index < 0)
        index = currentIndex < 0 ? 0 : juce::jmin (currentIndex, options.size() - 1);

    select (index);
    // select skips the title when the index stays the same, but the labels may have changed, so it
    // is refreshed here.
    updateTitle();
}

juce::Array<CogSelect::Option> CogSelect::optionsFromLabels (const juce::StringArray& labels)
{
    juce::Array<Option> result;

    for (int i = 0; i < labels.size(); ++i)
        result.add ({ i, labels[i] });

    return result;
}

void CogSelect::setMirrored (bool shouldBeMirrored)
{
    wheel.setMirrored (shouldBeMirrored);
}

void CogSelect::setLabelSide (int side)
{
    wheel.setLabelSide (side);
}

void CogSelect::setWrapAround (bool shouldWrap)
{
    wheel.setWrapAround (shouldWrap);
}

//==============================================================================
void CogSelect::selectId (int id)
{
    const auto index = indexOfId (id);

    if (index >= 0)
        select (index);
}

int CogSelect::getSelectedId() const
{
    if (options.isEmpty())
        return -1;

    return options.getReference (juce::jlimit (0, options.size() - 1, currentIndex)).id;
}

int CogSelect::indexOfId (int id) const
{
    for (int i = 0; i < options.size(); ++i)
        if (options.getReference (i).id == id)
            return i;

    return -1;
}

void CogSelect::select (int index)
{
    // Clamped rather than wrapped: -1 becomes 0, and an index past the end becomes the last
    // option.
    index = juce::jlimit (0, juce::jmax (options.size() - 1, 0), index);

    if (index == currentIndex)
        return;

    currentIndex = index;
    // False so the wheel does not call back into select for a change that started here.
    wheel.setSelectedIndex (index, false);
    updateTitle();

    if (onChange != nullptr)
        onChange (getSelectedId());
}

void CogSelect::reveal()
{
    startCloseDelay();
    updateShown();
}

void CogSelect::close()
{
    pinned = false;
    buttonDown = false;
    wheel.endDrag();
    stopTimer();
    updateShown();
}

bool CogSelect::shouldShow() const
{
    // Any one of the four keeps the wheel open; a running timer stands for the close delay after a
    // wheel step or reveal.
    return pinned || buttonDown || isTimerRunning() || wheel.isDragging();
}

void CogSelect::updateShown()
{
    const auto show = shouldShow();
    button.setLit (show); // repaints only when it changes
    wheel.setOpen (show);
}

void CogSelect::updateTitle()
{
    auto anyLabel = false;

    // The caption is the title only when no option has a label; once any has, an unlabelled
    // selected option shows no title.
    for (const auto& option : options)
        anyLabel = anyLabel || option.label.isNotEmpty();

    if (! anyLabel)
        wheel.setTitle (caption);
    else if (juce::isPositiveAndBelow (currentIndex, options.size()))
        wheel.setTitle (options.getReference (currentIndex).label);
    else
        wheel.setTitle ({});
}

//==============================================================================
// JUCE hands mouse events to disabled components too; a disabled button takes no gesture.
void CogSelect::mouseDown (const juce::MouseEvent& e)
{
    if (! button.isEnabled())
        return;

    buttonDown = true;
    dragStarted = false;
    dragStartY = e.position.y;
    // The drag turns from where the wheel stood at the press, not from zero.
    dragStartAngle = wheel.getAngle();
    wheel.beginDrag();
    updateShown();
}

void CogSelect::mouseDrag (const juce::MouseEvent& e)
{
    if (! buttonDown || options.size() < 2 || ! button.isEnabled())
        return;

    const auto dy = e.position.y - dragStartY;

    // Movement under the threshold is not yet a drag, so a plain click still reaches onClick and
    // toggles the pin.
    if (! dragStarted && std::abs (dy) < (float) Theme::dragThreshold())
        return;

    dragStarted = true;
    // A drag has happened, so its release must not also toggle the pin.
    button.swallowNextClick = true;
    // From a start angle of 30 degrees, a drag of 20 pixels down gives 30 + 60 = 90 degrees,
    // option index 3.
    wheel.setAngle (dy * degreesPerDragPixel + dragStartAngle);
}

void CogSelect::mouseUp (const juce::MouseEvent&)
{
    // A press the disabled button refused set nothing, so its release is ignored.
    if (! buttonDown)
        return;

    buttonDown = false;
    wheel.endDrag();
    updateShown();
}

void CogSelect::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& details)
{
    if (options.size() < 2 || ! button.isEnabled())
        return;

    if (onBeginChange != nullptr)
        onBeginChange();

    wheel.scrollBy (details.deltaY, details.isSmooth);
    // Each step restarts the delay, so the wheel stays until the full delay after the last step.
    startCloseDelay();
    updateShown();
}

void CogSelect::startCloseDelay()
{
    // The start time lets timerCallback tell whether the whole delay has passed since the latest
    // restart.
    closeDelayStartMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (Theme::cogCloseDelayMs());
}

void CogSelect::timerCallback()
{
    // A later step starts the delay again, which JUCE's timer alone would cut short.
    if (! WholeDelay::hasPassed (*this, Theme::cogCloseDelayMs(), closeDelayStartMs))
        return;

    stopTimer();
    updateShown();
}
