#include "document/StoredNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (StoredNumber, BoundsOnlyExponentsTooLongToRead)
{
    struct Case
    {
        const char* text;
        const char* bounded;
    };

    // In these cases an exponent is bounded only when more than nine digits follow its leading
    // zeros. It then becomes 999999999, with its sign kept.
    const Case cases[] = {
        { "1.5", "1.5" },
        { "1e308", "1e308" },
        { "1e0000000000005", "1e0000000000005" }, // leading zeros carry no value
        { "1e123456789", "1e123456789" },
        { "2.5e1234567890", "2.5e999999999" },
        { "  -3.E-99999999999xyz", "  -3.E-999999999xyz" },
        { "+.5e+12345678901", "+.5e+999999999" },
        { "abc", "abc" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredNumber::withBoundedExponent (c.text), juce::String (c.bounded)) << c.text;
}

TEST (StoredNumber, ReadsWhatTheTextStandsFor)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    EXPECT_DOUBLE_EQ (StoredNumber::toDouble ("19.5"), 19.5);
    EXPECT_DOUBLE_EQ (StoredNumber::toDouble ("2.5e0000000000001"), 25.0);
    EXPECT_EQ (StoredNumber::toDouble ("1e99999999999"), inf);
    EXPECT_EQ (StoredNumber::toDouble ("-1e99999999999"), -inf);
    EXPECT_EQ (StoredNumber::toDouble ("1e-99999999999"), 0.0);

    juce::XmlElement e ("E");
    e.setAttribute ("big", "1e300");
    e.setAttribute ("small", "-1e300");
    e.setAttribute ("plain", "0.25");

    // 1e300 fits a double but not a float, so readFloat gives float infinity with the text's sign,
    // not the default.
    EXPECT_EQ (StoredNumber::readFloat (e, "big", 1.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ (StoredNumber::readFloat (e, "small", 1.0f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (StoredNumber::readFloat (e, "plain", 1.0f), 0.25f);
    EXPECT_EQ (StoredNumber::readFloat (e, "missing", 7.0f), 7.0f);
    EXPECT_EQ (StoredNumber::readDouble (e, "missing", -1.0), -1.0);
}
