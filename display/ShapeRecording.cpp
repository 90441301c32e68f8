/*
 * Remembers what the last solid fill was made of and, when asked, the runs it blended: start
 * records the path, optional stroke, transform and clip of a new fill and empties the runs, isOf
 * compares a candidate fill with that record, and forget leaves nothing valid or held.
 */
#include "display/ShapeRecording.h"

#include <algorithm>

bool ShapeRecording::isOf (const juce::Path& otherPath, const juce::PathStrokeType* otherStroke, const juce::AffineTransform& otherTransform, const juce::RectangleList<int>& otherClip) const
{
    // A null stroke matches only a recorded fill without one; a given stroke matches only an equal
    // recorded stroke.
    const auto sameStroke = otherStroke == nullptr ? ! stroke.has_value() : stroke.has_value() && *stroke == *otherStroke;

    // The clip is compared rectangle by rectangle in order, so the same area listed differently
    // counts as another clip.
    return valid && sameStroke && transform == otherTransform && path == otherPath
           && std::equal (clip.begin(), clip.end(), otherClip.begin(), otherClip.end());
}

void ShapeRecording::start (const juce::Path& newPath, const juce::PathStrokeType* newStroke, const juce::AffineTransform& newTransform, const juce::RectangleList<int>& newClip, bool keepRuns)
{
    valid = true;
    runsHeld = keepRuns;
    path = newPath;
    stroke.reset();

    if (newStroke != nullptr)
        stroke.emplace (*newStroke);

    transform = newTransform;
    clip.assign (newClip.begin(), newClip.end());
    runs.clear(); // keeps its storage for the next recording
}

void ShapeRecording::forget()
{
    valid = false;
    runsHeld = false;
    runs.clear();
}
