#include "engine/DecibelVectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float floorDb = -100.0f;

double powerMeanInDouble (float aDb, float bDb)
{
    const auto mean = (std::pow (10.0, aDb / 10.0) + std::pow (10.0, bDb / 10.0)) * 0.5;
    return mean > 0.0 ? std::max ((double) floorDb, 10.0 * std::log10 (mean)) : floorDb;
}
} // namespace

TEST (DecibelVectors, PowerMeansMatchTheFormulaInDoubleOverEveryLevelAChannelCanHave)
{
    // Every pair of levels from below the floor to far above full scale, in steps that are no
    // round numbers, and both orders of each pair: the mean is taken relative to the louder level,
    // so nothing overflows, and the deepest quieter channel adds nothing.
    std::vector<float> a, b;

    for (auto louder = -140.0f; louder < 320.0f; louder += 0.73f)
        for (auto below = 0.0f; below < 200.0f; below += 0.31f)
        {
            a.insert (a.end(), { louder, louder - below });
            b.insert (b.end(), { louder - below, louder });
        }

    std::vector<float> means (a.size());
    DecibelVectors::powerMeans (a.data(), b.data(), means.data(), (int) a.size(), floorDb);

    auto worstDb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worstDb = std::max (worstDb, std::abs (means[i] - powerMeanInDouble (a[i], b[i])));

    // Within a few float steps at 320 dB (2e-5 dB each).
    EXPECT_LT (worstDb, 1.0e-4) << "over " << a.size() << " pairs";
}

TEST (DecibelVectors, PowerMeansReadNoMeasurementAsTheFloorAndMayWriteOverAnInput)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float a, b, expected;
    };

    const Case cases[]{
        { nan, -20.0f, floorDb },
        { -20.0f, nan, floorDb },
        { -infinity, -infinity, floorDb },
        { -infinity, -20.0f, -20.0f - 3.0103f },
        { -100.0f, -101.0f, floorDb }, // -100.46 dB, below the floor
        { 0.0f, 0.0f, 0.0f },
        { infinity, 0.0f, infinity },
    };

    std::vector<float> a, b;
    for (const auto& c : cases)
    {
        a.push_back (c.a);
        b.push_back (c.b);
    }

    DecibelVectors::powerMeans (a.data(), b.data(), a.data(), (int) a.size(), floorDb);

    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::isinf (cases[i].expected))
            EXPECT_EQ (a[i], cases[i].expected) << cases[i].a << " and " << cases[i].b;
        else
            EXPECT_NEAR (a[i], cases[i].expected, 1.0e-4f) << cases[i].a << " and " << cases[i].b;
    }
}
