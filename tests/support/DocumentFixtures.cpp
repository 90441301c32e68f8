/*
 * Fixture data for document tests. fillEveryRecordKind fills a model with one record of each kind
 * carrying non-default values, often beside a second record left at its defaults. It uses fixedId
 * and descendingPoints, so every run builds the same model and saved text can be compared exactly.
 */
#include "support/DocumentFixtures.h"

#include <cmath>

namespace DocumentFixtures
{
juce::Uuid fixedId (int n)
{
    // The number's hex digits, zero-padded to 32, form the id, so fixedId (10) gives 31 zeros
    // followed by "a", and the ids 1 to 11 used here stay distinct from run to run.
    return juce::Uuid (juce::String::toHexString (n).paddedLeft ('0', 32));
}

std::vector<juce::Point<float>> descendingPoints (int count, float startHz)
{
    std::vector<juce::Point<float>> points;

    // Each step divides x by 1.5 and lowers y by 3.5: descendingPoints (3, 8000) gives (8000,
    // -20), (5333.3, -23.5) and (3555.6, -27).
    for (int i = 0; i < count; ++i)
        points.push_back ({ startHz / std::pow (1.5f, (float) i), -20.0f - 3.5f * (float) i });

    return points;
}

void fillEveryRecordKind (AnnotationModel& model)
{
    model.snapshotsVisible = false;
    model.layersVisible = false;

    auto* m = model.measurements.add (std::make_unique<FrequencyMeasurement>());
    m->id = fixedId (1);
    m->freq = 440.1f;
    // The note holds &, double quotes and angle brackets, characters that XML text must escape.
    m->note = "kick & \"snare\" <3>";
    m->colour = AnnotationModel::paletteColour (3);
    m->timeline = 3.25;
    m->visible = false;
    m->labelVisible = false;
    // A second measurement with only an id, so default values also appear in the document.
    model.measurements.add (std::make_unique<FrequencyMeasurement>())->id = fixedId (2);

    auto* volume = model.bands.add (std::make_unique<AnnotationBand>());
    volume->id = fixedId (3);
    volume->isVolume = true;
    volume->value1 = -12.0f;
    volume->value2 = -3.5f;
    volume->note = "loud";
    volume->colour = AnnotationModel::paletteColour (5);
    volume->timeline = 1.0;
    model.bands.add (std::make_unique<AnnotationBand>())->id = fixedId (4);

    auto* modification = model.modifications.add (std::make_unique<BandModification>());
    modification->id = fixedId (5);
    // Each modification points at one of the two bands by id: this one at the volume band, the
    // plain one below at the default band.
    modification->bandId = fixedId (3);
    modification->delta = 2.5f;
    modification->nearIsValue1 = false;
    modification->nearText = "near";
    modification->farText = "far";
    auto* plain = model.modifications.add (std::make_unique<BandModification>());
    plain->id = fixedId (6);
    plain->bandId = fixedId (4);

    auto* asDrawn = model.strokes.add (std::make_unique<FreehandStroke>());
    asDrawn->id = fixedId (7);
    asDrawn->note = "as drawn";
    asDrawn->colour = AnnotationModel::paletteColour (6);
    asDrawn->timeline = 7.0;
    asDrawn->completed = true;
    asDrawn->visible = false;
    asDrawn->labelVisible = false;
    asDrawn->drawingMode = 3;
    // Three source points with one cap each; the thinned stroke below pairs its 14 points with
    // caps -4 down to -17 in the same way.
    asDrawn->sourcePoints = descendingPoints (3, 8000.0f);
    asDrawn->sourceCaps = { -1.0f, -2.0f, -3.0f };
    asDrawn->rebuildCurve (0);

    auto* thinned = model.strokes.add (std::make_unique<FreehandStroke>());
    thinned->id = fixedId (8);
    thinned->pointScale = 2;
    thinned->sourcePoints = descendingPoints (14, 12000.0f);
    for (size_t i = 0; i < thinned->sourcePoints.size(); ++i)
        thinned->sourceCaps.push_back (-4.0f - (float) i);
    thinned->rebuildCurve (0);

    auto* bandFollowing = model.strokes.add (std::make_unique<FreehandStroke>());
    bandFollowing->id = fixedId (9);
    bandFollowing->pointScale = 9;
    bandFollowing->sourcePoints = descendingPoints (6, 5000.0f);
    bandFollowing->sourceCaps = { -9.0f, -8.0f, -7.0f, -6.0f, -5.0f, -4.0f };
    bandFollowing->rebuildCurve (31);

    auto* full = model.snapshots.add (std::make_unique<AnnotationSnapshot>());
    full->id = fixedId (10);
    full->fftMagnitudes = { -100.0f, -42.25f, -3.0e-5f, 1.5f };
    full->bandMagnitudes = { -30.0f, -20.0f, -10.0f };
    full->bandDrMin = { -40.0f, -35.0f, -12.5f };
    // bandCount matches the three entries in each of bandMagnitudes and bandDrMin.
    full->bandCount = 3;
    full->sampleRate = 48000.0;
    full->fftSize = 16384;
    full->note = "Snapshot 4";
    full->source = 0;
    full->timeline = 2.0;
    full->visible = false;
    full->fftLayerVisible = false;
    full->rtaLayerVisible = false;
    full->opacity = 3;
    full->colour = AnnotationModel::paletteColour (7);

    SnapshotMeasurement meter;
    meter.freq = 63.0f;
    meter.level = -18.0f;
    meter.drMin = -24.0f;
    meter.drMax = -9.0f;
    meter.note = "sub";
    meter.colour = AnnotationModel::paletteColour (4);
    meter.visible = false;
    full->measurements.push_back (meter);
    full->measurements.emplace_back();

    FreehandStroke frozen;
    frozen.note = "frozen";
    frozen.colour = AnnotationModel::paletteColour (2);
    frozen.timeline = 9.5;
    frozen.visible = false;
    frozen.drawingMode = 2;
    frozen.completed = true;
    frozen.points = descendingPoints (3, 2000.0f);
    frozen.caps = { -7.0f, -8.0f, -9.0f };
    frozen.sourcePoints = frozen.points;
    frozen.sourceCaps = frozen.caps;
    // The frozen arrays hold one value per point, three here; the unfrozen stroke below leaves
    // them empty.
    frozen.frozenDrUpper = { -1.0f, -2.0f, -3.0f };
    frozen.frozenDrLower = { -11.0f, -12.0f, -13.0f };
    frozen.frozenLevelEdge = { -5.0f, -6.0f, -7.0f };
    full->strokes.push_back (frozen);

    FreehandStroke unfrozen;
    unfrozen.completed = true;
    unfrozen.points = descendingPoints (2, 300.0f);
    unfrozen.caps = { -20.0f, -23.5f };
    unfrozen.sourcePoints = unfrozen.points;
    unfrozen.sourceCaps = unfrozen.caps;
    full->strokes.push_back (unfrozen);

    auto* traceOnly = model.snapshots.add (std::make_unique<AnnotationSnapshot>());
    traceOnly->id = fixedId (11);
    // A snapshot holding only an FFT trace of two values, with no band data, measurements or
    // strokes.
    traceOnly->fftMagnitudes = { -60.0f, -61.0f };
}
} // namespace DocumentFixtures
