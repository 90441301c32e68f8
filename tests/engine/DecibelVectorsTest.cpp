#include "engine/DecibelVectors.h"
#include "support/RunnableClones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float floorDb = -100.0f;

double powerMeanInDouble (float aDb, float bDb)
{
    const auto mean = (std::pow (10.0, aDb / 10.0) + std::pow (10.0, bDb / 10.0)) * 0.5;
    return mean > 0.0 ? std::max ((double) floorDb, 10.0 * std::log10 (mean)) : floorDb;
}

// Every pair of levels from below the floor to far above full scale, in steps that are no round
// numbers, and both orders of each pair.
struct LevelPairs
{
    LevelPairs()
    {
        for (auto louder = -140.0f; louder < 320.0f; louder += 0.73f)
            for (auto below = 0.0f; below < 200.0f; below += 0.31f)
            {
                a.insert (a.end(), { louder, louder - below });
                b.insert (b.end(), { louder - below, louder });
            }
    }

    std::vector<float> a, b;
};

// Complex bins whose powers run from 0 through the smallest floats to beyond the largest used,
// with both parts set and either alone, and the bins that are no measurement.
std::vector<float> binsOverEveryPower()
{
    std::vector<float> bins;

    for (auto exponent = -46.0; exponent < 20.0; exponent += 0.0137)
    {
        const auto magnitude = (float) std::pow (10.0, exponent);
        bins.insert (bins.end(), { magnitude, 0.0f, 0.0f, -magnitude, 0.6f * magnitude, -0.8f * magnitude });
    }

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    bins.insert (bins.end(), { 0.0f, 0.0f, -0.0f, 0.0f, nan, 0.0f, 0.0f, nan, infinity, 0.0f, -infinity, 1.0f, 1.0e-45f, 1.0e-45f });
    return bins;
}

double levelInDouble (float re, float im, float referenceDb)
{
    const auto power = (double) re * re + (double) im * im;

    if (! (power < 1.0e38))
        return floorDb;

    return std::max ((double) floorDb, 10.0 * std::log10 (power + 1.0e-30) - referenceDb);
}
} // namespace

TEST (DecibelVectors, PowerMeansMatchTheFormulaInDoubleOverEveryLevelAChannelCanHave)
{
    // The mean is taken relative to the louder level, so nothing overflows, and the deepest
    // quieter channel adds nothing.
    const LevelPairs pairs;
    const auto& a = pairs.a;
    const auto& b = pairs.b;

    for (const auto& clone : runnableClones (DecibelVectors::clones()))
    {
        std::vector<float> means (a.size());
        clone.powerMeans (a.data(), b.data(), means.data(), (int) a.size(), floorDb);

        auto worstDb = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            worstDb = std::max (worstDb, std::abs (means[i] - powerMeanInDouble (a[i], b[i])));

        // Within a few float steps at 320 dB (2e-5 dB each).
        EXPECT_LT (worstDb, 1.0e-4) << clone.name << " over " << a.size() << " pairs";
    }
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

    for (const auto& clone : runnableClones (DecibelVectors::clones()))
    {
        std::vector<float> a, b;
        for (const auto& c : cases)
        {
            a.push_back (c.a);
            b.push_back (c.b);
        }

        clone.powerMeans (a.data(), b.data(), a.data(), (int) a.size(), floorDb);

        for (size_t i = 0; i < a.size(); ++i)
        {
            if (std::isinf (cases[i].expected))
                EXPECT_EQ (a[i], cases[i].expected) << clone.name << ": " << cases[i].a << " and " << cases[i].b;
            else
                EXPECT_NEAR (a[i], cases[i].expected, 1.0e-4f) << clone.name << ": " << cases[i].a << " and " << cases[i].b;
        }
    }
}

TEST (DecibelVectors, EveryCloneGivesThePlainClonesValuesBitForBit)
{
    // Odd counts, so that every clone's vector loop ends in a remainder, and the power means'
    // runs in a part run.
    const LevelPairs pairs;
    const auto bins = binsOverEveryPower();
    const auto binCount = (int) bins.size() / 2;
    const auto pairCount = (int) pairs.a.size() - 1;
    ASSERT_EQ (binCount % 2, 1);
    ASSERT_EQ (pairCount % 2, 1);

    const auto clones = runnableClones (DecibelVectors::clones());
    ASSERT_EQ (std::string (clones.front().name), "plain");

    std::vector<float> plainLevels ((size_t) binCount), plainMeans ((size_t) pairCount);
    clones.front().levelsOfBins (bins.data(), plainLevels.data(), binCount, 87.3f, floorDb);
    clones.front().powerMeans (pairs.a.data(), pairs.b.data(), plainMeans.data(), pairCount, floorDb);

    const auto differingValues = [] (const std::vector<float>& x, const std::vector<float>& y) {
        int count = 0;
        for (size_t i = 0; i < x.size(); ++i)
            count += std::memcmp (&x[i], &y[i], sizeof (float)) != 0 ? 1 : 0;
        return count;
    };

    for (const auto& clone : clones)
    {
        std::vector<float> levels ((size_t) binCount), means ((size_t) pairCount);
        clone.levelsOfBins (bins.data(), levels.data(), binCount, 87.3f, floorDb);
        clone.powerMeans (pairs.a.data(), pairs.b.data(), means.data(), pairCount, floorDb);
        EXPECT_EQ (differingValues (levels, plainLevels), 0) << clone.name << " of " << binCount << " levels";
        EXPECT_EQ (differingValues (means, plainMeans), 0) << clone.name << " of " << pairCount << " means";
    }

    // The entry points run the widest clone the processor has, the last one it can run.
    std::vector<float> levels ((size_t) binCount), means ((size_t) pairCount);
    DecibelVectors::levelsOfBins (bins.data(), levels.data(), binCount, 87.3f, floorDb);
    DecibelVectors::powerMeans (pairs.a.data(), pairs.b.data(), means.data(), pairCount, floorDb);
    std::vector<float> chosenLevels ((size_t) binCount), chosenMeans ((size_t) pairCount);
    clones.back().levelsOfBins (bins.data(), chosenLevels.data(), binCount, 87.3f, floorDb);
    clones.back().powerMeans (pairs.a.data(), pairs.b.data(), chosenMeans.data(), pairCount, floorDb);
    EXPECT_EQ (differingValues (levels, chosenLevels), 0) << "levels, against " << clones.back().name;
    EXPECT_EQ (differingValues (means, chosenMeans), 0) << "means, against " << clones.back().name;
}

TEST (DecibelVectors, LevelsOfBinsMatchTheFormulaInDoubleInEveryClone)
{
    const auto bins = binsOverEveryPower();
    const auto count = (int) bins.size() / 2;
    constexpr auto referenceDb = 87.3f;

    for (const auto& clone : runnableClones (DecibelVectors::clones()))
    {
        std::vector<float> levels ((size_t) count);
        clone.levelsOfBins (bins.data(), levels.data(), count, referenceDb, floorDb);

        auto worstDb = 0.0;
        for (int k = 0; k < count; ++k)
        {
            const auto re = bins[(size_t) (2 * k)];
            const auto im = bins[(size_t) (2 * k + 1)];

            // The float power of a pair near the largest power used may round to either side.
            if (const auto power = (double) re * re + (double) im * im; std::abs (std::log10 (power) - 38.0) < 0.01)
                continue;

            if (std::isnan (re) || std::isnan (im))
                EXPECT_EQ (levels[(size_t) k], floorDb) << clone.name << ": no measurement";
            else
                worstDb = std::max (worstDb, std::abs (levels[(size_t) k] - levelInDouble (re, im, referenceDb)));
        }

        // As the analyzer's frames are held to, within 60 dB of their loudest bin.
        EXPECT_LT (worstDb, 0.001) << clone.name << " over " << count << " bins";
    }
}
