#include "SidePanelTestSupport.h"
#include "support/Pictures.h"
#include "support/ThemedPictures.h"
#include "widgets/WidgetTestSupport.h"

#include "editor/LayersPanel.h"
#include "editor/SnapshotsPanel.h"
#include "widgets/Icons.h"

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

// How far a pixel is from a colour: the largest channel difference.
int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// The largest distance between two pictures' pixels in an area, and how many pixels differ there.
int largestDifferenceIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    auto largest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            largest = std::max (largest, distance (a.getPixelAt (x, y), b.getPixelAt (x, y)));

    return largest;
}

int nearestIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    auto best = 255;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::min (best, distance (image.getPixelAt (x, y), colour));

    return best;
}

// A row's text shows in its colour at the alpha its state gives it (0.9, 0.4 when ticked, less
// again when hidden): the text column holds that blend over the row's background, and a faded
// row nothing as strong as a shown one.
void expectText (const juce::Image& image, juce::Rectangle<int> column, juce::Colour colour, float alpha, const juce::String& what)
{
    constexpr int tolerance = 24;
    const auto background = image.getPixelAt (6, column.getY() + 8);
    const auto blend = [&] (float a) { return background.interpolatedWith (colour.withAlpha (1.0f), a); };

    EXPECT_LE (nearestIn (image, column, blend (alpha)), tolerance) << what;

    if (alpha < 0.85f)
    {
        EXPECT_GT (nearestIn (image, column, blend (0.9f)), tolerance) << what << " is faded";
    }
}

float textAlpha (bool ticked, bool visible)
{
    return (ticked ? 0.4f : 0.9f) * (visible ? 1.0f : 0.45f);
}

// The title and the rule under the header.
void expectHeader (const juce::Image& image, int width)
{
    EXPECT_LE (nearestIn (image, { 8, 10, 60, 24 }, Theme::textBody()), 40) << "the title";
    EXPECT_NE (image.getPixelAt (width / 2, 44), image.getPixelAt (width / 2, 42)) << "the rule";
}

// Every row of the list that the picture shows, text in its colour and faded as its state says.
// The list starts at y 44 of the panel, scrolled by the viewport's position.
template <typename Panel, typename Check>
void expectRows (const juce::Image& image, Panel& panel, Check&& checkRow)
{
    const auto top = 44 - panel.getViewport().getViewPositionY();
    const auto& rows = panel.getContent().getRows();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        const auto y = top + row.y + 2;

        if (y >= 44 && y + 16 <= image.getHeight())
            checkRow (row, i, y);
    }
}

void writeAndCheckLayers (LayersPanel& panel, const juce::String& name)
{
    const auto image = WidgetTestSupport::render (panel, Theme::background());
    writePng (image, name + "-" + WidgetTestSupport::themeName());
    expectHeader (image, panel.getWidth());

    const auto width = panel.getContent().getWidth();
    expectRows (image, panel, [&] (const LayersPanel::Content::Row& row, int index, int y) {
        if (row.isHeader)
            return;

        const auto* m = row.measurement;
        const auto* s = row.stroke;
        const auto colour = m != nullptr ? m->colour : s->colour;
        const auto visible = m != nullptr ? m->visible : s->visible;
        const auto ticked = s != nullptr && s->completed;
        const juce::Rectangle<int> column (28, y + (row.height - 4 - 16 * row.lines.size()) / 2, width - 70, 16);
        expectText (image, column, colour, textAlpha (ticked, visible), name + " row " + juce::String (index));
    });
}

void writeAndCheckSnapshots (SnapshotsPanel& panel, const juce::String& name)
{
    const auto image = WidgetTestSupport::render (panel, Theme::background());
    writePng (image, name + "-" + WidgetTestSupport::themeName());
    expectHeader (image, panel.getWidth());

    const auto width = panel.getContent().getWidth();
    expectRows (image, panel, [&] (const SnapshotsPanel::Content::Row& row, int index, int y) {
        const auto header = row.kind == SnapshotsPanel::Content::snapshotHeader;
        auto visible = row.snapshot->visible;

        if (row.kind == SnapshotsPanel::Content::rtaRow)
            visible = visible && row.snapshot->rtaLayerVisible;
        else if (row.kind == SnapshotsPanel::Content::meterRow)
            visible = visible && row.snapshot->measurements[(size_t) row.index].visible;

        const auto x = header ? 8 : 22;
        const auto block = 16 * row.lines.size() + (header ? 14 : 0);
        const juce::Rectangle<int> column (x, y - 2 + std::max (0, (row.height - block) / 2), width - x - 60, 16);
        expectText (image, column, Theme::text(), textAlpha (false, visible), name + " row " + juce::String (index));
    });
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
    writeAndCheckLayers (panel, "layers-panel");

    // A short panel scrolls: the list is laid out beside the bar and shown part way down.
    panel.setSize (250, 300);
    list.mouseExit (mouseEvent (list, { 300.0f, 0.0f }));
    panel.getViewport().setViewPosition (0, 160);
    writeAndCheckLayers (panel, "layers-panel-scrolled");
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
    writeAndCheckSnapshots (panel, "snapshots-panel");

    panel.setSize (250, 300);
    list.mouseMove (mouseEvent (list, { 240.0f, (float) list.getRows().getReference (0).y + 10.0f }));
    panel.getViewport().setViewPosition (0, 120);
    writeAndCheckSnapshots (panel, "snapshots-panel-scrolled");
}

QUELVISTO_IN_BOTH_THEMES (SidePanelPictures);

// A theme switch while a panel is open repaints it exactly as a panel built in the new theme:
// the header's and the rows' drawables and the scroll bar follow.
TEST (SidePanelPictures, ALiveThemeSwitchPaintsAsAPanelBuiltInTheNewTheme)
{
    ScopedThemeArrangement arrangement;

    const auto check = [] (auto makeAndFill) {
        for (const auto& [from, to] : { std::pair{ Theme::ThemeMode::dark, Theme::ThemeMode::light }, std::pair{ Theme::ThemeMode::light, Theme::ThemeMode::dark } })
        {
            Theme::setThemeMode (from);
            AnnotationModel model;
            auto panel = makeAndFill (model);
            WidgetTestSupport::render (*panel); // the drawables are built in the first theme
            ASSERT_TRUE (panel->getViewport().getVerticalScrollBar().isVisible());

            Theme::setThemeMode (to);
            const auto switched = WidgetTestSupport::render (*panel, Theme::background());
            EXPECT_EQ (panel->getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), Theme::textWash());

            AnnotationModel freshModel;
            auto fresh = makeAndFill (freshModel);
            const auto expected = WidgetTestSupport::render (*fresh, Theme::background());
            EXPECT_EQ (Pictures::differingPixels (switched, expected, switched.getBounds()), 0) << WidgetTestSupport::themeName();
        }
    };

    check ([] (AnnotationModel& model) {
        auto panel = std::make_unique<LayersPanel> (model);
        panel->setSize (250, 300);
        fillLayers (model);
        return panel;
    });

    check ([] (AnnotationModel& model) {
        auto panel = std::make_unique<SnapshotsPanel> (model);
        panel->setSize (250, 300);
        fillSnapshots (model);
        return panel;
    });
}

// With its items hidden in the document, a panel's header shows the crossed eye where the open
// one stood, at the header buttons' opacity of 0.8.
TEST (SidePanelPictures, HeaderShowsTheCrossedEyeWhileItsItemsAreHidden)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    AnnotationModel model;
    LayersPanel layers (model);
    SnapshotsPanel snapshots (model);

    for (auto* panel : std::initializer_list<SidePanel*>{ &layers, &snapshots })
    {
        panel->setSize (250, 300);
        model.layersVisible = model.snapshotsVisible = true;
        const auto open = WidgetTestSupport::render (*panel, Theme::background());
        model.layersVisible = model.snapshotsVisible = false;
        const auto crossed = WidgetTestSupport::render (*panel, Theme::background());

        // The crossed eye drawn over the header's own background, row by row.
        const juce::Rectangle<int> eye (250 - 24, 16, 12, 12);
        auto expected = open.createCopy();
        {
            juce::Graphics g (expected);

            for (int y = eye.getY(); y < eye.getBottom(); ++y)
            {
                g.setColour (open.getPixelAt (eye.getX() - 3, y));
                g.fillRect (eye.getX(), y, eye.getWidth(), 1);
            }

            Icons::drawFitted (g, *Icons::eyeSlashIcon (Theme::textBody()), eye.toFloat(), 0.8f);
        }

        EXPECT_GT (Pictures::differingPixels (open, crossed, eye), 10);
        EXPECT_LE (largestDifferenceIn (expected, crossed, eye), 4);
    }
}
