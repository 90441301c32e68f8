#pragma once

#include "document/AnnotationModel.h"

#include <vector>

// Annotation documents shared by the document, state and fuzzing tests.
namespace DocumentFixtures
{
// A stable identity for the n-th item of a fixture.
juce::Uuid fixedId (int n);

std::vector<juce::Point<float>> descendingPoints (int count, float startHz);

// One document that sets every field the form carries to something other than its default,
// beside items that keep every default; strokes hold the curves their rows give them.
void fillEveryRecordKind (AnnotationModel& model);
} // namespace DocumentFixtures
