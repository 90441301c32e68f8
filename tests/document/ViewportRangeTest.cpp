#include "document/ViewportRange.h"

#include <gtest/gtest.h>

TEST (ViewportRange, Placeholder)
{
    ViewportRange range;
    range.setFreqRange (10.0f, 30000.0f);
    EXPECT_FLOAT_EQ (range.minFreq, 17.0f);
}
