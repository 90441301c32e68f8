/*
 * Converts between frequency and level and a unit stroke space that is logarithmic in Hz and
 * linear in dB, and passes RtaBandLayout's band grid through. It also thins point lists in two
 * ways. evenlySpreadIndices picks indices by arc length in that space for stored strokes over a
 * limit. simplifyStroke runs Ramer-Douglas-Peucker over drawn pixels, with distanceToSegment as
 * its measure.
 */
#include "document/StrokeGeometry.h"

#include "document/RtaBandLayout.h"

#include <algorithm>
#include <cmath>

namespace StrokeGeometry
{
const PointScaleChoice& pointScaleChoice (int row) noexcept
{
    // The row is clamped, so -3 reads the first row and 42 the last.
    return pointScaleChoices[(size_t) juce::jlimit (0, (int) pointScaleChoices.size() - 1, row)];
}

float normalisedX (float frequencyHz) noexcept
{
    // 17 Hz gives 0 and 24000 Hz gives 1, and the geometric middle, about 639 Hz, gives 0.5; the
    // clamp keeps x within 0..1.
    return std::log (juce::jlimit (spaceLowestHz, spaceHighestHz, frequencyHz) / spaceLowestHz) / std::log (spaceHighestHz / spaceLowestHz);
}

float frequencyFromNormalisedX (float x) noexcept
{
    // Not clamped: an x outside 0..1 gives a frequency outside 17..24000 Hz.
    return spaceLowestHz * std::pow (spaceHighestHz / spaceLowestHz, x);
}

float normalisedY (float levelDb) noexcept
{
    return (levelDb - spaceLowestDb) / spaceSpanDb;
}

float levelFromNormalisedY (float y) noexcept
{
    return spaceSpanDb * y + spaceLowestDb;
}

float bandPosition (float frequencyHz, int bandCount) noexcept
{
    return (float) RtaBandLayout::position (frequencyHz, bandCount);
}

int bandNumber (float frequencyHz, int bandCount) noexcept
{
    // Any negative band number from RtaBandLayout becomes 0.
    return std::max (0, RtaBandLayout::bandNumber (frequencyHz, bandCount));
}

float bandCentreHz (int band, int bandCount) noexcept
{
    return RtaBandLayout::centreHz (band, bandCount);
}

std::vector<size_t> evenlySpreadIndices (const std::vector<juce::Point<float>>& points, size_t maxCount)
{
    const auto count = points.size();
    std::vector<size_t> kept;

    // No more points than allowed: every index, in order, and no lengths are measured.
    if (count <= maxCount)
    {
        for (size_t i = 0; i < count; ++i)
            kept.push_back (i);

        return kept;
    }

    // Raised to 2 so that both ends fit.
    maxCount = std::max (maxCount, (size_t) 2);
    std::vector<double> along (count, 0.0); // length from the first point, in normalised units

    // Running length in the unit space, so a step in frequency counts by its ratio, and both axes
    // count by their share of the full span.
    for (size_t i = 1; i < count; ++i)
        along[i] = along[i - 1]
                   + std::hypot ((double) normalisedX (points[i].x) - normalisedX (points[i - 1].x),
                                 (double) normalisedY (points[i].y) - normalisedY (points[i - 1].y));

    const auto total = along.back();
    const auto last = count - 1;
    kept.reserve (maxCount);
    kept.push_back (0);
    size_t i = 0;

    for (size_t k = 1; k + 1 < maxCount; ++k)
    {
        if (total > 0.0)
        {
            // The target length of the k-th inner pick: with total 9 and maxCount 4, the targets
            // are 3 and 6.
            const auto target = total * (double) k / (double) (maxCount - 1);

            // i never moves back, so all picks together take one pass. It stops at the first point
            // at or past the target, and at last - 1 at most, so the end is added only once.
            while (i + 1 < last && along[i] < target)
                ++i;
        }
        else
        {
            // No length to measure, so the picks go by index: 10 points and maxCount 4 give k=1 →
            // 3 and k=2 → 6.
            i = k * last / (maxCount - 1);
        }

        // Skips a pick equal to the one before (several targets landed on the same point) or to
        // the last, so the indices rise strictly and can number fewer than maxCount.
        if (i > kept.back() && i < last)
            kept.push_back (i);
    }

    kept.push_back (last);
    return kept;
}

double distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto dx = (double) b.x - a.x;
    const auto dy = (double) b.y - a.y;
    const auto lengthSquared = dx * dx + dy * dy;

    if (lengthSquared > 0.0)
    {
        // t places the foot of the perpendicular along the segment: 0 at a, 1 at b.
        const auto t = (((double) p.x - a.x) * dx + ((double) p.y - a.y) * dy) / lengthSquared;

        if (t >= 0.0 && t <= 1.0)
            return std::hypot ((double) p.x - (a.x + t * dx), (double) p.y - (a.y + t * dy));
    }

    return std::min (std::hypot ((double) p.x - a.x, (double) p.y - a.y),
                     std::hypot ((double) p.x - b.x, (double) p.y - b.y));
}

std::vector<juce::Point<float>> simplifyStroke (const std::vector<juce::Point<float>>& points, float tolerance)
{
    // With two points or fewer, every point is an end, so nothing can go.
    if (points.size() < 3)
        return points;

    std::vector<bool> kept (points.size(), false);
    kept.front() = true;
    kept.back() = true;

    struct Range
    {
        size_t first, last;
    };

    // A stack of index ranges whose two ends are kept; each pop looks only at the points strictly
    // inside.
    std::vector<Range> pending{ { 0, points.size() - 1 } };

    while (! pending.empty())
    {
        const auto range = pending.back();
        pending.pop_back();

        // Starting below any distance means a range always picks a point, so it always shrinks,
        // whatever the tolerance; ties go to the lowest index.
        double farthest = -1.0;
        auto farthestIndex = range.first + 1;

        for (auto i = range.first + 1; i < range.last; ++i)
        {
            const auto distance = distanceToSegment (points[i], points[range.first], points[range.last]);

            if (distance > farthest)
            {
                farthest = distance;
                farthestIndex = i;
            }
        }

        // Only a point farther than the tolerance is kept and splits the range. Otherwise every
        // inner point of the range stays dropped.
        if (farthest > (double) tolerance)
        {
            kept[farthestIndex] = true;

            // A part is pushed only when it has at least one inner point.
            if (farthestIndex >= range.first + 2)
                pending.push_back ({ range.first, farthestIndex });

            if (range.last >= farthestIndex + 2)
                pending.push_back ({ farthestIndex, range.last });
        }
    }

    std::vector<juce::Point<float>> result;

    for (size_t i = 0; i < points.size(); ++i)
        if (kept[i])
            result.push_back (points[i]);

    return result;
}
} // namespace StrokeGeometry
