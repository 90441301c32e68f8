#include "document/AnnotationModel.h"
#include "document/UuidSet.h"
#include "support/LargeDocuments.h"

#include <gtest/gtest.h>

// Stored documents are outside input, and may be far larger than any editor makes: each must
// read in time and memory in proportion to its size, whatever ids it chose and however many
// points its strokes hold.
namespace
{
// Only a hang takes this long; a document of these sizes reads in well under a second.
constexpr double hangDeadlineMs = 20000.0;
} // namespace

// JUCE's Uuid hash is a polynomial of the id's bytes that a document can collide at will; a hash
// set of such ids took minutes for these, and every undo and redo reads the document again.
TEST (LargeDocument, BandsWhoseIdsShareOneHashAllMatchTheirModifications)
{
    constexpr int bandCount = 50000;
    const auto ids = LargeDocuments::idsSharingOneHash (2 * bandCount);
    UuidSet distinct;

    for (const auto& id : ids)
    {
        ASSERT_EQ (id.hash(), ids.front().hash());
        ASSERT_TRUE (distinct.insert (id));
    }

    // The second half are ids of no band, which their modifications name.
    const std::vector<juce::Uuid> bandIds (ids.begin(), ids.begin() + bandCount);
    const std::vector<juce::Uuid> missingIds (ids.begin() + bandCount, ids.end());
    const auto document = LargeDocuments::bandsAndModifications (bandIds, missingIds);
    AnnotationModel model;

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    model.readFromXml (*document);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, hangDeadlineMs);

    ASSERT_EQ (model.bands.size(), bandCount);
    ASSERT_EQ (model.modifications.size(), bandCount);

    for (int i = 0; i < bandCount; ++i)
    {
        ASSERT_EQ (model.bands[i]->id, bandIds[(size_t) i]);
        ASSERT_EQ (model.modifications[i]->bandId, bandIds[(size_t) i]);
        ASSERT_EQ (model.modifications[i]->delta, (float) i);
    }
}

TEST (UuidSet, TellsNewIdsFromRepeatedOnes)
{
    UuidSet ids;
    const juce::Uuid a, b;

    EXPECT_FALSE (ids.contains (a));
    EXPECT_TRUE (ids.insert (a));
    EXPECT_FALSE (ids.insert (a));
    EXPECT_TRUE (ids.contains (a));
    EXPECT_FALSE (ids.contains (b));
    EXPECT_TRUE (ids.insert (juce::Uuid::null()));
    EXPECT_TRUE (ids.contains (juce::Uuid::null()));
    EXPECT_EQ (ids.size(), 2u);
}
