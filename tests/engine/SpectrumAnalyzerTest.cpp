#include "engine/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

TEST (SpectrumAnalyzer, StartsEmpty)
{
    SpectrumAnalyzer analyzer;
    EXPECT_EQ (analyzer.getFrameCount(), 0);
    EXPECT_EQ (analyzer.takeLatestFrame().levels.size(), 16385u);
}
