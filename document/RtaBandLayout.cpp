#include "document/RtaBandLayout.h"

#include <algorithm>
#include <cmath>

namespace RtaBandLayout
{
namespace
{
// Positions and edges are computed in double precision, and the edges rounded to float once.
// Callers hand over float frequencies, and a float logarithm (or a float division before the
// logarithm) moves a position by several float steps of the frequency, enough to put a frequency
// next to an edge into either band. The float edges are what the bars are drawn from and bin
// ranges are cut at, so next to an edge they settle the band: every edge opens its own band.
constexpr double spanRatio = 1000.0; // 20 kHz / 20 Hz
const double lnSpanRatio = std::log (spanRatio);

// Further from an edge than this, in band positions, the double-precision position cannot fall on
// the wrong side of that edge's float value (half a float step of the frequency is below 1e-6 of
// a band even at 124 bands).
constexpr double edgeCheckBands = 1.0e-5;

float clampedHz (float hz) noexcept
{
    return hz > lowestHz ? std::min (hz, highestHz) : lowestHz;
}
} // namespace

float edgeHz (int edge, int bandCount) noexcept
{
    const auto bands = std::max (1, bandCount);
    return (float) (lowestHz * std::pow (spanRatio, (double) std::clamp (edge, 0, bands) / bands));
}

float lowEdgeHz (int band, int bandCount) noexcept
{
    return edgeHz (band, bandCount);
}

float highEdgeHz (int band, int bandCount) noexcept
{
    return edgeHz (band + 1, bandCount);
}

float centreHz (int band, int bandCount) noexcept
{
    const auto bands = std::max (1, bandCount);
    return (float) (lowestHz * std::pow (spanRatio, ((double) std::clamp (band, 0, bands - 1) + 0.5) / bands));
}

double position (float hz, int bandCount) noexcept
{
    return bandCount * std::log ((double) clampedHz (hz) / lowestHz) / lnSpanRatio;
}

int bandNumber (float hz, int bandCount) noexcept
{
    if (bandCount < 1)
        return -1;

    const auto f = clampedHz (hz);
    const auto p = position (f, bandCount);
    const auto nearestEdge = std::round (p);

    if (std::abs (p - nearestEdge) < edgeCheckBands && nearestEdge >= 1.0 && nearestEdge < bandCount)
    {
        const auto edge = (int) nearestEdge;
        return f >= edgeHz (edge, bandCount) ? edge : edge - 1;
    }

    return std::clamp ((int) p, 0, bandCount - 1);
}
} // namespace RtaBandLayout
