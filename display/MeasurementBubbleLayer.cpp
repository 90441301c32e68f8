/*
 * Lays out one pill-shaped bubble for each visible measurement on a logarithmic frequency axis,
 * draws each with a shadow, shade, glow, centre tick, outline, label and gloss, and turns presses
 * on the bubbles into selection, dragging, deletion and note requests. Any change of the model,
 * the viewport range or the size lays the bubbles out again and rebuilds the id lookup with them,
 * so that paint and mouse handlers find measurements by position in the current list. A drag is
 * armed by mouseDown, pushes one undo state on its first mouseDrag, and is disarmed by mouseUp or
 * by its measurement disappearing.
 */
#include "display/MeasurementBubbleLayer.h"

#include "document/RtaBandLayout.h"
#include "theme/Theme.h"

#include <cmath>
#include <tuple>

namespace
{
const juce::Colour bubbleTickDark{ 0xff2f8f7d };
const juce::Colour bubbleShadeDarkTop{ 0xff1a5c52 };
const juce::Colour bubbleShadeLightBottom{ 0x33ffffff };
const juce::Colour bubbleShadeLightTop{ 0x59ffffff };
const juce::Colour bubbleTickLight{ 0x22000000 };

// Half the height, so each end is a semicircle: 16.5 px for a 33 px bubble.
constexpr float cornerRadiusPx = MeasurementBubbleLayer::bubbleHeightPx / 2.0f;
// A bubble plus the shadow margin on each side: 85 x 41 px, room for the blur to spread.
constexpr int shadowImageWidthPx = (int) (MeasurementBubbleLayer::bubbleWidthPx + 2.0f * MeasurementBubbleLayer::shadowMarginPx);
constexpr int shadowImageHeightPx = (int) (MeasurementBubbleLayer::bubbleHeightPx + 2.0f * MeasurementBubbleLayer::shadowMarginPx);
constexpr float shadowAlpha = 0.15f;
constexpr int shadowKernelSize = 9;
constexpr float shadowBlurRadiusPx = 2.5f;

constexpr float labelFontHeightPx = 12.0f;
constexpr float labelInsetPx = 4.0f;
constexpr float tickInsetPx = 3.0f;
constexpr float outlineWidthPx = 1.45f;
constexpr float gradientFadeInsetPx = 16.0f; // the outline and gloss fade out this far above the bottom
constexpr float glowOffsetPx = 12.0f;
constexpr float glossTopPx = 2.5f;
// Drag steps smaller than this neither change the measurement nor notify the model's listeners.
constexpr float sameFrequencyHz = 0.001f;

juce::Path pill (juce::Rectangle<float> bounds)
{
    juce::Path path;
    path.addRoundedRectangle (bounds, bounds.getHeight() / 2.0f);
    return path;
}

// The glow is as tall as the bubble's bottom coordinate, so it reaches below the bubble; its
// gradient has faded out by then.
juce::Rectangle<float> glowArea (juce::Rectangle<float> bubble)
{
    const auto [x, y, w, h] = std::make_tuple (bubble.getX(), bubble.getY(), bubble.getWidth(), bubble.getHeight());
    // The glow spans the middle 84% of the width and starts 0.168 of the height down; for a bubble
    // at y 10 and 33 px tall it runs from 15.5 to 58.5, well below the bubble's bottom at 43.
    return { x + 0.08f * w, y + 0.4f * 0.42f * h, 0.84f * w, y + h };
}

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, float x, float yTop, float yBottom)
{
    return juce::ColourGradient (top, x, yTop, bottom, x, yBottom, false);
}
} // namespace

// Clicks reach this layer only, never its children; being buffered, it must call repaint itself on
// every change it shows, so it listens to the model, the range and the theme.
MeasurementBubbleLayer::MeasurementBubbleLayer (AnnotationModel& modelToShow, ViewportRange& rangeToFollow)
    : model (modelToShow)
    , range (rangeToFollow)
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    model.addListener (this);
    range.addListener (this);
    Theme::addListener (this);
    setBufferedToImage (true);
}

// Unregisters from every source it registered with, so that none calls into a destroyed layer.
MeasurementBubbleLayer::~MeasurementBubbleLayer()
{
    Theme::removeListener (this);
    range.removeListener (this);
    model.removeListener (this);
}

juce::String MeasurementBubbleLayer::labelText (float freqHz)
{
    if (freqHz >= 1000.0f)
        return juce::String (freqHz / 1000.0f, 2) + "k";

    return juce::String (freqHz, 1);
}

float MeasurementBubbleLayer::usableWidth() const noexcept
{
    // Never below 1 px, so that the divisions by this width in layout and pointer mapping never
    // divide by zero on a narrow or not yet laid out layer.
    return juce::jmax ((float) getWidth() - 2.0f * sideMarginPx, 1.0f);
}

void MeasurementBubbleLayer::rebuildBubbles()
{
    // The lookup is rebuilt first, so that the repaint below and any following mouse event search
    // positions of the current list.
    lookup.rebuild();
    bubbles.clear();

    const auto width = usableWidth();
    // The width of the visible range in natural-log units: 20 to 20000 Hz gives ln 1000, about
    // 6.91.
    const auto logSpan = std::log (range.maxFreq / range.minFreq);
    const auto top = (float) getHeight() / 2.0f - bubbleHeightPx / 2.0f;

    for (const auto* measurement : model.measurements)
    {
        if (! measurement->visible)
            continue;

        // For 632.5 Hz on 20..20000 Hz with 416 px usable, ln 31.6 / 6.91 is 0.5, so the centre
        // lies at 208 + 42 = 250 px.
        const auto centreX = std::log (measurement->freq / range.minFreq) / logSpan * width + sideMarginPx;
        bubbles.push_back ({ measurement->id, { centreX - bubbleWidthPx / 2.0f, top, bubbleWidthPx, bubbleHeightPx } });
    }

    repaint();
}

juce::Rectangle<int> MeasurementBubbleLayer::paintedArea (juce::Rectangle<float> bubble)
{
    // A pixel more on every side for the antialiased edges and the shadow's rounded position.
    return bubble.expanded (shadowMarginPx).getUnion (glowArea (bubble)).expanded (1.0f).getSmallestIntegerContainer();
}

int MeasurementBubbleLayer::bubbleIndexAt (juce::Point<float> position) const
{
    // While the layers are hidden nothing is hit, so hitTest fails and presses fall through to the
    // components beneath.
    if (! model.layersVisible)
        return -1;

    for (size_t i = 0; i < bubbles.size(); ++i)
    {
        const auto& r = bubbles[i].bounds;

        if (position.x >= r.getX() && position.y >= r.getY() && position.x < r.getRight() && position.y < r.getBottom())
            return (int) i;
    }

    return -1;
}

//==============================================================================
void MeasurementBubbleLayer::mouseDown (const juce::MouseEvent& event)
{
    const auto index = bubbleIndexAt (event.position);

    if (index < 0)
        return;

    const auto id = bubbles[(size_t) index].measurement;

    // The undo state is pushed before the removal so it can be undone; no drag is armed.
    if (event.mods.isRightButtonDown())
    {
        model.pushUndoState();
        model.removeMeasurement (id);
        return;
    }

    if (onSelectMeasurement)
        onSelectMeasurement (id);

    // Armed without pushing undo state, so a press that is never dragged leaves the undo history
    // unchanged.
    draggedMeasurement = id;
    dragStarted = false;
}

float MeasurementBubbleLayer::frequencyAtPointer (float x) const
{
    const auto width = usableWidth();
    const auto along = juce::jlimit (0.0f, width, x - sideMarginPx);
    // The inverse of the layout in rebuildBubbles, with the pointer clamped to the usable width: x
    // 250 on 416 px over 20..20000 Hz gives 20 x 1000^0.5, about 632.5 Hz.
    return range.minFreq * std::pow (range.maxFreq / range.minFreq, along / width);
}

float MeasurementBubbleLayer::draggedFrequency (float x) const
{
    // Clamped to the RTA band layout's limits, then snapped to the centre of its band only while a
    // band count above 0 is known and the bars are shown.
    const auto freqHz = juce::jlimit (RtaBandLayout::lowestHz, RtaBandLayout::highestHz, frequencyAtPointer (x));
    const auto bands = bandCount ? bandCount() : 0;
    const auto barsShown = bandsVisible ? bandsVisible() : false;

    if (bands <= 0 || ! barsShown)
        return freqHz;

    return RtaBandLayout::centreHz (RtaBandLayout::bandNumber (freqHz, bands), bands);
}

void MeasurementBubbleLayer::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedMeasurement.isNull())
        return;

    // Looked up anew on each event, as the model may have changed since the press; a measurement
    // that has gone ends the drag.
    auto* measurement = lookup.find (draggedMeasurement);

    if (measurement == nullptr)
    {
        draggedMeasurement = juce::Uuid::null();
        return;
    }

    if (! dragStarted)
    {
        // Storing the undo state leaves the items in place, so the pointer stays valid.
        model.pushUndoState();
        dragStarted = true;
    }

    const auto freqHz = draggedFrequency (event.position.x);

    if (std::abs (freqHz - measurement->freq) > sameFrequencyHz)
    {
        // The notification reaches this layer's annotationsChanged too, which lays the bubbles out
        // again and repaints.
        measurement->freq = freqHz;
        model.notifyListeners();
    }
}

void MeasurementBubbleLayer::mouseUp (const juce::MouseEvent&)
{
    draggedMeasurement = juce::Uuid::null();
    dragStarted = false;
}

void MeasurementBubbleLayer::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto index = bubbleIndexAt (event.position);

    if (index < 0)
        return;

    // The bubble's id is looked up, so a measurement removed since the layout gets no note
    // request.
    auto* measurement = lookup.find (bubbles[(size_t) index].measurement);

    if (measurement != nullptr && onOpenNote)
        onOpenNote (measurement, { (int) event.position.x, (int) event.position.y });
}

bool MeasurementBubbleLayer::hitTest (int x, int y) { return bubbleIndexAt ({ (float) x, (float) y }) >= 0; }

juce::MouseCursor MeasurementBubbleLayer::getMouseCursor() { return juce::MouseCursor::DraggingHandCursor; }

//==============================================================================
void MeasurementBubbleLayer::resized()
{
    // The shadow depends only on the bubble constants; the bubbles themselves depend on the width
    // and height.
    renderShadow();
    rebuildBubbles();
}

void MeasurementBubbleLayer::renderShadow()
{
    juce::Image shape (juce::Image::ARGB, shadowImageWidthPx, shadowImageHeightPx, true);
    {
        juce::Graphics g (shape);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        // The shape is drawn inset by the margin, so that the blur fades out inside the image and
        // its edges are not cut.
        g.fillRoundedRectangle (shadowMarginPx, shadowMarginPx, bubbleWidthPx, bubbleHeightPx, cornerRadiusPx);
    }

    juce::ImageConvolutionKernel kernel (shadowKernelSize);
    kernel.createGaussianBlur (shadowBlurRadiusPx);

    juce::Image blurred (juce::Image::ARGB, shadowImageWidthPx, shadowImageHeightPx, true);
    // The blur reads from the sharp shape and writes into a separate image of the same size.
    kernel.applyToImage (blurred, shape, shape.getBounds());
    shadowImage = blurred;
}

void MeasurementBubbleLayer::paint (juce::Graphics& g)
{
    if (bubbles.empty() || ! model.layersVisible)
        return;

    const auto dark = Theme::isDark();

    for (const auto& bubble : bubbles)
    {
        // Bubbles off the layer (measurements outside the visible range) cost neither a lookup
        // nor the building of their paths and text.
        if (! g.clipRegionIntersects (paintedArea (bubble.bounds)))
            continue;

        // Visibility is checked again, as the bubbles change only when the model notifies.
        const auto* measurement = lookup.find (bubble.measurement);

        if (measurement != nullptr && measurement->visible)
            paintBubble (g, bubble, *measurement, dark);
    }
}

void MeasurementBubbleLayer::paintBubble (juce::Graphics& g, const Bubble& bubble, const FrequencyMeasurement& measurement, bool dark) const
{
    const auto [x, y, w, h] = std::make_tuple (bubble.bounds.getX(), bubble.bounds.getY(), bubble.bounds.getWidth(), bubble.bounds.getHeight());
    const auto colour = measurement.colour;
    const auto outline = pill (bubble.bounds);

    if (shadowImage.isValid())
        g.drawImageAt (shadowImage, juce::roundToInt (x - shadowMarginPx), juce::roundToInt (y - shadowMarginPx));

    if (dark)
        g.setGradientFill (verticalGradient (bubbleShadeDarkTop.withAlpha (0.82f), juce::Colours::black.withAlpha (0.72f), x, y, y + h));
    else
        g.setGradientFill (verticalGradient (bubbleShadeLightTop, bubbleShadeLightBottom, x, y, y + h));

    g.fillPath (outline);

    const juce::Point<float> glowCentre (x + w / 2.0f, y + h + glowOffsetPx);
    const juce::Point<float> glowEdge (x + w, y + h - glowOffsetPx);
    // A radial fade from a point 12 px below the bubble's bottom, reaching transparency at the
    // right edge 12 px above the bottom.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.25f), glowCentre, colour.withAlpha (0.0f), glowEdge, true));
    g.fillRoundedRectangle (glowArea (bubble.bounds), 0.84f * h);

    g.setColour (dark ? bubbleTickDark.withAlpha (0.2f) : bubbleTickLight);
    // A faint vertical line through the centre, 3 px short of the top and bottom.
    g.drawVerticalLine ((int) std::trunc (x + w / 2.0f), y + tickInsetPx, y + h - tickInsetPx);

    g.setGradientFill (verticalGradient (colour.withAlpha (0.65f), colour.withAlpha (0.45f), x, y, y + h - gradientFadeInsetPx));
    g.strokePath (outline, juce::PathStrokeType (outlineWidthPx));

    g.setColour (colour.withAlpha (0.95f));
    g.setFont (juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), labelFontHeightPx, juce::Font::plain)));
    // The label box is 4 px in from each side, never of negative width.
    g.drawText (labelText (measurement.freq), juce::Rectangle<float> (x + labelInsetPx, y, juce::jmax (w - 2.0f * labelInsetPx, 0.0f), h), juce::Justification::centred, false);

    g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.7f), juce::Colours::white.withAlpha (0.0f), x, y, y + h - gradientFadeInsetPx));
    // A white highlight over the upper part, 2.5 px from the top and 0.378 of the height tall,
    // fading out 16 px above the bottom.
    g.fillRoundedRectangle (x + 0.08f * w, y + glossTopPx, 0.84f * w, 0.9f * 0.42f * h, 0.42f * h);
}

//==============================================================================
void MeasurementBubbleLayer::annotationsChanged() { rebuildBubbles(); }

// Bubble positions depend on the range, so they are laid out again; a theme change only alters
// colours read at paint.
void MeasurementBubbleLayer::viewportRangeChanged() { rebuildBubbles(); }
void MeasurementBubbleLayer::themeChanged() { repaint(); }
