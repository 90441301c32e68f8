/*
 * Paints the spectrum view in two layers: the still layers (the backdrop, then each shown snapshot
 * composited as one transparency layer) and the live layer (RTA band bars, FFT traces, reference
 * overlays and meters, each drawn over the ones before). paint() widens the recorded live area and
 * paints from the still-layer image; paintUncached() draws every layer directly. When the copying
 * renderer, scale 1 and an unshifted grid allow it, bar gradients come from
 * SpectrumComponentBarImages, and the rows every bar covers are copied once from its base image
 * instead of being drawn twice. Bar geometry always comes from barFills and barEnvelope, both when
 * drawing and when the shared rows are worked out, so the two agree. Traces are built with one
 * point per pixel column from a cached table of column-edge frequencies.
 */
#include "display/BoundedDrawing.h"
#include "display/CopyingSoftwareRenderer.h"
#include "display/SnapshotOpacity.h"
#include "display/SpectrumBins.h"
#include "display/SpectrumComponent.h"
#include "display/StrokePainting.h"
#include "document/ReferenceSweep.h"
#include "document/RtaBandLayout.h"
#include "theme/Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Meter colours: the first draws the level line, its dot and its label; the second draws the DR
// bracket, its dots and its label.
const juce::Colour meterLevelColour{ 0xffffaa33 };
const juce::Colour meterDrColour{ 0xfffb7185 };
constexpr float plotLabelFontHeightPx = 10.0f;
constexpr float labelBoxWidthPx = 55.0f;
constexpr float labelBoxHeightPx = 14.0f;
// Stroke width shared by traces, level lines and meters; liveLayerArea and snapshotContentBounds
// add it to their margins so that a stroke's half-width is not clipped.
constexpr float traceStrokePx = 1.5f;
constexpr float thinLinePx = 1.0f;
// The strong DR part's gradient multiplies the base colours' alpha by this factor, capped at 1 by
// withAlphaTimes.
constexpr float strongGradientFactor = 6.0f;
// The strong part of a bar is only drawn when its DR span is taller than this many pixels.
constexpr float minimumDrPartPx = 0.5f;
constexpr float snapshotBarFillAlpha = 0.075f;
constexpr float snapshotBarLineAlpha = 0.175f;
// Reference gains at or below this limit count as silent, which also keeps log10 away from zero.
constexpr float silentGainLimit = 1.0e-9f;

// One point of the expected trace: a frequency in Hz and its level in dB. expectedReferenceTraceDb
// interpolates between neighbouring points, linearly in log frequency.
struct ReferenceTracePoint
{
    float hz;
    float db;
};

// The level that the 20 s reference sweep leaves on the smoothed trace, read off this analyzer.
constexpr ReferenceTracePoint expectedReferenceTrace[]{
    { 40.0f, -0.24f },
    { 60.0f, -0.37f },
    { 103.0f, -1.55f },
    { 144.0f, -2.67f },
    { 252.0f, -5.76f },
    { 300.0f, -6.92f },
    { 416.0f, -9.58f },
    { 800.0f, -15.0f },
    { 3300.0f, -24.81f },
    { 4800.0f, -27.19f },
    { 7100.0f, -29.6f },
    { 10000.0f, -31.2f },
    { 14700.0f, -32.68f },
    { 19500.0f, -33.1f },
    { 20000.0f, -33.2f },
};

juce::Font plotLabelFont()
{
    return juce::Font (juce::FontOptions (plotLabelFontHeightPx));
}

// A label box held inside the plot: it never starts before 0 or beyond w - 55.
juce::Rectangle<float> labelBox (float preferredX, float centreY, float widthPx)
{
    // The upper bound is floored at 0 so that jlimit always gets a valid range: on a plot 40 px
    // wide the box starts at 0 whatever x was asked for.
    const auto x = juce::jlimit (0.0f, std::max (widthPx - labelBoxWidthPx, 0.0f), preferredX);
    return { x, centreY - labelBoxHeightPx / 2.0f, labelBoxWidthPx, labelBoxHeightPx };
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification)
{
    g.setFont (plotLabelFont());
    // The text is drawn without ellipses; text too long for the 55 px box is not shortened with
    // "...".
    g.drawText (text, box, justification, false);
}

juce::Colour withAlphaTimes (juce::Colour c, float factor)
{
    // For example, alpha 0.1 times 6 gives 0.6, while alpha 0.2 times 6 would be 1.2 and is capped
    // at 1.
    return c.withAlpha (std::min (1.0f, c.getFloatAlpha() * factor));
}

// One point per pixel column: the highest bin the column covers, or the interpolation between
// the two bins around its left edge where a column is narrower than a bin. columnHz holds each
// column edge's frequency, one more than the columns.
template <typename ValueOfBinRange>
juce::Path columnPath (const std::vector<float>& columnHz,
                       const std::vector<float>& values,
                       double sampleRateHz,
                       int fftSize,
                       ValueOfBinRange&& valueOfBinRange,
                       const SpectrumPlotMapping& mapping)
{
    juce::Path path;
    // There are one fewer columns than edges; an empty edge table gives -1 columns, so the loop
    // does not run and the path stays empty.
    const auto columns = (int) columnHz.size() - 1;
    // This converts a frequency into a fractional bin index, using the rate that SpectrumBins
    // reports as effective. If that rate is 48000 and fftSize is 4096, the value is about 0.085
    // bins per Hz.
    const auto binsPerHz = fftSize / SpectrumBins::effectiveSampleRate (sampleRateHz);
    // This reserves room for one segment per column; each path element takes a marker plus two
    // coordinates.
    path.preallocateSpace (3 * columns);

    for (int i = 0; i < columns; ++i)
    {
        const auto b0 = columnHz[(size_t) i] * binsPerHz;
        const auto b1 = columnHz[(size_t) i + 1] * binsPerHz;
        // A column at least one bin wide takes its value from the range callback, for example bins
        // 85.3 to 87.0. A narrower column is interpolated at its left edge's frequency, so that a
        // run of zoomed-in columns does not step from bin to bin.
        const auto value = b1 - b0 >= 1.0 ? valueOfBinRange (b0, b1)
                                          : SpectrumBins::interpolateBins (values, sampleRateHz, fftSize, columnHz[(size_t) i]);
        const auto y = mapping.yOfLevel (value);

        // Each point sits at its column's left edge (x = i), and the first point opens the path at
        // x = 0.
        if (i == 0)
            path.startNewSubPath (0.0f, y);
        else
            path.lineTo ((float) i, y);
    }

    return path;
}
} // namespace

//==============================================================================
float SpectrumComponent::expectedReferenceTraceDb (float hz)
{
    const auto& first = expectedReferenceTrace[0];
    const auto& last = expectedReferenceTrace[std::size (expectedReferenceTrace) - 1];

    // Written as a negated comparison so that a NaN frequency also takes the first point's level;
    // anything at or below 40 Hz gives -0.24 dB.
    if (! (hz > first.hz))
        return first.db;

    // At or above 20000 Hz the level stays at the last point, -33.2 dB.
    if (hz >= last.hz)
        return last.db;

    for (size_t k = 1; k < std::size (expectedReferenceTrace); ++k)
    {
        const auto& lower = expectedReferenceTrace[k - 1];
        const auto& upper = expectedReferenceTrace[k];

        // Worked example: 80 Hz lies between 60 Hz (-0.37) and 103 Hz (-1.55). The log fraction is
        // ln(80/60) / ln(103/60) ≈ 0.532, so the result is -0.37 - 1.18 × 0.532 ≈ -1.0 dB.
        if (hz <= upper.hz)
            return lower.db + (upper.db - lower.db) * std::log (hz / lower.hz) / std::log (upper.hz / lower.hz);
    }

    return last.db;
}

juce::String SpectrumComponent::meterLevelText (float levelDb)
{
    // Levels of magnitude 100 dB or more get one decimal, others two. For example -3.456 gives
    // "-3.46", 0 gives "+0.00" and -120.3 gives "-120.3".
    const auto decimals = std::abs (levelDb) >= 100.0f ? 1 : 2;
    return (levelDb >= 0.0f ? "+" : "") + juce::String (levelDb, decimals);
}

juce::String SpectrumComponent::meterDrText (float drMaxDb, float drMinDb)
{
    // The spread is drMax minus drMin, with one decimal, and never below zero. For example -10 and
    // -22.5 give "12.5 dB", and an inverted pair gives "0.0 dB".
    return juce::String (std::max (drMaxDb - drMinDb, 0.0f), 1) + " dB";
}

SpectrumPlotMapping SpectrumComponent::plotMapping (float width, float height) const
{
    return SpectrumPlotMapping::fromViewport (viewportRange, width, height);
}

const std::vector<float>& SpectrumComponent::columnFrequencies (const SpectrumPlotMapping& mapping) const
{
    auto& cache = columnFrequencyCache;
    // The int cast truncates the width: a plot 300.6 px wide gets 300 columns and 301 edges, and a
    // negative width gets a single edge.
    const auto columns = std::max (0, (int) mapping.width);

    // The table is rebuilt only when the width or the frequency span changes exactly; the returned
    // reference stays valid until a call with a different mapping rebuilds it.
    if (! (juce::exactlyEqual (cache.width, mapping.width) && juce::exactlyEqual (cache.minFreq, mapping.minFreq) && juce::exactlyEqual (cache.maxFreq, mapping.maxFreq)))
    {
        cache = { mapping.width, mapping.minFreq, mapping.maxFreq, std::vector<float> ((size_t) columns + 1) };

        for (int i = 0; i <= columns; ++i)
            cache.hz[(size_t) i] = mapping.frequencyAtColumn ((float) i);
    }

    return cache.hz;
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    // The live area drawn so far only grows, by the area the live layer can reach this frame.
    liveAreaDrawn = liveAreaDrawn.getUnion (liveLayerArea());
    paintLayers (g, true);
}
// Draws every layer directly: with fromImage false, neither the still-layer image nor the bar
// images are used.
void SpectrumComponent::paintUncached (juce::Graphics& g) { paintLayers (g, false); }

void SpectrumComponent::paintLayers (juce::Graphics& g, bool fromImage)
{
    const auto mapping = plotMapping ((float) getWidth(), (float) getHeight());

    // A plot less than one pixel wide or tall draws nothing.
    if (mapping.width < 1.0f || mapping.height < 1.0f)
        return;

    const auto snapshots = shownSnapshots();
    // paintStillFrom draws the still layers themselves, starting at snapshot index first;
    // paintStill copies whatever stillLayers currently holds.
    const auto paintStillFrom = [&] (juce::Graphics& target, size_t first) { paintStillLayers (target, mapping, snapshots, first); };
    const auto paintStill = [&] (juce::Graphics& target) { stillLayers.drawAsItIs (target); };
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Still layers exist only when there is a backdrop or at least one shown snapshot.
    const auto stillShown = backdropPainter != nullptr || ! snapshots.empty();

    if (! stillShown)
    {
        stillLayers.release(); // nothing lies beneath the live layer
    }
    else if (fromImage)
    {
        // Each shown snapshot's look goes to refresh along with the key and the direct painter.
        std::vector<SnapshotLook> looks;
        looks.reserve (snapshots.size());

        for (const auto* snapshot : snapshots)
            looks.push_back (lookOf (*snapshot));

        // Before the bars' images, which are keyed to the image's renders.
        stillLayers.refresh (g, *this, currentStillLayerKey (mapping), std::move (looks), paintStillFrom);
    }

    // The bars come from their images over an opaque still layer drawn one pixel to one pixel, by
    // the copying renderer: their pixels equal a gradient fill's only under JUCE's rasteriser.
    const auto look = currentBarLook();
    // The && chain runs prepare() only after every cheaper condition holds. A false from prepare
    // (two bars sharing a pixel column) falls back to plain gradient fills. Keying on the render
    // count makes any new render of the still image invalidate the bar images.
    const auto barsFromImages = fromImage && CopyingSoftwareRenderer::of (g) != nullptr && backdropPainter != nullptr && displayMode.bandsVisible && live.getSmoothedTrace().size() >= 2
                                && juce::exactlyEqual (scale, 1.0f) && StillLayerImage::gridOf (g, *this) == StillLayerImage::Grid{}
                                && barImages.prepare (barsOf (mapping, look), CopyingSoftwareRenderer::copyFormatOf (g).value_or (juce::Image::RGB), getWidth(), getHeight(), stillLayers.getRenderCount(), paintStill);

    // Bar images are dropped only when bands are hidden; when another condition fails they are
    // kept for later frames.
    if (! displayMode.bandsVisible)
        barImages.release();

    if (barsFromImages)
    {
        // Where every bar stands, the base bars' image already holds the still layers: those
        // rows are copied once, not drawn twice.
        const auto shared = barImages.shareRowsCoveredByAll (baseBarFills (mapping, look));
        {
            // The saved state confines the exclusion to the still-layer copy, so drawShared can
            // still write into the shared rectangle.
            const juce::Graphics::ScopedSaveState saved (g);
            // The shared area is left out because the base image's copy of it already holds the
            // still layers with every bar over them.
            g.excludeClipRegion (shared);
            paintStill (g);
        }
        barImages.drawShared (g);
    }
    else if (stillShown)
    {
        // Without the image, the layers are drawn directly from the backdrop and the first
        // snapshot.
        if (fromImage)
            paintStill (g);
        else
            paintStillFrom (g, 0);
    }

    // The live layer gets the bar images only when they stand in for the fills; with nullptr, each
    // bar is drawn as a gradient fillRect.
    paintLiveLayer (g, mapping, barsFromImages ? &barImages : nullptr);
}

bool SpectrumComponent::StillLayerKey::operator== (const StillLayerKey& other) const noexcept
{
    // Keys are equal only when all six listed fields match, so a move, a new mapping, a band
    // change or a new backdrop revision each make the key differ.
    return backdrop == other.backdrop && backdropRevision == other.backdropRevision && position == other.position && mapping == other.mapping
           && bandsVisible == other.bandsVisible && bandCount == other.bandCount;
}

bool SpectrumComponent::SnapshotLook::operator== (const SnapshotLook& other) const noexcept
{
    // The magnitude containers are compared with isSameAs and the sample rate with exactlyEqual; a
    // change to any listed field makes the looks differ.
    return serial == other.serial && fft.isSameAs (other.fft) && bands.isSameAs (other.bands) && drMin.isSameAs (other.drMin) && bandCount == other.bandCount
           && transformSize == other.transformSize && opacityStep == other.opacityStep && juce::exactlyEqual (sampleRate, other.sampleRate)
           && colour == other.colour && fftShown == other.fftShown && bandsShown == other.bandsShown && meters == other.meters;
}

SpectrumComponent::StillLayerKey SpectrumComponent::currentStillLayerKey (const SpectrumPlotMapping& mapping) const
{
    // The revision reads 0 when there is no backdrop or no revision callback, so such keys differ
    // only in the other fields.
    return { backdropPainter != nullptr,
             backdropPainter != nullptr && backdropRevision != nullptr ? backdropRevision() : 0,
             getPosition(),
             mapping,
             displayMode.bandsVisible,
             displayMode.bandCount };
}

// The result is empty when snapshots are hidden as a whole. Otherwise it lists the visible ones in
// model order, and paintStillLayers draws later entries over earlier ones.
std::vector<const AnnotationSnapshot*> SpectrumComponent::shownSnapshots() const
{
    std::vector<const AnnotationSnapshot*> shown;

    if (annotationModel.snapshotsVisible)
        for (const auto* snapshot : annotationModel.snapshots)
            if (snapshot->visible)
                shown.push_back (snapshot);

    return shown;
}

SpectrumComponent::SnapshotLook SpectrumComponent::lookOf (const AnnotationSnapshot& snapshot)
{
    // The opacity step is clamped to 0..5 and the colour is taken as ARGB.
    SnapshotLook look{ snapshot.serial,
                       snapshot.fftMagnitudes,
                       snapshot.bandMagnitudes,
                       snapshot.bandDrMin,
                       snapshot.bandCount,
                       snapshot.fftSize,
                       juce::jlimit (0, 5, snapshot.opacity),
                       snapshot.sampleRate,
                       snapshot.colour.getARGB(),
                       snapshot.fftLayerVisible,
                       snapshot.rtaLayerVisible,
                       {} };

    // Each visible meter adds four floats (frequency, level, drMax, drMin), so hiding, moving or
    // re-reading a meter changes the look.
    for (const auto& meter : snapshot.measurements)
        if (meter.visible)
            look.meters.insert (look.meters.end(), { meter.freq, meter.level, meter.drMax, meter.drMin });

    return look;
}

juce::Rectangle<int> SpectrumComponent::liveLayerArea() const
{
    const auto& trace = live.getSmoothedTrace();

    // With fewer than two trace points, paintLiveLayer draws nothing, so the area is empty.
    if (trace.size() < 2)
        return {};

    // The reference overlays and their labels at the top can reach any row, so the whole view
    // counts.
    if (referenceVisible)
        return getLocalBounds();

    // The bars, their level lines and the highlighted bands stand no higher than the trace or
    // their envelopes; a meter's label is centred on its level.
    auto highestDb = live.getHighestSmoothedDb();
    // Raises highestDb to the highest value in a non-empty list; an empty list leaves it as it is.
    const auto raiseTo = [&highestDb] (const std::vector<float>& levels) {
        if (! levels.empty())
            highestDb = std::max (highestDb, SpectrumBins::highestOf (levels.data(), (int) levels.size()));
    };

    // The peak trace only counts while the FFT is shown, since only then is it drawn.
    if (displayMode.fftVisible)
        highestDb = std::max (highestDb, live.getHighestPeakDb());

    if (displayMode.bandsVisible)
    {
        raiseTo (live.getBandDrMax());
        raiseTo (live.getBandDrMin());
    }

    for (const auto& reading : shownMeterReadings())
        highestDb = std::max ({ highestDb, reading.level, reading.drMin, reading.drMax });

    // For example, a highest level at y = 100 gives a top of 100 - 7 - 1.5 - 2 = 89.5, and the int
    // cast makes it 89, one row higher.
    const auto top = plotMapping ((float) getWidth(), (float) getHeight()).yOfLevel (highestDb) - labelBoxHeightPx / 2.0f - traceStrokePx - 2.0f;

    if (! (top > 0.0f)) // also a level that is not a number
        return getLocalBounds();

    // Capped at the height, so a level below the plot leaves an empty strip at the bottom rather
    // than a top past it.
    return getLocalBounds().withTop ((int) std::min (top, (float) getHeight()));
}

SpectrumComponent::BarLook SpectrumComponent::currentBarLook() const
{
    const auto bandCount = displayMode.bandCount;
    const auto& bandDrMin = live.getBandDrMin();
    const auto& bandDrMax = live.getBandDrMax();
    BarLook look;

    // Highlights come only from annotation layers that are shown: each visible measurement lights
    // its band once, the first measurement in a band sets its colour, and measurements outside
    // every band (band < 0) light nothing.
    if (annotationModel.layersVisible)
    {
        for (const auto* measurement : annotationModel.measurements)
        {
            const auto band = RtaBandLayout::bandNumber (measurement->freq, bandCount);
            const auto alreadyLit = std::any_of (look.highlights.begin(), look.highlights.end(), [band] (const auto& h) { return h.band == band; });

            if (measurement->visible && band >= 0 && ! alreadyLit)
                look.highlights.push_back ({ band, measurement->colour });
        }
    }

    // Plain bars take the band palette colour; any highlight dims them so that the lit bands stand
    // out.
    look.plain = TraceStyle::retinted (TraceStyles::bandBarStyle, AnnotationModel::paletteColour (bandColourIndex));

    if (! look.highlights.empty())
        look.plain = TraceStyle::dimmed (look.plain);

    // Only highlights within the envelopes' length are drawn (and skipped by the plain bars).
    const auto drawable = [&] (const BandHighlight& h) { return (size_t) h.band < bandDrMin.size() && (size_t) h.band < bandDrMax.size(); };
    // This uses the erase-remove idiom: highlights that the live envelopes do not cover are
    // dropped.
    look.highlights.erase (std::remove_if (look.highlights.begin(), look.highlights.end(), [&] (const auto& h) { return ! drawable (h); }), look.highlights.end());
    return look;
}

SpectrumComponent::BarGradients SpectrumComponent::barGradients (const SpectrumPlotMapping& mapping, const TraceStyle& style)
{
    // Both gradients run from y = 0 to the plot's full height, whatever a bar's top is. A bar's
    // colour on a row therefore depends only on the row, which lets an image hold every bar at
    // full height.
    return { juce::ColourGradient (style.fill, 0.0f, 0.0f, style.fillFaint, 0.0f, mapping.height, false),
             juce::ColourGradient (withAlphaTimes (style.fill, strongGradientFactor), 0.0f, 0.0f, withAlphaTimes (style.fillFaint, strongGradientFactor), 0.0f, mapping.height, false) };
}

TraceStyle SpectrumComponent::BarLook::styleOf (int band) const
{
    // The first highlight on the band wins; a band without one gets the plain style.
    for (const auto& h : highlights)
        if (h.band == band)
            return TraceStyle::retinted (TraceStyles::bandBarStyle, h.colour);

    return plain;
}

std::vector<SpectrumComponentBarImages::Bar> SpectrumComponent::barsOf (const SpectrumPlotMapping& mapping, const BarLook& look) const
{
    std::vector<SpectrumComponentBarImages::Bar> bars;

    for (int j = 0; j < displayMode.bandCount; ++j)
    {
        // Bands with no bar in this mapping are left out, so an index into the result need not
        // equal the band number.
        if (const auto bar = mapping.bandBar (j, displayMode.bandCount))
        {
            const auto gradients = barGradients (mapping, look.styleOf (j));
            bars.push_back ({ *bar, gradients.base, gradients.strong });
        }
    }

    return bars;
}

void SpectrumComponent::paintStillLayers (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::vector<const AnnotationSnapshot*>& snapshots, size_t first) const
{
    // Only a pass starting at the first snapshot draws the backdrop; the saved state keeps the
    // painter's clip, colour and transform changes from leaking into the snapshots.
    if (first == 0 && backdropPainter != nullptr)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        backdropPainter (g);
    }

    for (auto i = first; i < snapshots.size(); ++i)
    {
        const auto& snapshot = *snapshots[i];
        const juce::Graphics::ScopedSaveState saved (g);

        // A transparency layer costs its area twice, cleared and then blended, and the pixels a
        // snapshot leaves transparent blend to nothing: the layer covers just the snapshot's box.
        if (! g.reduceClipRegion (snapshotContentBounds (mapping, snapshot).getSmallestIntegerContainer()))
            continue;

        // Every step is below full opacity, so every snapshot is composited as one layer.
        g.beginTransparencyLayer (SnapshotOpacity::stepFor (snapshot.opacity).opacity);
        // Snapshot contents draw into the layer and are blended at the snapshot's opacity when the
        // layer ends.
        paintSnapshotContents (g, mapping, snapshot);
        g.endTransparencyLayer();
    }
}

juce::Rectangle<float> SpectrumComponent::snapshotContentBounds (const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot) const
{
    // Every part of a snapshot hangs from or sits at levels across the width: its box is the band
    // between the highest and the lowest of them, widened by the widest reach of a line, a label
    // (centred on its level, 14 px high) and the smoothing of their edges.
    constexpr float reachPx = labelBoxHeightPx / 2.0f + traceStrokePx + 3.0f;
    // Start values that no level can match: if nothing is included, highest stays below lowest and
    // the box comes back empty.
    auto highest = std::numeric_limits<float>::lowest();
    auto lowest = std::numeric_limits<float>::max();
    auto allFinite = true;
    const auto include = [&] (float levelDb) {
        highest = std::max (highest, levelDb);
        lowest = std::min (lowest, levelDb);
        allFinite = allFinite && std::isfinite (levelDb);
    };
    // Reads at most count values, so a list shorter than the band count is not overrun.
    const auto includeAll = [&] (const std::vector<float>& levels, size_t count) {
        for (size_t i = 0; i < std::min (count, levels.size()); ++i)
            include (levels[i]);
    };

    if (! snapshot.fftMagnitudes.empty() && snapshot.fftLayerVisible)
        includeAll (snapshot.fftMagnitudes.values(), snapshot.fftMagnitudes.size());

    if (snapshot.bandCount > 0 && ! snapshot.bandMagnitudes.empty() && snapshot.rtaLayerVisible)
    {
        // Band tops come from the magnitudes and bottoms from the DR minima, both capped at the
        // band count, as paintSnapshotBands draws them.
        includeAll (snapshot.bandMagnitudes.values(), (size_t) snapshot.bandCount);
        includeAll (snapshot.bandDrMin.values(), (size_t) snapshot.bandCount);
    }

    for (const auto& meter : snapshot.measurements)
        if (meter.visible)
            for (const auto level : { meter.level, meter.drMax, meter.drMin })
                include (level);

    const auto view = juce::Rectangle<float> (mapping.width, mapping.height);

    // A level that is not a number could land anywhere.
    if (! allFinite)
        return view;

    // This case is only reached when no level was included at all; the empty box makes
    // paintStillLayers skip the snapshot.
    if (! (highest >= lowest))
        return {};

    // reachPx is 7 + 1.5 + 3 = 11.5. Levels at y = 40 and y = 200 give a box from 28.5 to 212.5,
    // cut to the view.
    const auto top = mapping.yOfLevel (highest) - reachPx;
    const auto bottom = mapping.yOfLevel (lowest) + reachPx + 1.0f; // a bar at least 1 px tall

    return view.getIntersection ({ 0.0f, top, mapping.width, bottom - top });
}

void SpectrumComponent::paintLiveLayer (juce::Graphics& g, const SpectrumPlotMapping& mapping, const SpectrumComponentBarImages* bars) const
{
    const auto& smoothedTrace = live.getSmoothedTrace();
    const auto& peakTrace = live.getPeakTrace();

    // Without at least two smoothed points, nothing on this layer is drawn, meters included; this
    // matches liveLayerArea's empty area.
    if (smoothedTrace.size() < 2)
        return;

    if (displayMode.bandsVisible)
    {
        const auto look = currentBarLook();

        // Plain bars skip the highlighted bands, which are then drawn over them in their own
        // colours.
        paintBands (g, mapping, smoothedTrace, look.plain, look.highlights, bars);

        for (const auto& highlight : look.highlights)
            paintHighlightedBand (g, mapping, highlight.band, look.styleOf (highlight.band), bars);
    }

    if (displayMode.fftVisible)
    {
        const auto traceColour = AnnotationModel::paletteColour (fftColourIndex);

        // The peak trace is drawn under the smoothed one, and only when both traces have the same
        // number of bins.
        if (peakTrace.size() == smoothedTrace.size())
            paintTrace (g, mapping, peakTrace, TraceStyle::retinted (TraceStyles::peakTraceStyle, traceColour));

        paintTrace (g, mapping, smoothedTrace, TraceStyle::retinted (TraceStyles::smoothedTraceStyle, traceColour));
        // The peak overlay is only drawn with the FFT. That is why the trace overlay's label moves
        // down when the FFT is shown.
        paintReferencePeakOverlay (g, mapping);
    }

    if (displayMode.bandsVisible || displayMode.fftVisible)
        paintReferenceTraceOverlay (g, mapping, displayMode.fftVisible);

    for (const auto& reading : shownMeterReadings())
        paintMeter (g, mapping, reading.measurement.freq, reading.level, reading.drMax, reading.drMin, reading.measurement.labelVisible);
}

void SpectrumComponent::paintSnapshotContents (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot) const
{
    // A snapshot's trace and bands are drawn in the snapshot's colour; its meters use the fixed
    // meter colours and always show labels.
    const auto style = TraceStyle::fromColour (snapshot.colour);

    if (! snapshot.fftMagnitudes.empty() && snapshot.fftLayerVisible)
        paintSnapshotTrace (g, mapping, snapshot, style);

    if (snapshot.bandCount > 0 && ! snapshot.bandMagnitudes.empty() && snapshot.rtaLayerVisible)
        paintSnapshotBands (g, mapping, snapshot, style);

    for (const auto& meter : snapshot.measurements)
        if (meter.visible)
            paintMeter (g, mapping, meter.freq, meter.level, meter.drMax, meter.drMin, true);
}

juce::Image SpectrumComponent::renderSnapshotImage (const AnnotationSnapshot& snapshot, int width, int height) const
{
    // A plot without size (before the first layout) draws nothing, as the view itself does.
    if (width < 1 || height < 1)
        return juce::Image (juce::Image::ARGB, 1, 1, true);

    juce::Image image (juce::Image::ARGB, width, height, true);
    const auto w = (float) width;
    const auto h = (float) height;

    {
        juce::Graphics g (image);
        // One transparency layer at the snapshot's opacity, as paintStillLayers uses, so
        // overlapping parts blend once.
        g.beginTransparencyLayer (SnapshotOpacity::stepFor (snapshot.opacity).opacity);
        paintSnapshotContents (g, plotMapping (w, h), snapshot);

        // Visible strokes with at least two points are drawn inside the same layer, so they fade
        // with the snapshot; paintStillLayers does not draw strokes.
        for (const auto& stroke : snapshot.strokes)
            if (stroke.visible && stroke.points.size() >= 2)
                StrokePainting::paintStroke (g, stroke, viewportRange, w, h);

        g.endTransparencyLayer();
    }

    return image;
}

//==============================================================================
void SpectrumComponent::paintTrace (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::vector<float>& values, const TraceStyle& style) const
{
    if (values.size() < 2)
        return;

    const auto size = (int) values.size();
    const auto path = columnPath (
        columnFrequencies (mapping),
        values,
        mainAnalyzer.getSampleRate(),
        live.getTraceFftSize(),
        [&] (double b0, double b1) {
            // The range starts at bin b0 (kept at or below the last bin) and ends at ceil(b1),
            // forced to at least one bin past the start and no further than the trace's end.
            // highestOf therefore always reads one bin or more.
            const auto k = SpectrumBins::clampedBinIndex (b0, size - 1);
            const auto end = std::clamp (SpectrumBins::clampedBinIndex (std::ceil (b1), size), k + 1, size);
            return SpectrumBins::highestOf (values.data() + k, end - k);
        },
        mapping);

    if (style.filled)
    {
        // The filled area closes the trace down to the bottom-right corner and back along the
        // bottom edge to x = 0.
        auto area = path;
        area.lineTo (mapping.width, mapping.height);
        area.lineTo (0.0f, mapping.height);
        area.closeSubPath();
        // The fill uses the same top-to-bottom gradient span as the bars.
        g.setGradientFill (juce::ColourGradient (style.fill, 0.0f, 0.0f, style.fillFaint, 0.0f, mapping.height, false));
        g.fillPath (area);
    }

    g.setColour (style.stroke);
    BoundedDrawing::strokePath (g, path, juce::PathStrokeType (traceStrokePx));
}

float SpectrumComponent::traceLevelOverBand (int band) const
{
    // A band's level is the highest smoothed-trace value between the band's low and high edge
    // frequencies.
    return SpectrumBins::maxOverBinRange (live.getSmoothedTrace(),
                                          mainAnalyzer.getSampleRate(),
                                          live.getTraceFftSize(),
                                          RtaBandLayout::lowEdgeHz (band, displayMode.bandCount),
                                          RtaBandLayout::highEdgeHz (band, displayMode.bandCount));
}

std::vector<SpectrumComponent::BarFill> SpectrumComponent::barFills (const SpectrumPlotMapping& mapping, int band, std::optional<std::pair<float, float>> envelope) const
{
    const auto bar = mapping.bandBar (band, displayMode.bandCount);

    // A band with no bar in this mapping yields no fills.
    if (! bar.has_value())
        return {};

    using Kind = SpectrumComponentBarImages::Kind;

    if (! envelope.has_value())
    {
        const auto y = mapping.yOfLevel (traceLevelOverBand (band));
        // Without an envelope, a single base fill runs from the trace level down to the bottom of
        // the plot.
        return { { Kind::base, { bar->getStart(), y, bar->getLength(), mapping.height - y } } };
    }

    const auto yMin = mapping.yOfLevel (envelope->first);
    const auto yMax = mapping.yOfLevel (envelope->second);
    // With an envelope, the base fill runs from the DR minimum down to the bottom. For example
    // yMax = 80 and yMin = 120 give a base fill from 120 down and a strong fill from 80 to 120.
    std::vector<BarFill> fills{ { Kind::base, { bar->getStart(), yMin, bar->getLength(), mapping.height - yMin } } };

    // The strong part is skipped when it is 0.5 px tall or less, or when the minimum stands above
    // the maximum (a negative span).
    if (yMin - yMax > minimumDrPartPx)
        fills.push_back ({ Kind::strong, { bar->getStart(), yMax, bar->getLength(), yMin - yMax } });

    return fills;
}

std::optional<std::pair<float, float>> SpectrumComponent::barEnvelope (int band, bool highlighted) const
{
    const auto& drMin = live.getBandDrMin();
    const auto& drMax = live.getBandDrMax();
    // An unhighlighted band gets an envelope only when both envelope lists have exactly one entry
    // per band; a highlighted band only needs its index to be in range.
    const auto everyBand = drMin.size() == (size_t) displayMode.bandCount && drMax.size() == (size_t) displayMode.bandCount;

    if (! (highlighted || everyBand) || (size_t) band >= drMin.size() || (size_t) band >= drMax.size())
        return std::nullopt;

    // first is the DR minimum and second is the DR maximum, which is the order barFills reads them
    // in.
    return std::pair (drMin[(size_t) band], drMax[(size_t) band]);
}

std::vector<juce::Rectangle<float>> SpectrumComponent::baseBarFills (const SpectrumPlotMapping& mapping, const BarLook& look) const
{
    std::vector<juce::Rectangle<float>> rects;

    for (int j = 0; j < displayMode.bandCount; ++j)
    {
        // Bands are marked as highlighted exactly as paintLiveLayer marks them, so these
        // rectangles match the base fills that will be drawn.
        const auto highlighted = std::any_of (look.highlights.begin(), look.highlights.end(), [j] (const auto& h) { return h.band == j; });

        for (const auto& fill : barFills (mapping, j, barEnvelope (j, highlighted)))
            if (fill.kind == SpectrumComponentBarImages::Kind::base)
                rects.push_back (fill.rect);
    }

    return rects;
}

void SpectrumComponent::paintBandBar (juce::Graphics& g,
                                      const SpectrumPlotMapping& mapping,
                                      int band,
                                      const TraceStyle& style,
                                      std::optional<std::pair<float, float>> envelope,
                                      const SpectrumComponentBarImages* bars) const
{
    using Kind = SpectrumComponentBarImages::Kind;
    const auto gradients = barGradients (mapping, style);

    // barFills returns the base fill first, so the strong part lands on top of it.
    for (const auto& fill : barFills (mapping, band, envelope))
    {
        const auto& gradient = fill.kind == Kind::base ? gradients.base : gradients.strong;

        if (bars != nullptr)
        {
            // The images only stand in for fills over the unchanged still layers; the caller
            // passes them only in that case.
            bars->fill (g, fill.kind, gradient, fill.rect);
        }
        else
        {
            g.setGradientFill (gradient);
            g.fillRect (fill.rect);
        }
    }
}

void SpectrumComponent::paintBands (juce::Graphics& g,
                                    const SpectrumPlotMapping& mapping,
                                    const std::vector<float>& values,
                                    const TraceStyle& style,
                                    const std::vector<BandHighlight>& skipped,
                                    const SpectrumComponentBarImages* bars) const
{
    const auto bandCount = displayMode.bandCount;

    // Fewer than two trace values, or no bands, draws neither bars nor level lines.
    if (values.size() < 2 || bandCount <= 0)
        return;

    const auto isSkipped = [&] (int band) { return std::any_of (skipped.begin(), skipped.end(), [band] (const auto& h) { return h.band == band; }); };

    // Plain bars use the live envelope only when it covers every band (highlighted is false).
    for (int j = 0; j < bandCount; ++j)
        if (! isSkipped (j))
            paintBandBar (g, mapping, j, style, barEnvelope (j, false), bars);

    // The level lines go on top of every bar, in one stroke.
    juce::Path levelLines;
    const auto rate = mainAnalyzer.getSampleRate();

    for (int j = 0; j < bandCount; ++j)
    {
        const auto bar = mapping.bandBar (j, bandCount);

        if (isSkipped (j) || ! bar.has_value())
            continue;

        // The level is the highest trace value over the band's edge frequencies, the same level
        // that traceLevelOverBand gives from the live trace.
        const auto level = SpectrumBins::maxOverBinRange (values, rate, live.getTraceFftSize(), RtaBandLayout::lowEdgeHz (j, bandCount), RtaBandLayout::highEdgeHz (j, bandCount));
        const auto y = mapping.yOfLevel (level);
        levelLines.startNewSubPath (bar->getStart(), y);
        levelLines.lineTo (bar->getEnd(), y);
    }

    g.setColour (style.stroke);
    // All level lines are stroked as one path, after and over every plain bar.
    BoundedDrawing::strokePath (g, levelLines, juce::PathStrokeType (traceStrokePx));
}

void SpectrumComponent::paintHighlightedBand (juce::Graphics& g, const SpectrumPlotMapping& mapping, int band, const TraceStyle& style, const SpectrumComponentBarImages* bars) const
{
    // A highlighted bar takes its envelope whenever its index is in range, then gets its own level
    // line in its highlight colour.
    paintBandBar (g, mapping, band, style, barEnvelope (band, true), bars);

    if (const auto bar = mapping.bandBar (band, displayMode.bandCount))
    {
        const auto y = mapping.yOfLevel (traceLevelOverBand (band));
        g.setColour (style.stroke);
        BoundedDrawing::drawLine (g, { bar->getStart(), y, bar->getEnd(), y }, traceStrokePx);
    }
}

//==============================================================================
void SpectrumComponent::paintSnapshotTrace (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot, const TraceStyle& style) const
{
    const auto& values = snapshot.fftMagnitudes.values();
    const auto size = (int) values.size();
    const auto path = columnPath (
        columnFrequencies (mapping),
        values,
        snapshot.sampleRate,
        snapshot.fftSize,
        [&] (double b0, double b1) {
            // The range spans bins b0 up to ceil(b1), both clamped to the stored values; an empty
            // range gives floorDb, and every result is kept at or above floorDb.
            const auto first = SpectrumBins::clampedBinIndex (b0, size);
            const auto end = std::min (SpectrumBins::clampedBinIndex (std::ceil (b1), size), size);

            if (end <= first)
                return floorDb;

            return std::max (floorDb, SpectrumBins::highestOf (values.data() + first, end - first));
        },
        mapping);

    g.setColour (style.stroke);
    BoundedDrawing::strokePath (g, path, juce::PathStrokeType (traceStrokePx));
}

void SpectrumComponent::paintSnapshotBands (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot, const TraceStyle& style) const
{
    const auto bandCount = snapshot.bandCount;

    // The snapshot needs a magnitude for every band it claims, or no bands are drawn.
    if (bandCount <= 0 || snapshot.bandMagnitudes.size() < (size_t) bandCount)
        return;

    // Filled bars with a bottom line are drawn only when a DR minimum is stored for every band;
    // otherwise each band gets just a top line, in the thicker trace stroke.
    const auto withLowerEdge = snapshot.bandDrMin.size() >= (size_t) bandCount;
    const auto fill = style.stroke.withAlpha (snapshotBarFillAlpha);
    const auto line = style.stroke.withAlpha (snapshotBarLineAlpha);

    for (int j = 0; j < bandCount; ++j)
    {
        const auto bar = mapping.bandBar (j, bandCount);

        if (! bar.has_value())
            continue;

        const auto top = mapping.yOfLevel (snapshot.bandMagnitudes[(size_t) j]); // the stored DR maximum

        if (withLowerEdge)
        {
            const auto bottom = mapping.yOfLevel (snapshot.bandDrMin[(size_t) j]);
            g.setColour (fill);
            // The fill is at least 1 px tall: a top at 50 and a bottom at 50.4 still give a 1 px
            // bar.
            g.fillRect (juce::Rectangle<float> (bar->getStart(), top, bar->getLength(), std::max (1.0f, bottom - top)));
            g.setColour (line);
            BoundedDrawing::drawLine (g, { bar->getStart(), top, bar->getEnd(), top }, thinLinePx);
            BoundedDrawing::drawLine (g, { bar->getStart(), bottom, bar->getEnd(), bottom }, thinLinePx);
        }
        else
        {
            g.setColour (line);
            BoundedDrawing::drawLine (g, { bar->getStart(), top, bar->getEnd(), top }, traceStrokePx);
        }
    }
}

//==============================================================================
void SpectrumComponent::paintMeter (juce::Graphics& g, const SpectrumPlotMapping& mapping, float frequency, float level, float drMax, float drMin, bool labels) const
{
    // With bands hidden, the meter is drawn at its exact frequency instead of across its band.
    if (! displayMode.bandsVisible)
    {
        paintMeterAtFrequency (g, mapping, frequency, level, drMax, drMin, labels);
        return;
    }

    const auto bandCount = displayMode.bandCount;
    const auto band = RtaBandLayout::bandNumber (frequency, bandCount);

    // A frequency outside every band draws no meter.
    if (band < 0)
        return;

    const auto w = mapping.width;
    // The band's edges are clamped to the plot, so a band wholly off screen ends up with x0 == x1
    // and is skipped below.
    const auto x0 = juce::jlimit (0.0f, w, mapping.xOfFrequency (RtaBandLayout::lowEdgeHz (band, bandCount)));
    const auto x1 = juce::jlimit (0.0f, w, mapping.xOfFrequency (RtaBandLayout::highEdgeHz (band, bandCount)));

    if (! (x0 < x1))
        return;

    const auto barWidth = x1 - x0;
    const auto yLevel = mapping.yOfLevel (level);
    const auto yMax = mapping.yOfLevel (drMax);
    const auto yMin = mapping.yOfLevel (drMin);
    const auto yMid = (yMax + yMin) / 2.0f;

    g.setColour (meterLevelColour);

    if (labels)
    {
        // The level line runs two thirds of a bar width past the bar, capped at w - 1. For example
        // x0 = 100 and x1 = 130 end the line at 150 and put the label at 155.
        const auto end = std::min (x1 + barWidth * 2.0f / 3.0f, w - 1.0f);
        BoundedDrawing::drawLine (g, { x0, yLevel, end, yLevel }, traceStrokePx);
        drawLabel (g, meterLevelText (level), labelBox (end + 5.0f, yLevel, w), juce::Justification::centredLeft);
    }
    else
    {
        BoundedDrawing::drawLine (g, { x0, yLevel, x1, yLevel }, traceStrokePx);
    }

    g.setColour (meterDrColour);

    if (labels)
    {
        // The DR bracket starts a third of a bar width left of the bar. With x0 = 100 and x1 =
        // 130: a = 10, u = 90 and t = 80, and the label box ends at x = 76, just left of the
        // middle tick.
        const auto a = barWidth / 3.0f;
        const auto u = std::max (x0 - a, 1.0f);
        const auto t = std::max (u - a, 1.0f);
        BoundedDrawing::drawLine (g, { u, yMax, x1, yMax }, traceStrokePx);
        BoundedDrawing::drawLine (g, { u, yMin, x1, yMin }, traceStrokePx);
        BoundedDrawing::drawLine (g, { u, yMax, u, yMin }, traceStrokePx);
        BoundedDrawing::drawLine (g, { t, yMid, u, yMid }, traceStrokePx);
        drawLabel (g, meterDrText (drMax, drMin), labelBox (t - 59.0f, yMid, w), juce::Justification::centredRight);
    }
    else
    {
        BoundedDrawing::drawLine (g, { x0, yMax, x1, yMax }, traceStrokePx);
        BoundedDrawing::drawLine (g, { x0, yMin, x1, yMin }, traceStrokePx);
    }
}

void SpectrumComponent::paintMeterAtFrequency (juce::Graphics& g, const SpectrumPlotMapping& mapping, float frequency, float level, float drMax, float drMin, bool labels) const
{
    constexpr auto tickPx = 14.0f;
    const auto w = mapping.width;
    const auto x = juce::jlimit (0.0f, w, mapping.xOfFrequency (frequency));
    const auto yLevel = mapping.yOfLevel (level);
    const auto yMax = mapping.yOfLevel (drMax);
    const auto yMin = mapping.yOfLevel (drMin);
    const auto yMid = (yMax + yMin) / 2.0f;
    // The 14 px ticks are kept between x = 1 and w - 1.
    const auto left = std::max (x - tickPx, 1.0f);
    const auto right = std::min (x + tickPx, w - 1.0f);

    if (labels)
    {
        g.setColour (meterDrColour);
        BoundedDrawing::drawLine (g, { left, yMid, x, yMid }, traceStrokePx);
        g.setColour (meterLevelColour);
        BoundedDrawing::drawLine (g, { x, yLevel, right, yLevel }, traceStrokePx);
    }

    // The level dot is drawn last, so it sits over a DR dot that lands on the same spot.
    g.setColour (meterDrColour);
    paintDot (g, x, yMax);
    paintDot (g, x, yMin);
    g.setColour (meterLevelColour);
    paintDot (g, x, yLevel);

    if (labels)
    {
        g.setColour (meterLevelColour);
        drawLabel (g, meterLevelText (level), labelBox (right + 5.0f, yLevel, w), juce::Justification::centredLeft);
        g.setColour (meterDrColour);
        drawLabel (g, meterDrText (drMax, drMin), labelBox (left - 59.0f, yMid, w), juce::Justification::centredRight);
    }
}

void SpectrumComponent::paintDot (juce::Graphics& g, float x, float y)
{
    // A 3 × 3 square centred on the rounded pixel: x = 10.6 rounds to 11 and gives a square from
    // 10 to 13.
    g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x) - 1.0f, (float) juce::roundToInt (y) - 1.0f, 3.0f, 3.0f));
}

//==============================================================================
void SpectrumComponent::paintReferenceCurve (juce::Graphics& g,
                                             const SpectrumPlotMapping& mapping,
                                             const std::function<float (float)>& levelAtHz,
                                             const float* dashes,
                                             float strokeWidth,
                                             juce::Colour colour) const
{
    // The tilt adds tilt dB per octave from 1 kHz: a tilt of 3 adds +6 dB at 4000 Hz and -6 dB at
    // 250 Hz.
    const auto tilt = currentTilt();
    juce::Path curve;
    auto startNew = true;

    const auto& columnHz = columnFrequencies (mapping);

    // One point per column, at its left-edge frequency.
    for (int i = 0; i + 1 < (int) columnHz.size(); ++i)
    {
        const auto hz = columnHz[(size_t) i];

        // Columns outside 20..20000 Hz are skipped; the next one inside starts a new piece.
        if (hz < RtaBandLayout::lowestHz || hz > RtaBandLayout::highestHz)
        {
            startNew = true;
            continue;
        }

        auto level = levelAtHz (hz);

        if (! juce::exactlyEqual (tilt, 0.0f))
            level += std::log2 (hz / 1000.0f) * tilt;

        const auto y = mapping.yOfLevel (level);

        // std::exchange reads the flag and clears it in one step, so only the first column after a
        // gap opens a new piece.
        if (std::exchange (startNew, false))
            curve.startNewSubPath ((float) i, y);
        else
            curve.lineTo ((float) i, y);
    }

    const juce::PathStrokeType stroke (strokeWidth);
    juce::Path dashed;
    // Two dash lengths, alternating drawn and skipped along the curve.
    stroke.createDashedStroke (dashed, curve, dashes, 2);
    g.setColour (colour);
    g.strokePath (dashed, stroke);
}

void SpectrumComponent::paintReferencePeakOverlay (juce::Graphics& g, const SpectrumPlotMapping& mapping) const
{
    if (! referenceVisible || ! referenceModel.hasData)
        return;

    const auto source = currentSource();
    const auto sourceIndex = (size_t) source;
    // A source beyond the silent list counts as silent.
    const auto silent = sourceIndex >= referenceModel.silent.size() || referenceModel.silent[sourceIndex];
    static constexpr float silentDashes[]{ 2.0f, 4.0f };
    static constexpr float dashes[]{ 1.0f, 6.0f };
    const auto colour = Theme::gridLine().withAlpha (silent ? 0.28f : 0.45f);

    paintReferenceCurve (
        g,
        mapping,
        [&] (float hz) { return referenceModel.levelAt (source, hz); },
        silent ? silentDashes : dashes,
        0.35f,
        colour);
    g.setColour (colour);
    // The label is drawn at the top-left, in the curve's colour.
    drawLabel (g,
               silent ? "expect silence (peak)" : "Peak: 20s log sweep 20hz-20k 0dBFS L+R",
               { 6.0f, 4.0f, 220.0f, 14.0f },
               juce::Justification::centredLeft);
}

void SpectrumComponent::paintReferenceTraceOverlay (juce::Graphics& g, const SpectrumPlotMapping& mapping, bool fftShown) const
{
    if (! referenceVisible)
        return;

    const auto gain = ReferenceSweep::referenceSourceGain (currentSource(), 0);
    const auto stereoGain = ReferenceSweep::referenceSourceGain (SignalSource::stereo, 0);
    const auto silent = gain <= silentGainLimit || stereoGain <= silentGainLimit;
    // The curve is shifted by the source's gain relative to stereo: half the stereo gain gives
    // about -6.02 dB.
    const auto offsetDb = silent ? 0.0f : (float) (20.0 * std::log10 (gain / stereoGain));
    static constexpr float silentDashes[]{ 1.5f, 3.0f };
    static constexpr float dashes[]{ 1.0f, 6.0f };
    const auto colour = Theme::gridLine().withAlpha (silent ? 0.4f : 0.8f);

    paintReferenceCurve (
        g,
        mapping,
        [&] (float hz) { return silent ? floorDb : expectedReferenceTraceDb (hz) + offsetDb; },
        silent ? silentDashes : dashes,
        0.5f,
        colour);
    g.setColour (colour);
    // With the FFT shown, the label moves to y = 18, under the peak overlay's label at y = 4.
    drawLabel (g,
               silent ? "expect silence (trace)" : "Trace: 20s log sweep 20hz-20k 0dBFS L+R",
               { 6.0f, fftShown ? 18.0f : 4.0f, 220.0f, 14.0f },
               juce::Justification::centredLeft);
}
