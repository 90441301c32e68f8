#include "display/MeasurementLookup.h"

MeasurementLookup::MeasurementLookup (const AnnotationModel& modelToSearch)
    : model (modelToSearch)
{
}

void MeasurementLookup::rebuild()
{
    const auto& measurements = model.measurements;
    firstIndexOf.clear();
    firstIndexOf.reserve ((size_t) measurements.size());

    // emplace keeps the first position of an id that stored items share.
    for (int i = 0; i < measurements.size(); ++i)
        if (const auto& id = measurements.getUnchecked (i)->id; ! id.isNull())
            firstIndexOf.emplace (id, i);
}

FrequencyMeasurement* MeasurementLookup::find (const juce::Uuid& id) const
{
    if (id.isNull())
        return nullptr;

    const auto entry = firstIndexOf.find (id);
    const auto index = entry != firstIndexOf.end() ? entry->second : -1;
    ++itemsExamined;

    // operator[] answers null for a position past the end of a list that has shrunk.
    if (auto* candidate = model.measurements[index]; candidate != nullptr && candidate->id == id)
        return candidate;

    // An id the table does not know may still be in a list that has grown since.
    itemsExamined += model.measurements.size();
    return model.findMeasurement (id);
}
