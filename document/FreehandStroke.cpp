/*
 * Rebuilds a stroke's display curve (points, caps) from its drawn source points and caps, and
 * hands out shared, unchanging copies of all four sequences for undo. rebuildCurve maps the source
 * into normalised (x, y, cap) triples, then picks a path by the point-scale factor: a plain copy,
 * an even resampling along the stroke's length, or one point per band centre. Both resamplers pass
 * their result through commit, which falls back to the source points when fewer than two points
 * came out. sharedPointSets and setPointSets share one weakly held set, so repeated calls on an
 * unchanged stroke return that same set.
 */
#include "document/FreehandStroke.h"

#include "document/StrokeGeometry.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// Below this, a stroke or a segment counts as having no length, and a band centre this close
// outside a segment's x range still counts as crossing it.
constexpr float lengthEpsilon = 1.0e-6f; // in normalised units

// A source point in the normalised stroke space; the cap stays in dB.
struct Triple
{
    float x, y, cap;
};

struct Curve
{
    std::vector<FreehandStroke::Point> points;
    std::vector<float> caps;

    void append (FreehandStroke::Point point, float cap)
    {
        points.push_back (point);
        caps.push_back (cap);
    }
};

// Bit for bit, so that a NaN or a sign of zero changed in place counts as a change.
template <typename Value>
bool sameBits (const std::vector<Value>& a, const std::vector<Value>& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Value>);
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (Value)) == 0);
}

static_assert (sizeof (FreehandStroke::Point) == 2 * sizeof (float), "points are compared as their two floats");

// A missing cap falls back to the point's own level in dB. The index must be below
// sourcePoints.size().
float sourceCapAt (const FreehandStroke& stroke, size_t index)
{
    return index < stroke.sourceCaps.size() ? stroke.sourceCaps[index] : stroke.sourcePoints[index].y;
}

// Only x and y are normalised; the cap stays in dB, so resampling interpolates caps linearly in
// dB.
std::vector<Triple> buildTriples (const FreehandStroke& stroke)
{
    std::vector<Triple> triples;
    triples.reserve (stroke.sourcePoints.size());

    for (size_t i = 0; i < stroke.sourcePoints.size(); ++i)
    {
        const auto& p = stroke.sourcePoints[i];
        triples.push_back ({ StrokeGeometry::normalisedX (p.x), StrokeGeometry::normalisedY (p.y), sourceCapAt (stroke, i) });
    }

    return triples;
}

void appendExactSourcePoint (Curve& curve, const FreehandStroke& stroke, size_t index)
{
    curve.append (stroke.sourcePoints[index], sourceCapAt (stroke, index));
}

Triple interpolate (const Triple& a, const Triple& b, float t) noexcept
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.cap + (b.cap - a.cap) * t };
}

// A curve of fewer than two points cannot be drawn; the stroke then shows its source points.
void commit (FreehandStroke& stroke, Curve curve)
{
    if (curve.points.size() < 2)
    {
        curve = {};

        for (size_t i = 0; i < stroke.sourcePoints.size(); ++i)
            appendExactSourcePoint (curve, stroke, i);
    }

    stroke.points = std::move (curve.points);
    stroke.caps = std::move (curve.caps);
}

// Spaces count points evenly along the stroke's cumulative length in normalised space; the first
// and last are the exact source end points. For example, a total length of 2 with count 5 gives
// targets 0, 0.5, 1, 1.5 and 2. Since targets only rise, the segment index only moves forward.
// Expects at least two triples.
Curve resampleByArcLength (const FreehandStroke& stroke, const std::vector<Triple>& triples, int count)
{
    std::vector<float> cumulative (triples.size(), 0.0f);

    for (size_t k = 1; k < triples.size(); ++k)
    {
        const auto dx = triples[k].x - triples[k - 1].x;
        const auto dy = triples[k].y - triples[k - 1].y;
        cumulative[k] = cumulative[k - 1] + std::sqrt (dx * dx + dy * dy);
    }

    const auto total = cumulative.back();
    Curve curve;

    // All points coincide, so the curve is left empty and commit shows the source points instead.
    if (total <= lengthEpsilon)
        return curve;

    size_t segment = 0;

    for (int k = 0; k < count; ++k)
    {
        if (k == 0 || k == count - 1)
        {
            appendExactSourcePoint (curve, stroke, k == 0 ? 0 : triples.size() - 1);
            continue;
        }

        const auto target = (float) k * total / (float) (count - 1);

        // Stops at the last segment, so segment + 1 stays in range even if rounding puts the
        // target past the final cumulative length.
        while (segment + 2 < triples.size() && cumulative[segment + 1] < target)
            ++segment;

        const auto span = cumulative[segment + 1] - cumulative[segment];
        // A zero-length segment gives t = 0. The clamp holds t within the segment despite float
        // rounding.
        const auto t = span > lengthEpsilon ? juce::jlimit (0.0f, 1.0f, (target - cumulative[segment]) / span) : 0.0f;
        const auto p = interpolate (triples[segment], triples[segment + 1], t);
        curve.append ({ StrokeGeometry::frequencyFromNormalisedX (p.x), StrokeGeometry::levelFromNormalisedY (p.y) }, p.cap);
    }

    return curve;
}

// Walks the bands in the order the stroke was drawn: upward if its first frequency is at most its
// last. Each band gets its centre frequency and the level where the stroke first crosses that
// centre. Exact source end points are added where the stroke extends past the outermost centres.
Curve resampleAtBandCentres (const FreehandStroke& stroke, const std::vector<Triple>& triples, int bandCount)
{
    const auto& source = stroke.sourcePoints;
    auto lowestHz = source.front().x;
    auto highestHz = source.front().x;

    for (const auto& p : source)
    {
        lowestHz = juce::jmin (lowestHz, p.x);
        highestHz = juce::jmax (highestHz, p.x);
    }

    const auto firstHz = source.front().x;
    const auto lastHz = source.back().x;
    const bool upward = firstHz <= lastHz;
    const int step = upward ? 1 : -1;
    const auto lo = StrokeGeometry::bandNumber (lowestHz, bandCount);
    const auto hi = StrokeGeometry::bandNumber (highestHz, bandCount);
    auto from = upward ? lo : hi;
    auto to = upward ? hi : lo;

    const auto centre = [bandCount] (int band) { return StrokeGeometry::bandCentreHz (band, bandCount); };
    const auto insideSpan = [&] (int band) { return centre (band) >= lowestHz && centre (band) <= highestHz; };
    const auto before = [upward] (float a, float b) { return upward ? a < b : a > b; };

    // Trim both ends to the band centres that the stroke's frequency span actually contains.
    while (from != to)
    {
        // Once from holds a contained centre, to steps back toward it. Because from is already
        // contained, to stops no later than from.
        if (insideSpan (from))
        {
            while (to != from && ! insideSpan (to))
                to -= step;

            break;
        }

        from += step;
    }

    // If no centre lies inside the span, the stroke's own end frequencies stand in, and the end
    // checks below then add nothing.
    const auto firstCentreHz = insideSpan (from) ? centre (from) : firstHz;
    const auto lastCentreHz = insideSpan (to) ? centre (to) : lastHz;
    Curve curve;

    // For example, an upward stroke starting at 30 Hz whose first contained centre lies above 30
    // Hz keeps its 30 Hz start point.
    if (before (firstHz, firstCentreHz))
        appendExactSourcePoint (curve, stroke, 0);

    // Inclusive of to. A band whose centre no segment crosses adds no point.
    for (auto band = from;; band += step)
    {
        const auto centreHz = centre (band);
        const auto xc = StrokeGeometry::normalisedX (centreHz);

        // The first part of the stroke, in drawing order, that crosses this centre gives its level.
        for (size_t i = 0; i + 1 < triples.size(); ++i)
        {
            const auto& a = triples[i];
            const auto& b = triples[i + 1];

            if (xc < juce::jmin (a.x, b.x) - lengthEpsilon || xc > juce::jmax (a.x, b.x) + lengthEpsilon)
                continue;

            const auto dx = b.x - a.x;
            // For a vertical segment, t = 0 and the level is taken from its first point.
            const auto t = std::abs (dx) > lengthEpsilon ? juce::jlimit (0.0f, 1.0f, (xc - a.x) / dx) : 0.0f;
            const auto p = interpolate (a, b, t);
            curve.append ({ centreHz, StrokeGeometry::levelFromNormalisedY (p.y) }, p.cap);
            break;
        }

        if (band == to)
            break;
    }

    if (before (lastCentreHz, lastHz))
        appendExactSourcePoint (curve, stroke, source.size() - 1);

    return curve;
}
} // namespace

// A stroke with fewer than two source points keeps its current curve.
void FreehandStroke::rebuildCurve (int bandCount)
{
    if (sourcePoints.size() < 2)
        return;

    const auto triples = buildTriples (*this);
    const auto factor = StrokeGeometry::pointScaleChoice (pointScale).factor;

    const auto maxPoints = StrokeGeometry::maxStrokePoints;

    // The copy path pads caps with each point's own level, so caps ends up with one entry per
    // point.
    if (juce::approximatelyEqual (factor, 1.0f) && sourcePoints.size() <= (size_t) maxPoints)
    {
        points = sourcePoints;
        caps = sourceCaps;

        while (caps.size() < points.size())
            caps.push_back (points[caps.size()].y);

        return;
    }

    // A factor of zero or below selects the band-centre row.
    if (factor <= 0.0f)
    {
        if (bandCount >= 1)
            commit (*this, resampleAtBandCentres (*this, triples, bandCount));

        return;
    }

    // However many points the row asks for, no plot shows more than maxStrokePoints of them.
    const auto count = (int) juce::jlimit (2L, (long) maxPoints, std::lrintf (factor * (float) sourcePoints.size()));
    commit (*this, resampleByArcLength (*this, triples, count));
}

std::shared_ptr<const FreehandStroke::PointSets> FreehandStroke::sharedPointSets() const
{
    // The source is held apart from the display curve only when the two differ bit for bit.
    const auto sourceIsDisplay = sameBits (sourcePoints, points) && sameBits (sourceCaps, caps);
    const auto held = lastPointSets.lock();

    // The remembered set is reused only while it is alive and matches every sequence. Its separate
    // source is compared only when it actually holds one.
    if (held != nullptr && held->sourceIsDisplay == sourceIsDisplay && sameBits (held->points, points) && sameBits (held->caps, caps)
        && (sourceIsDisplay || (sameBits (held->sourcePoints, sourcePoints) && sameBits (held->sourceCaps, sourceCaps))))
        return held;

    auto made = std::make_shared<const PointSets> (PointSets{ points,
                                                              caps,
                                                              sourceIsDisplay,
                                                              sourceIsDisplay ? std::vector<Point>() : sourcePoints,
                                                              sourceIsDisplay ? std::vector<float>() : sourceCaps });
    // Held weakly, so the stroke itself never keeps the set alive.
    lastPointSets = made;
    return made;
}

// When sourceIsDisplay is set, the source is rebuilt from the display sequences. Remembering the
// set lets the next sharedPointSets call return it while nothing has changed.
void FreehandStroke::setPointSets (std::shared_ptr<const PointSets> sets)
{
    if (sets == nullptr)
        return;

    points = sets->points;
    caps = sets->caps;
    sourcePoints = sets->sourceIsDisplay ? sets->points : sets->sourcePoints;
    sourceCaps = sets->sourceIsDisplay ? sets->caps : sets->sourceCaps;
    lastPointSets = std::move (sets);
}
