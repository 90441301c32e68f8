#include "document/DocumentXml.h"
#include "document/FrozenCurve.h"

#include <gtest/gtest.h>

// The still layers know a curve by its identity and the undo states and saves share its text:
// copies are one curve, equal values taken apart are two, and the text is made once.
TEST (FrozenCurve, CopiesAreOneCurveWithOneStoredText)
{
    const std::vector<float> levels{ -1.0f, -2.5f, -40.0f };
    const FrozenCurve curve (levels);
    const auto copy = curve;
    const FrozenCurve equalValues (levels);

    EXPECT_TRUE (copy.isSameAs (curve));
    EXPECT_FALSE (equalValues.isSameAs (curve));
    EXPECT_EQ (equalValues.values(), curve.values());
    EXPECT_TRUE (FrozenCurve().isSameAs (FrozenCurve (std::vector<float>{}))) << "every empty curve is the one empty curve";

    EXPECT_EQ (curve.storedText(), DocumentXml::floatArrayToBase64 (levels));
    EXPECT_EQ (copy.storedText().getCharPointer().getAddress(), curve.storedText().getCharPointer().getAddress());

    // A text read with the values is the one written again, never encoded anew.
    const auto text = DocumentXml::floatArrayToBase64 (levels);
    EXPECT_EQ (FrozenCurve (levels, text).storedText().getCharPointer().getAddress(), text.getCharPointer().getAddress());
}
