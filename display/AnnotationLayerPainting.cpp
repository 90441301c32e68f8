/*
 * Paints the annotation layer and keeps the per-stroke envelope state its timer ticks need. paint
 * records where live strokes reach, then paintLayers draws, in order, the band layer (bands, then
 * their modifications), the live strokes and the stroke being drawn, the snapshots' strokes, and
 * the pointer read-out. The two still layers go through KeyedStillLayer images keyed by
 * BandLayerKey and by the mapping with SnapshotStrokesLook, or straight into the context for
 * paintUncached. The envelope caches, one per stroke Uuid, are advanced by sampleStrokeEnvelopes,
 * read by the stroke painters, liveStrokeArea and currentLiveLook, and copied into snapshot copies
 * by freezeStrokeEnvelopes.
 */
#include "display/AnnotationLayer.h"

#include "display/DrawingModeStyle.h"
#include "display/SnapshotOpacity.h"
#include "display/StrokePainting.h"
#include "document/StrokeGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Two band values closer than this count as one edge: a single line is drawn, with no fill and no
// far-edge arrow.
constexpr float degenerateSpan = 0.01f;
constexpr float noteFontHeightPx = 10.0f;
const juce::Colour labelShadow{ 0xaa000000 };
constexpr float labelTextAlpha = 0.9f;
const juce::Colour strokeInProgressColour{ 0x99ff6b6b };
const juce::Colour arrowColour{ 0xffff6b6b };
constexpr float arrowAlpha = 0.7f;
constexpr float arrowShaftWidthPx = 1.5f;
constexpr float arrowHeadRadiusPx = 6.0f;
const juce::Colour dashColour{ 0xff00c9db };
constexpr float dashAlpha = 0.25f;
constexpr float dashLengthPx = 4.0f;
// Length of one jitter frame. A jittered line takes a new pattern at most once every 45 ms, so a
// 30 Hz tick can fall in the same frame as the one before and then has nothing new to show.
constexpr int jitterFrameMs = 45;
constexpr int readoutMarginPx = 4;
constexpr int readoutOffsetPx = 12;
// Gap between the pointer and the box when the box flips to the pointer's left or above it.
constexpr int readoutFlipGapPx = 8;
constexpr int readoutPaddingPx = 12;
// The read-out fill's alpha on the 0..1 scale that withAlpha takes.
constexpr float readoutFillAlpha = 221.0f / 255.0f;
constexpr float readoutCornerPx = 3.0f;
constexpr float pressCircleDiameterPx = 8.0f;

// How strongly one band is drawn: the alpha of its edge lines, their width, and the alpha of the
// fill between them.
struct BandStyle
{
    float lineAlpha, lineWidthPx, fillAlpha;
};

// The selected band is drawn with stronger, wider lines and a denser fill than the others.
constexpr BandStyle selectedBandStyle{ 0.7f, 2.0f, 0.12f };
constexpr BandStyle plainBandStyle{ 0.4f, 1.0f, 0.06f };

// Draws a note label twice: the shadow colour one pixel down and right, then the text over it, so
// the label stays readable over the fill and over the plot.
void drawShadowedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    g.setFont (noteFontHeightPx);
    g.setColour (labelShadow);
    g.drawText (text, box.translated (1, 1), justification, false);
    g.setColour (juce::Colours::white.withAlpha (labelTextAlpha));
    g.drawText (text, box, justification, false);
}

juce::String twoDecimals (float v) { return juce::String (v, 2); }
// Adds a plus sign to values of zero or more; negative values already carry their minus from the
// number formatting.
juce::String signedTwoDecimals (float v) { return (v >= 0.0f ? "+" : "") + twoDecimals (v); }

// Unsigned 32-bit arithmetic wraps by definition, which the jitter pattern relies on.
float jitterAt (uint32_t frame, uint32_t index)
{
    // Mixes the frame and the point index into one 32-bit value, so each point gets its own offset
    // and the whole pattern changes with each new frame.
    uint32_t k = frame * 668265263u + index * 374761393u;
    k ^= k >> 13;
    k *= 1274126177u;
    k ^= k >> 16;
    // Scales the full unsigned range into -1 up to just below 1: k = 0 gives -1, and k = 2^31
    // gives 0.
    return (float) ((double) k * std::ldexp (1.0, -31) - 1.0);
}

juce::Font readoutFont() { return juce::Font (juce::FontOptions (AnnotationLayer::readoutFontHeightPx)); }
} // namespace

//==============================================================================
juce::String AnnotationLayer::noteLabelText (const juce::String& note)
{
    // Worked example: a 30-character note gives its first 24 characters plus "...", 27 in all; a
    // note of 24 characters or fewer comes back unchanged.
    if (note.length() <= noteLabelMaxChars)
        return note;

    return note.substring (0, noteLabelMaxChars) + "...";
}

void AnnotationLayer::paint (juce::Graphics& g)
{
    // Grows the area live strokes have drawn into since a tick last repainted them, so the next
    // tick's repaint can cover where they were as well as where they now are.
    strokeAreaDrawn = strokeAreaDrawn.getUnion (liveStrokeArea());
    paintLayers (g, true);
}
void AnnotationLayer::paintUncached (juce::Graphics& g) { paintLayers (g, false); }

void AnnotationLayer::paintLayers (juce::Graphics& g, bool fromImages)
{
    // An empty component has nothing to draw into, and the still layers get no zero-sized image.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // A layer that shows nothing keeps no image and costs nothing to composite. A still layer is
    // one picture blended over what lies beneath, so drawn directly it is drawn as one group: its
    // snapshots' faded strokes meet each other first, as they do in its image.
    const auto paintDirectly = [&] (const std::function<void (juce::Graphics&)>& painter) {
        g.beginTransparencyLayer (1.0f);
        painter (g);
        g.endTransparencyLayer();
    };

    // Modifications are drawn against their bands, so without bands there is nothing to show.
    const auto paintBandLayer = [this] (juce::Graphics& layerGraphics) {
        paintBands (layerGraphics);
        paintModifications (layerGraphics);
    };

    // Releasing the band layer's image when no bands exist also stops modifications from drawing,
    // since each one is drawn against its band.
    if (model.bands.isEmpty())
        bandLayer.release();
    else if (fromImages)
        bandLayer.draw (g, *this, currentBandLayerKey(), paintBandLayer);
    else
        paintDirectly (paintBandLayer);

    // Live strokes are drawn straight into the context on every paint, between the two still
    // layers, because their envelopes and jitter change from tick to tick.
    paintStrokes (g);

    const auto snapshots = snapshotsWithStrokesShown();

    if (snapshots.empty())
    {
        snapshotStrokeLayer.release();
    }
    else if (fromImages)
    {
        std::vector<SnapshotStrokesLook> looks;

        for (const auto* snapshot : snapshots)
        {
            // The opacity step is clamped to 0..5 before it goes into the key, so out-of-range
            // values that clamp to the same step do not force a redraw.
            SnapshotStrokesLook look{ snapshot->serial, juce::jlimit (0, 5, snapshot->opacity), {} };

            // Each stroke is keyed by the address and length of its point storage rather than by
            // the point values, so building the key copies no points.
            for (const auto& stroke : snapshot->strokes)
                look.strokes.push_back ({ stroke.visible, stroke.drawingMode, stroke.colour, stroke.points.data(), stroke.points.size(), stroke.frozenDrUpper, stroke.frozenDrLower, stroke.frozenLevelEdge });

            looks.push_back (std::move (look));
        }

        // The layer calls back with an index; only snapshots from that index onward are painted,
        // and the uncached path passes 0 to paint them all.
        snapshotStrokeLayer.draw (g, *this, mapping(), std::move (looks), [&] (juce::Graphics& layerGraphics, size_t first) { paintSnapshotStrokes (layerGraphics, snapshots, first); });
    }
    else
    {
        paintDirectly ([&] (juce::Graphics& target) { paintSnapshotStrokes (target, snapshots, 0); });
    }

    paintReadouts (g);
}

bool AnnotationLayer::BandLook::operator== (const BandLook& other) const noexcept
{
    // Floats are compared exactly: any change in a band's value, however small, counts as a new
    // look and redraws the band layer.
    return id == other.id && isVolume == other.isVolume && selected == other.selected && juce::exactlyEqual (value1, other.value1)
           && juce::exactlyEqual (value2, other.value2) && note == other.note && colour == other.colour;
}

bool AnnotationLayer::ModificationLook::operator== (const ModificationLook& other) const noexcept
{
    return bandId == other.bandId && juce::exactlyEqual (delta, other.delta) && nearIsValue1 == other.nearIsValue1 && nearText == other.nearText
           && farText == other.farText;
}

bool AnnotationLayer::BandLayerKey::operator== (const BandLayerKey& other) const noexcept
{
    return mapping == other.mapping && bands == other.bands && modifications == other.modifications;
}

AnnotationLayer::BandLayerKey AnnotationLayer::currentBandLayerKey() const
{
    // The key holds the mapping, so a pan or zoom of the viewport redraws the band image even when
    // no band changed.
    BandLayerKey key{ mapping(), {}, {} };

    for (const auto* band : model.bands)
        key.bands.push_back ({ band->id, band->isVolume, band->id == selectedBand, band->value1, band->value2, band->note, band->colour });

    for (const auto* modification : model.modifications)
        key.modifications.push_back ({ modification->bandId, modification->delta, modification->nearIsValue1, modification->nearText, modification->farText });

    return key;
}

bool AnnotationLayer::SnapshotStrokeLook::operator== (const SnapshotStrokeLook& other) const noexcept
{
    // Frozen curves are compared by identity through isSameAs, not by value, so two stroke copies
    // whose curves hold equal values still count as different.
    return visible == other.visible && drawingMode == other.drawingMode && colour == other.colour && points == other.points && pointCount == other.pointCount
           && upper.isSameAs (other.upper) && lower.isSameAs (other.lower) && levelEdge.isSameAs (other.levelEdge);
}

bool AnnotationLayer::SnapshotStrokesLook::operator== (const SnapshotStrokesLook& other) const noexcept
{
    return serial == other.serial && opacityStep == other.opacityStep && strokes == other.strokes;
}

std::vector<const AnnotationSnapshot*> AnnotationLayer::snapshotsWithStrokesShown() const
{
    std::vector<const AnnotationSnapshot*> shown;

    // With snapshots hidden as a whole, the list is empty and paintLayers releases the snapshot
    // strokes' image.
    if (! model.snapshotsVisible)
        return shown;

    // A snapshot is listed only when it is visible and holds at least one visible stroke with two
    // or more points, the least that paintSnapshotStrokes draws.
    for (const auto* snapshot : model.snapshots)
        if (snapshot->visible && std::any_of (snapshot->strokes.begin(), snapshot->strokes.end(), [] (const auto& stroke) { return stroke.visible && stroke.points.size() >= 2; }))
            shown.push_back (snapshot);

    return shown;
}

bool AnnotationLayer::LiveLook::operator== (const LiveLook& other) const noexcept
{
    const auto sameCache = [] (const StrokeEnvelopeCache& a, const StrokeEnvelopeCache& b) {
        // Caches are compared value by value and in order; a cache added, removed or reordered
        // counts as a change.
        return a.strokeId == b.strokeId && a.upper == b.upper && a.lower == b.lower && a.levelEdge == b.levelEdge;
    };

    return jitterFrame == other.jitterFrame && readout == other.readout
           && std::equal (caches.begin(), caches.end(), other.caches.begin(), other.caches.end(), sameCache);
}

AnnotationLayer::LiveLook AnnotationLayer::currentLiveLook() const
{
    // Starts from a copy of every cache and the current read-out lines; the jitter frame stays 0
    // unless a jittered line can move.
    LiveLook look{ envelopeCaches, 0, readoutLines() };

    // A jittered line moves with every new jitter frame, unless it already lies on its edge.
    for (const auto* stroke : model.strokes)
    {
        const auto& style = DrawingModes::styleFor (stroke->drawingMode);
        const auto* cache = findEnvelopeCache (stroke->id);

        // A stroke counts only when its line is drawn with jitter and its level edge matches its
        // points in length. When every edge value equals its point's level, e equals v in
        // paintStrokes, the jitter offset is zero and a new frame would show nothing new.
        if (model.layersVisible && stroke->visible && stroke->labelVisible && style.jitter > 0.0f && cache != nullptr
            && cache->levelEdge.size() == stroke->points.size()
            && ! std::equal (cache->levelEdge.begin(), cache->levelEdge.end(), stroke->points.begin(), [] (float e, const auto& p) { return juce::exactlyEqual (e, p.y); }))
            look.jitterFrame = (juce::uint32) (juce::Time::getMillisecondCounter() / (juce::uint32) jitterFrameMs);
    }

    return look;
}

juce::Rectangle<int> AnnotationLayer::liveStrokeArea() const
{
    // With layers hidden, paintStrokes draws no live stroke lines, so none reach any area.
    if (! model.layersVisible)
        return {};

    const auto map = mapping();
    std::vector<juce::Point<float>> reached;
    const auto include = [&] (float x, float levelDb) {
        if (const juce::Point<float> p (x, map.yOf (levelDb)); p.isFinite())
            reached.push_back (p);
    };
    // Curves shorter than the stroke fall back to the point's own level, so an unfitted cache adds
    // nothing beyond the points themselves.
    const auto valueAt = [] (const std::vector<float>& curve, size_t i, float otherwise) { return i < curve.size() ? curve[i] : otherwise; };

    for (const auto* stroke : model.strokes)
    {
        if (! stroke->visible || stroke->points.size() < 2)
            continue;

        const auto& style = DrawingModes::styleFor (stroke->drawingMode);
        const auto* cache = findEnvelopeCache (stroke->id);

        for (size_t i = 0; i < stroke->points.size(); ++i)
        {
            const auto x = map.xOf (stroke->points[i].x);
            const auto v = stroke->points[i].y;
            include (x, v);

            if (cache == nullptr)
                continue;

            const auto e = valueAt (cache->levelEdge, i, v);
            // The same arithmetic as paintStrokes. With v = -20, e = -10, drive 0.5 and jitter
            // 0.4: driven = -15, reach = 2, so the line can fall anywhere from -17 to -13 dB,
            // whatever the frame.
            const auto driven = v + (e - v) * style.drive;
            const auto reach = std::abs (e - driven) * style.jitter;

            for (const auto level : { valueAt (cache->upper, i, v), valueAt (cache->lower, i, v), e, driven - reach, driven + reach })
                include (x, level);
        }
    }

    if (reached.empty())
        return {};

    constexpr auto lineReachPx = StrokePainting::lineWidthPx + 1.0f; // half the line, its round cap and the edge's smoothing
    const auto area = juce::Rectangle<float>::findAreaContainingPoints (reached.data(), (int) reached.size());
    // The box is widened by the line's reach, rounded outward to whole pixels and clipped to the
    // layer, so an empty result means nothing to repaint.
    return area.expanded (lineReachPx).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

void AnnotationLayer::paintBands (juce::Graphics& g)
{
    const auto map = mapping();

    for (auto* band : model.bands)
    {
        const auto& style = band->id == selectedBand ? selectedBandStyle : plainBandStyle;
        // A band whose two values are closer than 0.01 is drawn as one line with no fill.
        const bool degenerate = std::abs (band->value1 - band->value2) < degenerateSpan;
        const auto lineColour = band->colour.withAlpha (style.lineAlpha);
        const auto fillColour = band->colour.withAlpha (style.fillAlpha);
        juce::Rectangle<int> labelBox;
        auto justification = juce::Justification::centred;

        // A volume band spans levels and draws horizontal lines across the full width; any other
        // band spans frequencies and draws vertical lines across the full height.
        if (band->isVolume)
        {
            const auto y1 = map.yOf (band->value1);
            const auto y2 = map.yOf (band->value2);

            if (! degenerate)
            {
                g.setColour (fillColour);
                g.fillRect (0.0f, std::min (y1, y2), map.width, std::abs (y1 - y2));
            }

            g.setColour (lineColour);
            g.drawLine (0.0f, y1, map.width, y1, style.lineWidthPx);

            if (! degenerate)
                g.drawLine (0.0f, y2, map.width, y2, style.lineWidthPx);

            // The label sits near the left edge, vertically centred between the two levels.
            labelBox = { 12, (int) ((y1 + y2) / 2.0f - 7.0f), 160, 14 };
            justification = juce::Justification::centredLeft;
        }
        else
        {
            const auto x1 = map.xOf (band->value1);
            const auto x2 = map.xOf (band->value2);

            if (! degenerate)
            {
                g.setColour (fillColour);
                g.fillRect (std::min (x1, x2), 0.0f, std::abs (x1 - x2), map.height);
            }

            g.setColour (lineColour);
            g.drawLine (x1, 0.0f, x1, map.height, style.lineWidthPx);

            if (! degenerate)
                g.drawLine (x2, 0.0f, x2, map.height, style.lineWidthPx);

            // The label box starts 40 pixels left of the midpoint between the two frequencies, 12
            // pixels below the top.
            labelBox = { (int) ((x1 + x2) / 2.0f - 40.0f), 12, 160, 14 };
        }

        if (band->note.isNotEmpty())
            drawShadowedText (g, noteLabelText (band->note), labelBox, justification);
    }
}

void AnnotationLayer::paintModifications (juce::Graphics& g)
{
    const auto map = mapping();

    for (auto* modification : model.modifications)
    {
        const AnnotationBand* band = nullptr;

        // Linear search by id. A modification whose band no longer exists is skipped instead of
        // being drawn against a missing band.
        for (auto* candidate : model.bands)
        {
            if (candidate->id == modification->bandId)
            {
                band = candidate;
                break;
            }
        }

        if (band == nullptr)
            continue;

        const bool isLevel = band->isVolume;
        const auto lowest = isLevel ? ViewportRange::lowestDb : ViewportRange::lowestFreqHz;
        const auto highest = isLevel ? ViewportRange::highestDb : ViewportRange::highestFreqHz;
        const auto near = modification->nearIsValue1 ? band->value1 : band->value2;
        const auto far = modification->nearIsValue1 ? band->value2 : band->value1;
        // The near edge moves by +delta and the far edge by -delta, each clamped to the viewport's
        // outer limits. Band 100..200 Hz with value1 near and delta 20 gives 120 and 180, so a
        // positive delta moves the edges toward each other.
        const auto nearMoved = juce::jlimit (lowest, highest, near + modification->delta);
        const auto farMoved = juce::jlimit (lowest, highest, far - modification->delta);
        const bool degenerate = std::abs (band->value1 - band->value2) < degenerateSpan;
        const auto cx = map.width / 2.0f;
        const auto cy = map.height / 2.0f;

        const auto paintEdge = [&] (float edge, float moved, const juce::String& text) {
            juce::Path dashLine, dashed;
            juce::Point<float> from, to;
            float angle = 0.0f;

            if (isLevel)
            {
                dashLine.startNewSubPath (0.0f, map.yOf (moved));
                dashLine.lineTo (map.width, map.yOf (moved));
                from = { cx, map.yOf (edge) };
                to = { cx, map.yOf (moved) };
                // Screen y grows downward, so an arrow pointing to a lower level points down, at
                // an angle of half pi.
                angle = to.y > from.y ? juce::MathConstants<float>::halfPi : -juce::MathConstants<float>::halfPi;
            }
            else
            {
                dashLine.startNewSubPath (map.xOf (moved), 0.0f);
                dashLine.lineTo (map.xOf (moved), map.height);
                from = { map.xOf (edge), cy };
                to = { map.xOf (moved), cy };
                angle = to.x > from.x ? 0.0f : juce::MathConstants<float>::pi;
            }

            const float dashes[]{ dashLengthPx, dashLengthPx };
            // Dashes of 4 pixels on and 4 off, one pixel wide, mark the moved edge across the
            // whole plot.
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, dashLine, dashes, 2);
            g.setColour (dashColour.withAlpha (dashAlpha));
            g.fillPath (dashed);

            g.setColour (arrowColour.withAlpha (arrowAlpha));
            g.drawLine ({ from, to }, arrowShaftWidthPx);

            juce::Path head;
            const auto corner = [&] (float a) { return to + juce::Point<float> (arrowHeadRadiusPx * std::cos (a), arrowHeadRadiusPx * std::sin (a)); };
            const auto third = juce::MathConstants<float>::twoPi / 3.0f;
            // An equilateral triangle centred on the arrow's end, with one corner pointing along
            // the arrow and the other two a third of a turn either side.
            head.addTriangle (corner (angle), corner (angle + third), corner (angle - third));
            g.fillPath (head);

            if (text.isEmpty())
                return;

            if (isLevel)
                drawShadowedText (g, text, { (int) cx + 8, (int) ((from.y + to.y) / 2.0f - 7.0f), 60, 14 }, juce::Justification::centredLeft);
            else
                drawShadowedText (g, text, { (int) ((from.x + to.x) / 2.0f - 30.0f), (int) cy - 18, 60, 14 }, juce::Justification::centred);
        };

        paintEdge (near, nearMoved, modification->nearText);

        // A band with a single edge has only its near edge moved and labelled.
        if (! degenerate)
            paintEdge (far, farMoved, modification->farText);
    }
}

void AnnotationLayer::paintStrokes (juce::Graphics& g)
{
    const auto map = mapping();

    if (model.layersVisible)
    {
        // One frame for all strokes in this paint, so every jittered line changes together at each
        // 45 ms step.
        const auto frame = (uint32_t) (juce::Time::getMillisecondCounter() / (uint32_t) jitterFrameMs);

        for (auto* stroke : model.strokes)
        {
            if (! stroke->visible || stroke->points.size() < 2)
                continue;

            const auto& style = DrawingModes::styleFor (stroke->drawingMode);
            const auto* cache = findEnvelopeCache (stroke->id);

            if (cache != nullptr)
            {
                // Envelope polygons need a cache. Until sampleStrokeEnvelopes has made one, or
                // once it has cleared them all, a stroke shows only its line.
                if (style.drPolygon)
                    StrokePainting::paintEnvelopePolygon (g, *stroke, cache->upper, cache->lower, StrokePainting::drPolygonAlpha, range, map.width, map.height);

                if (style.levelPolygon)
                    StrokePainting::paintEnvelopePolygon (g, *stroke, cache->levelEdge, StrokePainting::pointLevels (*stroke), StrokePainting::levelPolygonAlpha, range, map.width, map.height);
            }

            // Line kind 0 draws no line, and a stroke whose label is hidden keeps its polygons but
            // loses its line.
            if (style.lineKind == 0 || ! stroke->labelVisible)
                continue;

            // A level edge of the wrong length falls back to the plain line.
            const bool driven = (style.lineKind == 2 || style.lineKind == 3) && cache != nullptr
                                && cache->levelEdge.size() == stroke->points.size();
            juce::Path line;

            for (size_t i = 0; i < stroke->points.size(); ++i)
            {
                auto v = stroke->points[i].y;

                if (driven)
                {
                    const auto e = cache->levelEdge[i];
                    // Drive moves the line from the point's level toward the level edge; jitter
                    // then adds up to ±jitter of the gap that remains, so the line never crosses
                    // the edge.
                    v += (e - v) * style.drive;

                    if (style.jitter > 0.0f)
                        v += jitterAt (frame, (uint32_t) i) * (e - v) * style.jitter;
                }

                const juce::Point<float> p (map.xOf (stroke->points[i].x), map.yOf (v));

                if (i == 0)
                    line.startNewSubPath (p);
                else
                    line.lineTo (p);
            }

            StrokePainting::strokeLine (g, line, stroke->colour.withAlpha (StrokePainting::liveLineAlpha));
        }
    }

    // The stroke being drawn is shown whether or not layers are visible, from the raw pixels the
    // pencil collected.
    if (strokeInProgress && strokePixels.size() >= 2)
    {
        juce::Path drawn;
        drawn.startNewSubPath (strokePixels.front());

        for (size_t i = 1; i < strokePixels.size(); ++i)
            drawn.lineTo (strokePixels[i]);

        StrokePainting::strokeLine (g, drawn, strokeInProgressColour);
    }
}

void AnnotationLayer::paintSnapshotStrokes (juce::Graphics& g, const std::vector<const AnnotationSnapshot*>& snapshots, size_t first)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    for (auto i = first; i < snapshots.size(); ++i)
    {
        const auto& snapshot = *snapshots[i];

        // The layer fades the whole set at once, so overlapping strokes do not add up.
        const auto opacity = SnapshotOpacity::stepFor (snapshot.opacity).opacity;
        // A snapshot at full opacity is drawn without a transparency layer, which saves a
        // composite.
        const bool faded = opacity < 1.0f;

        if (faded)
            g.beginTransparencyLayer (opacity);

        for (const auto& stroke : snapshot.strokes)
            if (stroke.visible && stroke.points.size() >= 2)
                StrokePainting::paintStroke (g, stroke, range, w, h);

        if (faded)
            g.endTransparencyLayer();
    }
}

//==============================================================================
juce::StringArray AnnotationLayer::readoutLines() const
{
    juce::StringArray lines;
    const auto map = mapping();

    // Nothing is shown unless the pointer hovers or a measure or pencil press is held, and never
    // on an empty mapping.
    if (! (hoverActive || pressed) || map.width < 1.0f || map.height < 1.0f)
        return lines;

    // A pointer outside the plot, including the off-screen start of -1, -1, gives no read-out.
    if (hoverPosition.x < 0.0f || hoverPosition.x > map.width || hoverPosition.y < 0.0f || hoverPosition.y > map.height)
        return lines;

    const auto f = map.frequencyAt (hoverPosition.x);
    const auto db = map.levelAt (hoverPosition.y);
    float level = 0.0f, drMin = 0.0f, drMax = 0.0f;

    // Only the measure tool asks the display for levels; the extra line comes first when the
    // display answers. At 1500 Hz it begins "1.50 kHz", while the second line always shows
    // "1500.00 Hz".
    if (toolMode == ToolMode::measure && levelsAtFrequency && levelsAtFrequency (f, level, drMin, drMax))
    {
        const auto frequencyText = f >= 1000.0f ? twoDecimals (f / 1000.0f) + " kHz" : twoDecimals (f) + " Hz";
        lines.add (frequencyText + "   Lvl " + signedTwoDecimals (level) + " dB   DR " + signedTwoDecimals (drMin)
                   + " to " + signedTwoDecimals (drMax) + " dB");
    }

    lines.add (twoDecimals (f) + " Hz" + "   " + signedTwoDecimals (db) + " dB");
    return lines;
}

juce::Rectangle<int> AnnotationLayer::readoutBox (const juce::StringArray& lines) const
{
    const auto font = readoutFont();
    int boxWidth = readoutPaddingPx;

    // The box is as wide as its widest line plus padding, and at least the padding when no line is
    // given.
    for (const auto& line : lines)
        boxWidth = std::max (boxWidth, (int) juce::GlyphArrangement::getStringWidth (font, line) + readoutPaddingPx);

    const int boxHeight = readoutRowHeightPx * lines.size();
    const int hx = (int) hoverPosition.x;
    const int hy = (int) hoverPosition.y;
    const int w = getWidth();
    const int h = getHeight();

    // Beside the pointer, flipped to its other side where the box would run past an edge.
    int left = hx + readoutOffsetPx;
    // Example on a 600-pixel layer: a pointer at x = 500 with a 150-pixel box gives left = 512;
    // 662 runs past 596, so left becomes 500 - 150 - 8 = 342.
    if (left + boxWidth > w - readoutMarginPx)
        left = hx - boxWidth - readoutFlipGapPx;

    int top = hy + readoutOffsetPx;
    if (top + boxHeight > h - readoutMarginPx)
        top = hy - boxHeight - readoutFlipGapPx;

    // After a flip the box may still cross the top or left edge; it is then held 4 pixels inside,
    // even if it covers the pointer.
    return { std::max (left, readoutMarginPx), std::max (top, readoutMarginPx), boxWidth, boxHeight };
}

void AnnotationLayer::paintReadouts (juce::Graphics& g)
{
    const auto lines = readoutLines();

    if (lines.isEmpty())
        return;

    const auto hx = (int) hoverPosition.x;
    const auto hy = (int) hoverPosition.y;
    const auto frameColour = pressed ? Theme::textMuted() : Theme::textFaint();

    g.setColour (frameColour);
    // The crosshair spans the whole layer, and is drawn stronger while a press is held.
    g.drawVerticalLine (hx, 0.0f, (float) getHeight());
    g.drawHorizontalLine (hy, 0.0f, (float) getWidth());

    if (pressed)
    {
        g.setColour (Theme::accent().withAlpha (0.7f));
        g.drawEllipse (hoverPosition.x - pressCircleDiameterPx / 2.0f, hoverPosition.y - pressCircleDiameterPx / 2.0f, pressCircleDiameterPx, pressCircleDiameterPx, 1.0f);
    }

    const auto box = readoutBox (lines);
    g.setColour (Theme::tintedBackground (1.0f).withAlpha (readoutFillAlpha));
    g.fillRoundedRectangle (box.toFloat(), readoutCornerPx);
    g.setColour (frameColour);
    g.drawRoundedRectangle (box.toFloat(), readoutCornerPx, 0.5f);

    g.setFont (readoutFont());
    g.setColour (pressed ? Theme::textEmphasis() : Theme::textBody());

    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], box.getX(), box.getY() + readoutRowHeightPx * i, box.getWidth(), readoutRowHeightPx, juce::Justification::centred, false);
}

//==============================================================================
const StrokeEnvelopeCache* AnnotationLayer::findEnvelopeCache (const juce::Uuid& id) const
{
    // Linear search by stroke Uuid; the returned pointer stays valid only until envelopeCaches
    // next grows or shrinks.
    for (const auto& cache : envelopeCaches)
        if (cache.strokeId == id)
            return &cache;

    return nullptr;
}

StrokeEnvelopeCache& AnnotationLayer::envelopeCacheFor (const FreehandStroke& stroke)
{
    StrokeEnvelopeCache* cache = nullptr;

    // Without a break, the last cache with the stroke's id is the one returned.
    for (auto& candidate : envelopeCaches)
        if (candidate.strokeId == stroke.id)
            cache = &candidate;

    if (cache == nullptr)
    {
        // A new cache starts empty, and fitToPoints below fills it with the points' own levels.
        envelopeCaches.push_back ({});
        cache = &envelopeCaches.back();
        cache->strokeId = stroke.id;
    }

    // Fitting on every call keeps the three curves as long as the points, so sampleStrokeEnvelopes
    // can index them by point. The reference is valid until envelopeCaches next grows.
    fitToPoints (*cache, stroke);
    return *cache;
}

void AnnotationLayer::fitToPoints (StrokeEnvelopeCache& cache, const FreehandStroke& stroke)
{
    // Missing values start at their point's own level; surplus ones are dropped.
    for (auto* curve : { &cache.upper, &cache.lower, &cache.levelEdge })
    {
        // Example: a curve of 3 values for 5 points gains the levels of points 3 and 4; a curve of
        // 7 values is cut back to 5.
        if (curve->size() > stroke.points.size())
            curve->resize (stroke.points.size());

        for (auto i = curve->size(); i < stroke.points.size(); ++i)
            curve->push_back (stroke.points[i].y);
    }
}

void AnnotationLayer::sampleStrokeEnvelopes()
{
    // With no readout installed, every cache is dropped, so strokes draw only their plain lines.
    if (! bandReadoutAtFrequency)
    {
        envelopeCaches.clear();
        return;
    }

    // Caches for strokes that are gone from the model are removed. Hidden or short strokes keep
    // theirs, untouched, until they show again.
    envelopeCaches.erase (std::remove_if (envelopeCaches.begin(), envelopeCaches.end(), [this] (const StrokeEnvelopeCache& cache) { return model.findStroke (cache.strokeId) == nullptr; }),
                          envelopeCaches.end());

    for (auto* stroke : model.strokes)
    {
        if (! stroke->visible || stroke->points.size() < 2)
            continue;

        auto& cache = envelopeCacheFor (*stroke);

        for (size_t i = 0; i < stroke->points.size(); ++i)
        {
            const auto v = stroke->points[i].y;
            float level = 0.0f, drAmount = 0.0f, drMin = 0.0f, drMax = 0.0f;

            // Where the display gives no answer, all three curves snap to the point's level at
            // once instead of easing toward it.
            if (! bandReadoutAtFrequency (stroke->points[i].x, level, drAmount, drMin, drMax))
            {
                cache.upper[i] = cache.lower[i] = cache.levelEdge[i] = v;
                continue;
            }

            const auto cap = i < stroke->caps.size() ? stroke->caps[i] : v;
            // Each curve moves 18 % of the way to its target per tick: an upper value of -20 with
            // a target of -10 becomes -18.2. Upper never aims below the point and lower never
            // above it.
            cache.upper[i] += (std::max (drMax, v) - cache.upper[i]) * envelopeSmoothing;
            cache.lower[i] += (std::min (drMin, v) - cache.lower[i]) * envelopeSmoothing;
            // The level edge aims at the point's level, offset by how far the band level sits from
            // the stroke's cap at that point, scaled by drAmount; without a cap the point's own
            // level serves.
            cache.levelEdge[i] += (v + (level - cap) * drAmount - cache.levelEdge[i]) * envelopeSmoothing;
        }
    }
}

void AnnotationLayer::freezeStrokeEnvelopes (FreehandStroke& copy) const
{
    // A stroke with no cache, or one not yet filled, leaves the copy's frozen curves as they were.
    if (const auto* cache = findEnvelopeCache (copy.id); cache != nullptr && ! cache->upper.empty())
    {
        // Points changed since the last tick (a new point scale, a band count) leave the cache
        // of the old length, which no polygon is drawn from: the copy takes the curves as the
        // next tick starts from them.
        auto fitted = *cache;
        fitToPoints (fitted, copy);
        copy.frozenDrUpper = std::move (fitted.upper);
        copy.frozenDrLower = std::move (fitted.lower);
        copy.frozenLevelEdge = std::move (fitted.levelEdge);
    }
}

void AnnotationLayer::refreshBandCurves()
{
    // Without a band count query, or when it gives zero or less or the same count as last time,
    // nothing is rebuilt.
    if (! bandCount)
        return;

    const int n = bandCount();

    if (n <= 0 || n == lastBandCount)
        return;

    lastBandCount = n;
    bool changed = false;

    for (auto* stroke : model.strokes)
    {
        // Strokes with a positive point scale factor are left alone; only the others are rebuilt
        // from the new band count.
        if (StrokeGeometry::pointScaleChoice (stroke->pointScale).factor > 0.0f)
            continue;

        const auto before = stroke->points;
        stroke->rebuildCurve (n);
        // Points are compared before and after the rebuild, so a count change that leaves every
        // stroke the same causes no repaint.
        changed = changed || before != stroke->points;
    }

    if (changed)
        repaint();
}
