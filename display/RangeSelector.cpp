/*
 * A bar along one axis, frequency across for axis 0 and level upward for axis 1, that draws the
 * viewport range as a pill between the axis limits and edits it: a press on either end moves that
 * end, a press between them moves both, and a double-click restores the full range. The pill is
 * placed through the limits on a linear or logarithmic scale, while the tick labels are placed
 * through the current viewport range and thinned so that none overlaps the one drawn before it.
 * Every edit goes to the ViewportRange, whose notification repaints the bar.
 */
#include "display/RangeSelector.h"

#include <cmath>

namespace
{
constexpr float tickMarkLengthPx = 3.0f;
constexpr float labelBoxPaddingPx = 2.0f; // added to a label's glyph box
constexpr float levelLabelHeightPx = 14.0f;
constexpr float levelLabelInsetPx = 6.0f; // taken off the bar's width for a level label
// The starting edge lies this far outside the bar, so the first tick inside it is never skipped.
constexpr float noLabelYetPx = 100.0f;    // how far beyond the bar thinning starts

juce::Font labelFont() { return juce::Font (juce::FontOptions (RangeSelector::labelFontHeightPx)); }

float labelWidthIn (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text) + labelBoxPaddingPx;
}

// Opacities go into the colours: the graphics context's own opacity does not dim a colour that
// is set afterwards.
juce::Colour markColour (float factor) { return Theme::textFaint().withMultipliedAlpha (factor); }
juce::Colour shadowColour (float factor) { return juce::Colours::black.withAlpha (RangeSelector::labelShadowAlpha * factor); }
// The tick's weight is clamped to 0..1 before it scales the label's alpha.
juce::Colour labelColour (float factor, float weight) { return Theme::text().withAlpha (factor * juce::jlimit (0.0f, 1.0f, weight)); }
} // namespace

RangeSelector::RangeSelector (int axisIndex, ViewportRange& rangeToEdit, float lowerLimitValue, float upperLimitValue, bool isLogarithmic)
    : axis (axisIndex)
    , range (rangeToEdit)
    , lowerLimit (lowerLimitValue)
    , upperLimit (upperLimitValue)
    , logarithmic (isLogarithmic)
{
    // A logarithmic scale divides by the lower limit and takes logs of the values, so both limits
    // must be positive.
    jassert (axis == 0 || axis == 1);
    jassert (! logarithmic || (lowerLimit > 0.0f && upperLimit > 0.0f));

    range.addListener (this);
    Theme::addListener (this);
}

RangeSelector::~RangeSelector()
{
    Theme::removeListener (this);
    range.removeListener (this);
}

void RangeSelector::setTicks (std::vector<Tick> newTicks)
{
    ticks = std::move (newTicks);
    repaint();
}

//==============================================================================
float RangeSelector::length() const noexcept { return (float) (axis == 0 ? getWidth() : getHeight()); }
float RangeSelector::thickness() const noexcept { return (float) (axis == 0 ? getHeight() : getWidth()); }

float RangeSelector::coordinateOf (const juce::MouseEvent& event) const noexcept
{
    return axis == 0 ? event.position.x : event.position.y;
}

float RangeSelector::rangeLow() const noexcept { return axis == 0 ? range.minFreq : range.minDB; }
float RangeSelector::rangeHigh() const noexcept { return axis == 0 ? range.maxFreq : range.maxDB; }

void RangeSelector::setRange (float low, float high)
{
    if (axis == 0)
        range.setFreqRange (low, high);
    else
        range.setDbRange (low, high);
}

float RangeSelector::mapToPosition (float value, float low, float high) const
{
    const auto barLength = length();

    if (barLength <= 0.0f)
        return 0.0f;

    // t is 0 at low and 1 at high: 632.5 Hz on a log 20..20000 Hz bar gives 0.5.
    const auto t = logarithmic ? std::log (value / low) / std::log (high / low)
                               : (value - low) / (high - low);

    // The level bar is flipped so that higher values lie higher on screen: -25 on -100..0 over 200
    // px gives t 0.75 and y 50.
    return axis == 0 ? t * barLength : (1.0f - t) * barLength;
}

float RangeSelector::valueToPosition (float value) const { return mapToPosition (value, lowerLimit, upperLimit); }
float RangeSelector::valueToViewPosition (float value) const { return mapToPosition (value, rangeLow(), rangeHigh()); }

// Allows values beyond the limits, so that dragSpan can see how far the span overshoots.
float RangeSelector::unclampedPositionToValue (float position) const
{
    const auto barLength = length();

    if (barLength <= 0.0f)
        return lowerLimit;

    const auto t = axis == 0 ? position / barLength : 1.0f - position / barLength;
    return valueAtProportion (t);
}

float RangeSelector::positionToValue (float position) const
{
    const auto barLength = length();

    if (barLength <= 0.0f)
        return lowerLimit;

    const auto t = axis == 0 ? position / barLength : 1.0f - position / barLength;

    // The limits themselves, not their rounded images, at and beyond the bar's ends.
    if (t <= 0.0f)
        return lowerLimit;

    if (t >= 1.0f)
        return upperLimit;

    return valueAtProportion (t);
}

float RangeSelector::valueAtProportion (float t) const
{
    return logarithmic ? lowerLimit * std::pow (upperLimit / lowerLimit, t)
                       : lowerLimit + (upperLimit - lowerLimit) * t;
}

int RangeSelector::hitZone (float c) const
{
    // The pill's ends on the bar; on the level bar a lies below b.
    const auto a = valueToPosition (rangeLow());
    const auto b = valueToPosition (rangeHigh());
    const auto lo = juce::jmin (a, b);
    const auto hi = juce::jmax (a, b);
    // Each handle reaches outward over its rounded cap (half the bar's thickness) and
    // handleReachPx inward; the low handle is tested first, so it wins where the two overlap on a
    // short pill.
    const auto capReach = thickness() / 2.0f;

    const auto onStartHandle = lo - capReach <= c && c <= lo + handleReachPx;
    const auto onEndHandle = hi - handleReachPx <= c && c <= hi + capReach;

    // On the level bar the lower end lies further down the screen, at the end handle.
    const auto onLowHandle = a <= b ? onStartHandle : onEndHandle;
    const auto onHighHandle = a <= b ? onEndHandle : onStartHandle;

    if (onLowHandle)
        return lowHandle;

    if (onHighHandle)
        return highHandle;

    // Strictly between the ends and off both handles.
    if (lo < c && c < hi)
        return span;

    return noZone;
}

//==============================================================================
void RangeSelector::mouseMove (const juce::MouseEvent& event)
{
    const auto zone = hitZone (coordinateOf (event));
    const auto resizing = zone == lowHandle || zone == highHandle;

    setMouseCursor (! resizing  ? juce::MouseCursor::NormalCursor
                    : axis == 0 ? juce::MouseCursor::LeftRightResizeCursor
                                : juce::MouseCursor::UpDownResizeCursor);
}

void RangeSelector::mouseDown (const juce::MouseEvent& event)
{
    // JUCE counts a double-click by time and place alone, whichever component took its first
    // press: the second of two right-clicks that delete a bubble over the bar lands here.
    pressFollowsOwnPress = (event.eventTime - lastPressTime).inMilliseconds() <= juce::MouseEvent::getDoubleClickTimeout();
    // Updated on every press here, even one that hits no zone, so the next press measures from it.
    lastPressTime = event.eventTime;

    const auto c = coordinateOf (event);
    // The zone is fixed at the press, so the drag keeps its mode wherever the pointer goes.
    dragZone = hitZone (c);

    if (dragZone == noZone)
        return;

    // The ends at the press, from which every drag event is measured.
    pressLow = rangeLow();
    pressHigh = rangeHigh();
    pressPosition = c;
}

void RangeSelector::mouseDrag (const juce::MouseEvent& event)
{
    // Every drag event is measured from the press, so the drag is absolute.
    const auto c = coordinateOf (event);

    switch (dragZone)
    {
        // positionToValue clamps to the limits; the other end stays at its value from the press.
        case lowHandle: setRange (positionToValue (c), pressHigh); break;
        case highHandle: setRange (pressLow, positionToValue (c)); break;
        case span: dragSpan (c); break;
        default: break;
    }
}

void RangeSelector::dragSpan (float c)
{
    // Moving both ends by the same distance keeps the ratio of the ends on a logarithmic bar
    // and their difference on a linear one; at a limit the span stops with that kept.
    const auto delta = c - pressPosition;
    // Both ends move by the same pixel distance along the bar.
    auto low = unclampedPositionToValue (valueToPosition (pressLow) + delta);
    auto high = unclampedPositionToValue (valueToPosition (pressHigh) + delta);

    if (low < lowerLimit)
    {
        // For a log bar pressed at 100..1000 Hz with lower limit 20, high becomes 20 / 100 x 1000
        // = 200, keeping the ratio of 10.
        high = logarithmic ? lowerLimit / pressLow * pressHigh : high + (lowerLimit - low);
        low = lowerLimit;
    }

    if (high > upperLimit)
    {
        low = logarithmic ? upperLimit / pressHigh * pressLow : low - (high - upperLimit);
        high = upperLimit;
    }

    setRange (low, high);
}

void RangeSelector::mouseUp (const juce::MouseEvent&) { dragZone = noZone; }

void RangeSelector::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! pressFollowsOwnPress)
        return;

    // Only a double-click whose first press also came here resets the range.
    if (axis == 0)
        range.setFreqRange (ViewportRange::fullMinFreqHz, ViewportRange::fullMaxFreqHz);
    else
        range.setDbRange (ViewportRange::fullMinDb, ViewportRange::fullMaxDb);
}

//==============================================================================
float RangeSelector::labelWidth (const juce::String& text) { return labelWidthIn (labelFont(), text); }

juce::Path RangeSelector::pillOutline() const
{
    const auto a = valueToPosition (rangeLow());
    const auto b = valueToPosition (rangeHigh());
    const auto lo = juce::jmin (a, b);
    const auto hi = juce::jmax (a, b);
    const auto across = thickness();
    const auto radius = across / 2.0f;
    const auto pi = juce::MathConstants<float>::pi;

    // One path, filled once, so that the translucent colour does not double up where the caps
    // meet the span.
    juce::Path pill;

    if (axis == 0)
    {
        pill.addRectangle (lo, 0.0f, hi - lo, across);
        // JUCE measures angles clockwise from 12 o'clock, so pi to 2 pi is the left half of the
        // disc and 0 to pi the right.
        pill.addPieSegment (lo - radius, 0.0f, across, across, pi, 2.0f * pi, 0.0f);
        pill.addPieSegment (hi - radius, 0.0f, across, across, 0.0f, pi, 0.0f);
    }
    else
    {
        pill.addRectangle (0.0f, lo, across, hi - lo);
        // On the vertical bar -pi/2 to pi/2 is the top half, pi/2 to 3 pi/2 the bottom.
        pill.addPieSegment (0.0f, lo - radius, across, across, -0.5f * pi, 0.5f * pi, 0.0f);
        pill.addPieSegment (0.0f, hi - radius, across, across, 0.5f * pi, 1.5f * pi, 0.0f);
    }

    return pill;
}

void RangeSelector::paint (juce::Graphics& g)
{
    // The theme's fill colour with its bar alpha applied on top of the colour's own.
    g.setColour (Theme::barFill().withMultipliedAlpha (Theme::barFillAlpha()));
    g.fillPath (pillOutline());

    if (! ticks.empty())
        paintTicks (g);
}

void RangeSelector::paintTicks (juce::Graphics& g) const
{
    const auto a = valueToPosition (rangeLow());
    const auto b = valueToPosition (rangeHigh());
    const auto font = labelFont();
    g.setFont (font);

    if (axis == 0)
        paintFrequencyTicks (g, font, juce::jmin (a, b), juce::jmax (a, b));
    else
        paintLevelTicks (g, juce::jmin (a, b), juce::jmax (a, b));
}

void RangeSelector::paintFrequencyTicks (juce::Graphics& g, const juce::Font& font, float spanLow, float spanHigh) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    auto previousRight = -noLabelYetPx;

    for (const auto& tick : ticks)
    {
        // Ticks follow the viewport range, not the limits, so they spread over the whole bar.
        const auto x = valueToViewPosition (tick.value);

        if (! (0.0f <= x && x <= width))
            continue;

        const auto labelW = labelWidthIn (font, tick.text);
        const auto left = x - labelW / 2.0f;

        // In tick order, a label starting closer than the gap to the last drawn label's right edge
        // is skipped, mark included.
        if (previousRight + frequencyLabelGapPx > left)
            continue;

        // Ticks inside the pill are emphasised, those outside dimmed.
        const auto factor = spanLow <= x && x <= spanHigh ? emphasisedFactor : dimmedFactor;

        g.setColour (markColour (factor));
        g.drawVerticalLine ((int) x, 0.0f, tickMarkLengthPx);

        g.setColour (shadowColour (factor));
        // The shadow goes half a pixel right and a pixel down from the label, and is drawn first
        // so the label covers it.
        g.drawText (tick.text, juce::Rectangle<float> (left + 0.5f, 4.0f, labelW, height - 5.0f), juce::Justification::centred);

        g.setColour (labelColour (factor, tick.weight));
        g.drawText (tick.text, juce::Rectangle<float> (left, 3.0f, labelW, height - 5.0f), juce::Justification::centred);

        previousRight = x + labelW / 2.0f;
    }
}

void RangeSelector::paintLevelTicks (juce::Graphics& g, float spanLow, float spanHigh) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto halfLabel = levelLabelHeightPx / 2.0f;
    auto previousTop = height + noLabelYetPx;

    for (const auto& tick : ticks)
    {
        const auto y = valueToViewPosition (tick.value);

        if (! (0.0f <= y && y <= height))
            continue;

        // A label whose bottom comes within the gap of the last drawn label's top is skipped; with
        // ticks in ascending value order they climb the bar.
        if (y + halfLabel > previousTop - levelLabelGapPx)
            continue;

        const auto factor = spanLow <= y && y <= spanHigh ? emphasisedFactor : dimmedFactor;

        g.setColour (markColour (factor));
        // The mark sits at the bar's right edge, toward the plot.
        g.drawHorizontalLine ((int) y, width - tickMarkLengthPx, width);

        g.setColour (shadowColour (factor));
        g.drawText (tick.text, juce::Rectangle<float> (3.0f, y - halfLabel + 0.5f, width - levelLabelInsetPx, levelLabelHeightPx), juce::Justification::centredRight);

        g.setColour (labelColour (factor, tick.weight));
        g.drawText (tick.text, juce::Rectangle<float> (2.0f, y - halfLabel, width - levelLabelInsetPx, levelLabelHeightPx), juce::Justification::centredRight);

        previousTop = y - halfLabel;
    }
}

//==============================================================================
void RangeSelector::viewportRangeChanged() { repaint(); }
// The bar's colours come from the theme at paint, so a repaint suffices.
void RangeSelector::themeChanged() { repaint(); }
