#include "document/StrokeGeometry.h"

#include "document/RtaBandLayout.h"

#include <algorithm>
#include <cmath>

namespace StrokeGeometry
{
namespace
{
double distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto d = b - a;
    const auto lengthSquared = d.x * d.x + d.y * d.y;

    if (lengthSquared > 0.0f)
    {
        const auto t = (double) ((p - a).x * d.x + (p - a).y * d.y) / (double) lengthSquared;

        if (t >= 0.0 && t <= 1.0)
        {
            const auto dx = (double) p.x - ((double) a.x + t * (double) d.x);
            const auto dy = (double) p.y - ((double) a.y + t * (double) d.y);
            return std::sqrt (dx * dx + dy * dy);
        }
    }

    return (double) juce::jmin (p.getDistanceFrom (a), p.getDistanceFrom (b));
}
} // namespace

const PointScaleChoice& pointScaleChoice (int row) noexcept
{
    return pointScaleChoices[(size_t) juce::jlimit (0, (int) pointScaleChoices.size() - 1, row)];
}

float normalisedX (float frequencyHz) noexcept
{
    return std::log (juce::jlimit (spaceLowestHz, spaceHighestHz, frequencyHz) / spaceLowestHz) / std::log (spaceHighestHz / spaceLowestHz);
}

float frequencyFromNormalisedX (float x) noexcept
{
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
    return std::max (0, RtaBandLayout::bandNumber (frequencyHz, bandCount));
}

float bandCentreHz (int band, int bandCount) noexcept
{
    return RtaBandLayout::centreHz (band, bandCount);
}

std::vector<juce::Point<float>> simplifyStroke (const std::vector<juce::Point<float>>& points, float tolerance)
{
    if (points.size() < 3)
        return points;

    std::vector<bool> kept (points.size(), false);
    kept.front() = true;
    kept.back() = true;

    struct Range
    {
        size_t first, last;
    };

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

        if (farthest > (double) tolerance)
        {
            kept[farthestIndex] = true;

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
