/*
 * Keeps an index, an angle in degrees and an opacity: the index is what is selected, the angle is
 * what is drawn, and the two meet at 30 degrees per option when a drag ends or a turn finishes.
 * Drags set the angle directly and the index follows the nearest option; the mouse wheel and
 * setSelectedIndex change the index and, outside a drag, start an eased turn of the angle toward
 * it. setOpen fades the opacity, making the component visible before a fade in and hiding it only
 * once a fade out completes. The bounds grow by the title's measured size on its side so the hub
 * stays on the anchor.
 */
#include "widgets/CogWheel.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float degreesPerOption = 30.0f;
// 180 divided by pi, converting between atan2's radians, the rotation transform and the degrees
// kept in angle.
constexpr float degreesPerRadian = 57.295776f;
// Below this opacity the wheel neither takes mouse hits nor counts as hovered, so a nearly faded
// wheel no longer catches clicks.
constexpr float hoverOpacityThreshold = 0.01f;

juce::Font titleFont()
{
    return juce::Font (juce::FontOptions (Theme::cogFontSize(), juce::Font::bold));
}

bool nearlyEqual (float a, float b)
{
    // An absolute tolerance: it suits opacities from 0 to 1, and for angles treats only
    // practically identical values as equal.
    return std::abs (a - b) <= FLT_EPSILON;
}

float snappedToOption (float degrees)
{
    // Nearest whole option: 44 gives 30, 46 gives 60, -20 gives -30.
    return std::round (degrees / degreesPerOption) * degreesPerOption;
}
} // namespace

CogWheel::CogWheel()
{
    setWantsKeyboardFocus (false);
    // Children take no clicks, so every hit goes through this component's hitTest.
    setInterceptsMouseClicks (true, false);
    setSize (Theme::cogWheelSize(), Theme::cogWheelSize());
    // Starts hidden at opacity 0; the first setOpen decides visibility.
    setVisible (false);
    Theme::addListener (this);
}

CogWheel::~CogWheel()
{
    Theme::removeListener (this);
}

//==============================================================================
void CogWheel::setMirrored (bool shouldBeMirrored)
{
    if (mirrored == shouldBeMirrored)
        return;

    mirrored = shouldBeMirrored;

    // Bounds depend on the label side, so they are redone only once setAnchor has given a place to
    // put them.
    if (anchored)
        updateBounds();

    repaint();
}

void CogWheel::setLabelSide (int side)
{
    if (labelSide == side)
        return;

    labelSide = side;

    if (anchored)
        updateBounds();

    repaint();
}

void CogWheel::setTitle (juce::String newTitle)
{
    if (title == newTitle)
        return;

    title = std::move (newTitle);

    if (title.isEmpty())
    {
        titleWidth = 0;
        titleHeight = 0;
    }
    else
    {
        juce::GlyphArrangement arrangement;
        // Measured with the same font paint uses, so updateBounds and paint can reserve and place
        // the title without measuring again.
        arrangement.addLineOfText (titleFont(), title, 0.0f, 0.0f);
        const auto box = arrangement.getBoundingBox (0, arrangement.getNumGlyphs(), true);
        titleWidth = (int) std::ceil (box.getWidth());
        titleHeight = (int) std::ceil (box.getHeight());
    }

    if (anchored)
        updateBounds();

    repaint();
}

void CogWheel::setIcon (Icons::IconFunction newIconFunction)
{
    iconFunction = std::move (newIconFunction);
    // Dropping the cached drawing and its colour makes the next paint build a drawing from the new
    // function.
    cachedDrawing.reset();
    cachedColour = juce::Colour();
    repaint();
}

void CogWheel::setAnchor (juce::Point<int> hubCentreInParent)
{
    anchor = hubCentreInParent;
    anchored = true;
    updateBounds();
}

void CogWheel::setWrapAround (bool shouldWrap)
{
    if (wrapAround == shouldWrap)
        return;

    wrapAround = shouldWrap;
    // A running turn aims at an angle worked out under the old rule, so it is stopped and the
    // angle jumps straight to the normalised index.
    turnAnimator.reset();
    selectedIndex = normaliseIndex (selectedIndex);
    angle = (float) selectedIndex * degreesPerOption;
    // A leftover smooth-scroll remainder would belong to the old range of options.
    scrollAccumulator = 0.0f;
    repaint();
}

void CogWheel::setNumOptions (int count)
{
    // Fewer than two options collapse to one, which turns off dragging and scrolling.
    const auto n = count < 2 ? 1 : count;

    if (n == numOptions)
        return;

    numOptions = n;
    turnAnimator.reset();
    selectedIndex = normaliseIndex (selectedIndex);
    angle = (float) selectedIndex * degreesPerOption;
    scrollAccumulator = 0.0f;
    repaint();
}

void CogWheel::setSelectedIndex (int index, bool notify)
{
    const auto i = normaliseIndex (index);

    // Re-selecting the current option starts no turn and reports nothing.
    if (i == selectedIndex)
        return;

    scrollAccumulator = 0.0f;
    selectedIndex = i;

    // During a drag the pointer owns the angle; endDrag settles it instead of a turn.
    if (! dragging)
        startTurn();

    repaint();

    if (notify && onChange != nullptr)
        onChange (selectedIndex);
}

void CogWheel::setOpen (bool shouldBeOpen)
{
    const auto changed = open != shouldBeOpen;
    open = shouldBeOpen;

    // The same value still starts a fade when none ever has, so a first setOpen(false) settles the
    // hidden state.
    if (changed || ! fadeAnimator.has_value())
        startFade();
}

void CogWheel::beginDrag()
{
    // A press stops any running turn where it stands; endDrag later decides whether that
    // half-turned angle is kept.
    turnAnimator.reset();
    dragging = true;
    turnedDuringDrag = false;
    scrollAccumulator = 0.0f;
    repaint();

    if (onActivity != nullptr)
        onActivity();
}

void CogWheel::endDrag()
{
    if (! dragging)
        return;

    dragging = false;

    // A press that stopped a turn half-way, with no drag after it, must not settle on whichever
    // option the half-turned wheel happens to point nearest to.
    if (turnedDuringDrag)
        snapAngle();
    else
        angle = selectedOptionAngle();

    repaint();

    if (onActivity != nullptr)
        onActivity();
}

void CogWheel::setAngle (float degrees)
{
    // Without wrap-around the angle stops at the first and last option: with 4 options, between 0
    // and 90 degrees.
    if (! wrapAround)
        degrees = juce::jlimit (0.0f, (float) (numOptions - 1) * degreesPerOption, degrees);

    angle = degrees;
    // Latches once the angle moves during a drag, so endDrag knows to snap rather than return to
    // the selected option.
    turnedDuringDrag = turnedDuringDrag || dragging;
    // 44 degrees is index 1 and 46 is index 2; with wrap-around and 4 options, 130 degrees rounds
    // to 4 and wraps to 0.
    const auto index = normaliseIndex ((int) std::round (degrees / degreesPerOption));
    repaint();

    if (index != selectedIndex)
    {
        selectedIndex = index;
        scrollAccumulator = 0.0f;

        if (onChange != nullptr)
            onChange (index);
    }
}

void CogWheel::scrollBy (float deltaY, bool isSmooth)
{
    if (numOptions < 2)
        return;

    if (! isSmooth)
    {
        // One notch of a mouse wheel is one option, whatever delta the platform reports for it.
        scrollAccumulator = 0.0f;

        if (deltaY > 0.0f)
            applySteps (-1);
        else if (deltaY < 0.0f)
            applySteps (1);

        return;
    }

    const auto step = Theme::cogScrollStep();
    // Negated so upward, positive movement counts toward lower indices.
    scrollAccumulator -= deltaY;
    // For a step s, an accumulated 2.6 s rounds to 3 steps; rounding means half a step already
    // moves the wheel.
    const auto steps = (int) std::round (scrollAccumulator / step);

    if (steps == 0)
        return;

    // Only whole steps are taken out, leaving -0.4 s in that example, so slow scrolling still adds
    // up across events.
    scrollAccumulator -= (float) steps * step;
    applySteps (steps);
}

void CogWheel::applySteps (int steps)
{
    const auto previous = selectedIndex;
    // Past either end the index wraps with wrap-around and stops otherwise; onChange fires only if
    // it actually moved.
    selectedIndex = normaliseIndex (selectedIndex + steps);

    if (! dragging)
        startTurn();

    repaint();

    if (selectedIndex != previous && onChange != nullptr)
        onChange (selectedIndex);
}

//==============================================================================
bool CogWheel::isFadeRunning() const
{
    return fadeAnimator.has_value() && ! fadeAnimator->isComplete();
}

bool CogWheel::isTurnRunning() const
{
    return turnAnimator.has_value() && ! turnAnimator->isComplete();
}

int CogWheel::normaliseIndex (int index) const
{
    if (wrapAround)
    {
        if (numOptions <= 0)
            return 0;

        // The second modulo brings negatives into range: -1 with 5 options gives 4.
        return ((index % numOptions) + numOptions) % numOptions;
    }

    return numOptions < 2 ? 0 : juce::jlimit (0, numOptions - 1, index);
}

int CogWheel::getEffectiveLabelSide() const
{
    return labelSide.value_or (mirrored ? labelLeft : labelRight);
}

juce::Point<int> CogWheel::labelSpace() const
{
    if (title.isEmpty())
        return {};

    const auto side = getEffectiveLabelSide();
    const auto gap = Theme::cogLabelGap();
    // A title beside the wheel needs its width plus the gap, one above or below needs its height
    // plus the gap.
    return { side == labelLeft || side == labelRight ? titleWidth + gap : 0,
             side == labelAbove || side == labelBelow ? titleHeight + gap : 0 };
}

juce::Point<float> CogWheel::getHubCentre() const
{
    const auto radius = (float) Theme::cogWheelSize() / 2.0f;
    const auto space = labelSpace();

    // Only a title on the left or above pushes the hub away from the top-left corner; right and
    // below leave it one radius in.
    switch (getEffectiveLabelSide())
    {
        case labelLeft: return { (float) space.x + radius, radius };
        case labelAbove: return { radius, (float) space.y + radius };
        default: break;
    }

    return { radius, radius };
}

void CogWheel::updateBounds()
{
    const auto size = Theme::cogWheelSize();
    const auto radius = size / 2;
    const auto space = labelSpace();
    const auto side = getEffectiveLabelSide();

    auto x = anchor.x - radius;
    // With anchor (100, 50), wheel size 40 and a left title needing 60, x is 20 and the bounds are
    // (20, 30, 100, 40), whose hub at local (80, 20) lands on the anchor.
    auto y = anchor.y;

    if (side == labelLeft && space.x > 0)
        x = anchor.x - space.x - radius;
    else if (side == labelAbove && space.y > 0)
        y = anchor.y - space.y;

    setBounds (x, y - radius, space.x + size, space.y + size);
}

//==============================================================================
juce::Colour CogWheel::getTint() const
{
    const auto& tones = Theme::palette().wheelTones;
    return Theme::tone (tones, dragging || isPointerNearHub() ? ToneRole::activeMuted : ToneRole::disabled);
}

bool CogWheel::isPointerNearHub() const
{
    if (opacity <= hoverOpacityThreshold)
        return false;

    // The main mouse source's screen position lets paint work out hover without a mouse event.
    const auto pointer = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    return pointer.getDistanceFrom (getHubCentre()) <= (float) Theme::cogWheelSize() / 2.0f;
}

float CogWheel::pointerAngle (juce::Point<float> position) const
{
    const auto hub = getHubCentre();
    // Degrees from -180 to 180 round the hub, growing clockwise on screen since y points down.
    return std::atan2 (position.y - hub.y, position.x - hub.x) * degreesPerRadian;
}

bool CogWheel::hitTest (int x, int y)
{
    if (opacity <= hoverOpacityThreshold)
        return false;

    const auto distance = juce::Point<float> ((float) x, (float) y).getDistanceFrom (getHubCentre());
    // Only the ring takes hits: points inside the inner radius miss, so clicks there reach
    // whatever lies beneath, such as the button under the hub.
    return distance > (float) Theme::cogHitInnerRadius() && distance <= (float) Theme::cogWheelSize() / 2.0f;
}

void CogWheel::paint (juce::Graphics& g)
{
    if (opacity <= 0.0f)
        return;

    const auto tint = getTint();

    // The icon function bakes the colour into the drawing, so it is rebuilt only when the tint
    // changes, as on hover or drag.
    if (cachedDrawing == nullptr || tint != cachedColour)
    {
        cachedColour = tint;
        cachedDrawing = iconFunction != nullptr ? iconFunction (tint) : nullptr;
    }

    if (cachedDrawing == nullptr)
        return;

    // The opacity goes into the text colour and the drawing's own draw call: a graphics opacity
    // would not dim colours that are set after it.
    const auto hub = getHubCentre();
    const auto radius = (float) Theme::cogWheelSize() / 2.0f;

    if (title.isNotEmpty() && titleWidth > 0)
    {
        const auto font = titleFont();
        const auto offset = radius + (float) Theme::cogLabelGap();
        const auto ascent = font.getAscent();
        const auto descent = font.getDescent();
        auto x = hub.x + offset;
        // For a side title the baseline sits half of ascent minus descent below the hub, centring
        // the text on it.
        auto baseline = hub.y + (ascent - descent) / 2.0f;

        switch (getEffectiveLabelSide())
        {
            case labelLeft: x = hub.x - offset - (float) titleWidth; break;
            case labelAbove:
                x = hub.x - (float) titleWidth / 2.0f;
                // Above the wheel the descenders end at the gap; below it the ascent starts at the
                // gap.
                baseline = hub.y - offset - descent;
                break;
            case labelBelow:
                x = hub.x - (float) titleWidth / 2.0f;
                baseline = hub.y + offset + ascent;
                break;
            default: break;
        }

        g.setFont (font);
        g.setColour (Theme::tone (Theme::palette().buttonTones, ToneRole::active).withMultipliedAlpha (opacity));

        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, title, x, baseline);
        arrangement.draw (g);
    }

    // A mirrored wheel turns the other way for the same angle, matching the negated drag in
    // mouseDrag.
    const auto radians = angle / degreesPerRadian * (mirrored ? -1.0f : 1.0f);
    g.addTransform (juce::AffineTransform::rotation (radians, hub.x, hub.y));
    Icons::drawFitted (g, *cachedDrawing, { hub.x - radius, hub.y - radius, 2.0f * radius, 2.0f * radius }, opacity);
}

void CogWheel::themeChanged()
{
    repaint();
}

//==============================================================================
void CogWheel::mouseEnter (const juce::MouseEvent&)
{
    repaint();

    if (onActivity != nullptr)
        onActivity();
}

void CogWheel::mouseExit (const juce::MouseEvent&)
{
    repaint();

    if (onActivity != nullptr)
        onActivity();
}

void CogWheel::mouseDown (const juce::MouseEvent& e)
{
    if (numOptions < 2)
        return;

    beginDrag();
    // The press's pointer angle is the reference; each drag event adds the change since the
    // previous one.
    lastPointerAngle = pointerAngle (e.position);
}

void CogWheel::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto a = pointerAngle (e.position);
    // Wraps the change into -180 to 180 so crossing the line behind the hub is a small step: from
    // 170 to -170 gives +20, not -340.
    auto delta = std::fmod (a - lastPointerAngle + 180.0f, 360.0f);

    if (delta < 0.0f)
        delta += 360.0f;

    delta -= 180.0f;
    // Added to the current angle, so after pushing past an end without wrap-around, reversing
    // turns back at once.
    setAngle (delta * (mirrored ? -1.0f : 1.0f) * Theme::cogDragGain() + angle);
    lastPointerAngle = a;
}

void CogWheel::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void CogWheel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Reported before the step so the owner can mark the start of this change.
    if (numOptions >= 2 && onWheelStep != nullptr)
        onWheelStep();

    scrollBy (wheel.deltaY, wheel.isSmooth);
}

//==============================================================================
void CogWheel::snapAngle()
{
    angle = snappedToOption (angle);
    repaint();
}

float CogWheel::selectedOptionAngle() const
{
    const auto target = (float) selectedIndex * degreesPerOption;

    if (! wrapAround)
        return target;

    // The same option lies every full turn of the options: the one the short way round.
    const auto span = (float) numOptions * degreesPerOption;
    // With 4 options the span is 120: at angle 350 with index 0, fmod gives -110, brought to 10,
    // so the wheel goes on to 360 rather than back 350 degrees.
    auto e = std::fmod (target - angle, span);

    if (e > span / 2.0f)
        e -= span;
    if (e < -span / 2.0f)
        e += span;

    return angle + e;
}

void CogWheel::startTurn()
{
    const auto target = selectedOptionAngle();

    // Already on the option: no animation, only a snap to its exact angle.
    if (nearlyEqual (angle, target))
    {
        snapAngle();
        return;
    }

    turnAnimator.reset();
    turnAnimator.emplace (juce::ValueAnimatorBuilder{}
                              .withOnStartReturningValueChangedCallback (
                                  [this, target] {
                                      // The start angle is read when the animation starts, so a
                                      // new turn continues from wherever an interrupted one left
                                      // the wheel.
                                      const auto start = angle;
                                      return [this, start, target] (float v) {
                                          angle = start + (target - start) * v;
                                          repaint();
                                      };
                                  })
                              .withDurationMs (Theme::cogTurnMs())
                              .withEasing (juce::Easings::createEaseOut())
                              .build());
    // On completion the angle is snapped, clearing any float drift left by the interpolation.
    animatorUpdater.addAnimator (*turnAnimator, [this] { snapAngle(); });
    turnAnimator->start();
}

void CogWheel::startFade()
{
    const auto target = open ? 1.0f : 0.0f;

    // Already at the target: only visibility is settled, so a wheel that never opened is hidden
    // without a fade.
    if (nearlyEqual (opacity, target))
    {
        opacity = target;
        setVisible (open);
        repaint();
        return;
    }

    // Shown before a fade in so it can paint as it brightens; hiding waits for the end of a fade
    // out.
    if (open)
        setVisible (true);

    fadeAnimator.reset();
    fadeAnimator.emplace (juce::ValueAnimatorBuilder{}
                              .withOnStartReturningValueChangedCallback (
                                  [this, target] {
                                      const auto start = opacity;
                                      return [this, start, target] (float v) {
                                          opacity = start + (target - start) * v;
                                          repaint();
                                      };
                                  })
                              .withDurationMs (Theme::cogFadeMs())
                              .withEasing (juce::Easings::createEaseInOut())
                              .build());
    animatorUpdater.addAnimator (*fadeAnimator,
                                 [this] {
                                     // Settles on the exact end opacity and visibility for the
                                     // current open state.
                                     opacity = open ? 1.0f : 0.0f;
                                     setVisible (open);
                                     repaint();
                                 });
    fadeAnimator->start();
}
