#include "display/MeasurementLookup.h"

#include <gtest/gtest.h>

namespace
{
FrequencyMeasurement* add (AnnotationModel& model, const juce::Uuid& id, float freqHz)
{
    auto* measurement = model.measurements.add (new FrequencyMeasurement());
    measurement->id = id;
    measurement->freq = freqHz;
    return measurement;
}
} // namespace

TEST (MeasurementLookup, AnswersAsTheModelDoesWithOneItemLookedAtAFind)
{
    AnnotationModel model;
    const juce::Uuid shared, single, absent;
    add (model, shared, 100.0f);
    add (model, single, 200.0f);
    add (model, shared, 300.0f); // a stored state can repeat an id: the first in list order answers
    add (model, juce::Uuid::null(), 400.0f);

    MeasurementLookup lookup (model);
    lookup.rebuild();

    for (const auto& id : { shared, single, absent, juce::Uuid::null() })
        EXPECT_EQ (lookup.find (id), model.findMeasurement (id)) << id.toDashedString();

    EXPECT_EQ (lookup.find (shared)->freq, 100.0f);

    // Over many measurements every find looks at its one item: no walk along the list.
    for (int i = 0; i < 1000; ++i)
        add (model, juce::Uuid(), (float) i);

    lookup.rebuild();
    const auto before = lookup.getItemsExamined();

    for (const auto* measurement : model.measurements)
    {
        if (measurement->id.isNull())
            continue;

        ASSERT_EQ (lookup.find (measurement->id), model.findMeasurement (measurement->id));
    }

    EXPECT_EQ (lookup.getItemsExamined() - before, model.measurements.size() - 1); // all but the null id
}

TEST (MeasurementLookup, ATableBehindTheListNeverAnswersWithAnItemThatHasGone)
{
    AnnotationModel model;
    const juce::Uuid first, second, third, later;
    add (model, first, 100.0f);
    add (model, second, 200.0f);
    add (model, third, 300.0f);

    MeasurementLookup lookup (model);
    lookup.rebuild();

    // Changed without a rebuild: the first deleted (the others move up one place), one appended.
    model.measurements.remove (0);
    add (model, later, 400.0f);

    EXPECT_EQ (lookup.find (first), nullptr);
    EXPECT_EQ (lookup.find (second), model.measurements[0]);
    EXPECT_EQ (lookup.find (third), model.measurements[1]);
    EXPECT_EQ (lookup.find (later), model.measurements[2]);

    // Shrunk below a position the table holds.
    model.measurements.clear();
    EXPECT_EQ (lookup.find (third), nullptr);
}
