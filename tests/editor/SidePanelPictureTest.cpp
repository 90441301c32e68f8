#include "SidePanelTestSupport.h"
#include "support/ThemedPictures.h"
#include "widgets/WidgetTestSupport.h"

#include "editor/LayersPanel.h"
#include "editor/SnapshotsPanel.h"

#include <gtest/gtest.h>

// Both side panels as they are drawn, in both themes, written under build/test-output/editor:
// several items of every kind, long notes, hidden and ticked items, hover, and a scrolled list.

using namespace SidePanelTestSupport;

namespace
{
const juce::String longNote = "Harsh resonance on the overheads, check the cymbal mics before touching the bus";

void fillLayers (AnnotationModel& model)
{
    addMeasurement (model, 440.0f, {}, AnnotationModel::paletteColour (0));
    addMeasurement (model, 62.0f, "Kick fundamental", AnnotationModel::paletteColour (1));
    addMeasurement (model, 3150.0f, longNote, AnnotationModel::paletteColour (2)).visible = false;
    addMeasurement (model, 8000.0f, "Sibilance:Supercalifragilisticexpialidocious-band", AnnotationModel::paletteColour (3));
    addStroke (model, { { 120.0f, -20.0f }, { 2400.0f, -35.0f } }, {}, AnnotationModel::paletteColour (4));
    addStroke (model, { { 900.0f, -20.0f } }, "Vocal presence", AnnotationModel::paletteColour (5)).completed = true;
    addStroke (model, {}, "Low shelf\n\nafter the EQ", AnnotationModel::paletteColour (6));
    addStroke (model, { { 50.0f, -10.0f }, { 90.0f, -12.0f } }, {}, AnnotationModel::paletteColour (7)).visible = false;
    model.notifyListeners();
}

void fillSnapshots (AnnotationModel& model)
{
    addSnapshot (model, 4, 31, 2, { meter (62.0f, -11.6f, -20.0f, -14.0f, "Kick"), meter (3150.0f, -24.2f, -40.0f, -27.0f) }, "Chorus, full mix");
    auto& left = addSnapshot (model, 0, 0, 1, {}, longNote);
    left.visible = false;
    auto& mid = addSnapshot (model, 2, 62, 0, { meter (440.0f, -6.4f, -12.0f, -7.5f) });
    mid.rtaLayerVisible = false;
    mid.measurements[0].visible = false;
    model.notifyListeners();
}

template <typename Panel>
void picture (Panel& panel, const juce::String& name)
{
    const auto image = WidgetTestSupport::render (panel, Theme::background());
    writePng (image, name + "-" + WidgetTestSupport::themeName());

    // Something was drawn over the background below the header.
    auto drawn = false;

    for (int y = 50; y < image.getHeight() && ! drawn; y += 3)
        for (int x = 0; x < image.getWidth() && ! drawn; ++x)
            drawn = image.getPixelAt (x, y) != image.getPixelAt (0, image.getHeight() - 1);

    EXPECT_TRUE (drawn) << name;
}
} // namespace

class SidePanelPictures : public ThemedPictureTest
{
};

TEST_P (SidePanelPictures, LayersPanel)
{
    AnnotationModel model;
    LayersPanel panel (model);
    panel.setSize (250, 568);
    panel.setLevelAtFrequency ([] (float hz, float& level) { level = -12.34f - hz / 1000.0f; return hz < 5000.0f; });
    fillLayers (model);

    // Hover over the first stroke's delete button.
    auto& list = panel.getContent();
    const auto& strokeRow = list.getRows().getReference (6);
    list.mouseMove (mouseEvent (list, { 240.0f, (float) strokeRow.y + 10.0f }));
    picture (panel, "layers-panel");

    // A short panel scrolls: the list is laid out beside the bar and shown part way down.
    panel.setSize (250, 300);
    list.mouseExit (mouseEvent (list, { 300.0f, 0.0f }));
    panel.getViewport().setViewPosition (0, 160);
    picture (panel, "layers-panel-scrolled");
}

TEST_P (SidePanelPictures, SnapshotsPanel)
{
    AnnotationModel model;
    SnapshotsPanel panel (model);
    panel.setSize (250, 568);
    fillSnapshots (model);

    // Hover over a drawing of the first group: the group lights, its header's buttons brighten.
    auto& list = panel.getContent();
    list.mouseMove (mouseEvent (list, { 100.0f, (float) list.getRows().getReference (3).y + 10.0f }));
    picture (panel, "snapshots-panel");

    panel.setSize (250, 300);
    list.mouseMove (mouseEvent (list, { 240.0f, (float) list.getRows().getReference (0).y + 10.0f }));
    panel.getViewport().setViewPosition (0, 120);
    picture (panel, "snapshots-panel-scrolled");
}

QUELVISTO_IN_BOTH_THEMES (SidePanelPictures);
