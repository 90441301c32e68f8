#pragma once

#include "document/AnnotationModel.h"

#include <cstdint>
#include <unordered_map>

// The document's measurements by id in constant time, for a view that looks up every one of them
// on each paint: the same answer as AnnotationModel::findMeasurement (the first in list order
// with that id; null for an unknown id and for the null id), without its walk along the list. The
// owner rebuilds it, in one pass, whenever the document notifies.
//
// It keeps list positions, never item pointers, and checks the item at the position before
// answering: when the list has changed since the last rebuild and the item is no longer there, the
// model's own search answers. A table behind the document thus costs a walk but never hands out
// an item that has gone.
//
// Message thread only, like the document.
class MeasurementLookup
{
public:
    explicit MeasurementLookup (const AnnotationModel& modelToSearch);

    void rebuild();
    FrequencyMeasurement* find (const juce::Uuid& id) const;

    // How many list items the finds have looked at so far: one a find while the table is current,
    // the whole list for each find that fell back on the model's search.
    std::int64_t getItemsExamined() const noexcept { return itemsExamined; }

private:
    const AnnotationModel& model;
    std::unordered_map<juce::Uuid, int> firstIndexOf;
    mutable std::int64_t itemsExamined = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeasurementLookup)
};
