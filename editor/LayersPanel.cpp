#include "editor/LayersPanel.h"

#include "widgets/Icons.h"

#include <algorithm>

namespace
{
constexpr int itemRowExtraPx = 14;
constexpr int itemRowMinimumPx = 44;
constexpr int timerHz = 10;

juce::Font sectionFont() { return juce::Font (juce::FontOptions (9.0f, juce::Font::bold)); }
} // namespace

//==============================================================================
LayersPanel::Content::Content (LayersPanel& ownerPanel)
    : owner (&ownerPanel)
{
    refreshDrawables();
    deleteHoverDrawable = Icons::deleteIcon (juce::Colour (SidePanelRows::deleteHoverArgb));
    setInterceptsMouseClicks (true, false);
}

void LayersPanel::Content::rebuildRows()
{
    // Setting the list's size below calls resized(), which would start over for nothing.
    if (rebuilding)
        return;

    const juce::ScopedValueSetter<bool> guard (rebuilding, true);
    const auto size = SidePanelRows::layOutInVisibleWidth (owner->viewport, [this] (int width) { return layOutRows (width); });
    setSize (size.x, std::max (1, size.y));
    hoverRow = isMouseOver() ? rowAt (getMouseXYRelative().toFloat().y) : -1;
}

int LayersPanel::Content::layOutRows (int width)
{
    rows.clearQuick();
    auto y = 0;
    auto& model = owner->model;

    if (! model.measurements.isEmpty())
    {
        addHeaderRow ("Measurement", y);

        for (auto* m : model.measurements)
            addItemRow (m->note.isNotEmpty() ? m->note : SidePanelRows::frequencyText (m->freq), width, m, nullptr, y);
    }

    if (! model.strokes.isEmpty())
    {
        addHeaderRow ("Drawing", y);

        for (auto* s : model.strokes)
            addItemRow (s->note.isNotEmpty() ? s->note : SidePanelRows::strokeRangeText (*s), width, nullptr, s, y);
    }

    return y;
}

void LayersPanel::Content::addHeaderRow (const juce::String& label, int& y)
{
    Row row;
    row.y = y;
    row.height = sectionHeaderHeightPx;
    row.isHeader = true;
    row.label = label;
    rows.add (row);
    y += row.height;
}

void LayersPanel::Content::addItemRow (const juce::String& text, int width, FrequencyMeasurement* measurement, FreehandStroke* stroke, int& y)
{
    Row row;
    row.y = y;
    row.lines = SidePanelRows::wrapNoteLines (text, width, false, -1);
    row.height = SidePanelRows::rowHeightFor (row.lines.size(), itemRowExtraPx, itemRowMinimumPx);
    row.measurement = measurement;
    row.stroke = stroke;
    rows.add (row);
    y += row.height;
}

int LayersPanel::Content::rowAt (float y) const
{
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        if ((float) row.y > y)
            return -1;

        if (! row.isHeader && y < (float) (row.y + row.height))
            return i;
    }

    return -1;
}

LayersPanel::Content::Zone LayersPanel::Content::zoneAt (float x, int width)
{
    if (x > (float) (width - 24))
        return deleteZone;

    if (x > (float) (width - 42))
        return eyeZone;

    return noZone;
}

juce::String LayersPanel::Content::maxReadout (float levelDb)
{
    return "max " + juce::String (levelDb, 2) + " dB";
}

void LayersPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);
    const auto zone = row >= 0 ? zoneAt (e.position.x, getWidth()) : noZone;

    SidePanelRows::setHover (*this, hoverRow, hoverZone, row, zone);
}

void LayersPanel::Content::mouseExit (const juce::MouseEvent&)
{
    SidePanelRows::setHover (*this, hoverRow, hoverZone, -1, noZone);
}

void LayersPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double click must not act again: on a delete zone it would remove
    // the row that has moved up under the mouse.
    if (e.getNumberOfClicks() > 1)
        return;

    const auto index = rowAt (e.position.y);

    if (index < 0)
        return;

    const auto row = rows[index];
    const auto zone = zoneAt (e.position.x, getWidth());

    if (row.measurement != nullptr)
        clickMeasurement (*row.measurement, zone);
    else if (row.stroke != nullptr)
        clickStroke (*row.stroke, zone, e.position.x);
}

void LayersPanel::Content::clickMeasurement (FrequencyMeasurement& measurement, Zone zone)
{
    auto& model = owner->model;
    const auto id = measurement.id;

    if (zone == eyeZone)
    {
        SidePanelRows::toggleWithUndo (model, measurement.visible);
    }
    else if (zone == deleteZone)
    {
        removeWithUndo ([&model, id] { model.removeMeasurement (id); });
    }
    else if (owner->onSelectMeasurement)
    {
        owner->onSelectMeasurement (id);
    }
}

void LayersPanel::Content::clickStroke (FreehandStroke& stroke, Zone zone, float x)
{
    auto& model = owner->model;
    const auto id = stroke.id;

    if (zone == eyeZone)
    {
        SidePanelRows::toggleWithUndo (model, stroke.visible);
    }
    else if (x < (float) checkboxZoneRightPx)
    {
        // An edit like any other: the listeners hear of it, so the undo button's availability
        // follows at once.
        SidePanelRows::toggleWithUndo (model, stroke.completed);

        if (owner->onStrokeCompletedToggled)
            owner->onStrokeCompletedToggled();

        repaint();
    }
    else if (zone == deleteZone)
    {
        removeWithUndo ([&model, id] { model.removeStroke (id); });
    }
    else if (owner->onSelectStroke)
    {
        owner->onSelectStroke (id);
    }
}

void LayersPanel::Content::removeWithUndo (const std::function<void()>& remove)
{
    owner->model.pushUndoState();
    remove(); // tells the listeners, which rebuild the rows

    if (owner->onClearSelection)
        owner->onClearSelection();
}

void LayersPanel::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowAt (e.position.y);

    if (index < 0 || zoneAt (e.position.x, getWidth()) != noZone)
        return;

    const auto& row = rows.getReference (index);

    if (row.measurement != nullptr)
    {
        if (owner->onOpenMeasurementNote)
            owner->onOpenMeasurementNote (juce::Uuid (row.measurement->id));
    }
    else if (row.stroke != nullptr && e.position.x >= (float) checkboxZoneRightPx)
    {
        if (owner->onOpenStrokeNote)
            owner->onOpenStrokeNote (juce::Uuid (row.stroke->id));
    }
}

void LayersPanel::Content::refreshDrawables()
{
    const auto colour = Theme::textBody();

    if (colour == iconColour && eyeDrawable != nullptr)
        return;

    iconColour = colour;
    eyeDrawable = Icons::eyeIcon (colour);
    eyeSlashDrawable = Icons::eyeSlashIcon (colour);
    deleteDrawable = Icons::deleteIcon (colour);
}

void LayersPanel::Content::paint (juce::Graphics& g)
{
    refreshDrawables();
    const auto clip = g.getClipBounds();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        if (row.y >= clip.getBottom() || row.y + row.height <= clip.getY())
            continue;

        if (row.isHeader)
        {
            g.setFont (sectionFont());
            g.setColour (Theme::textMuted());
            g.drawText (row.label.toUpperCase(), 10, row.y, getWidth() - 20, row.height, juce::Justification::centredLeft, false);
        }
        else
        {
            paintItemRow (g, row, i);
        }
    }
}

void LayersPanel::Content::paintItemRow (juce::Graphics& g, const Row& row, int index)
{
    SidePanelRows::SidePanelRow r;
    r.y = row.y;
    r.width = getWidth();
    r.height = row.height;
    r.lines = &row.lines;
    r.hovered = index == hoverRow;
    r.hoverZone = r.hovered ? hoverZone : noZone;

    if (const auto* m = row.measurement)
    {
        r.visible = m->visible;
        r.colour = m->colour;

        if (auto level = 0.0f; owner->levelAtFrequency && owner->levelAtFrequency (m->freq, level))
            r.trailingText = maxReadout (level);
    }
    else if (const auto* s = row.stroke)
    {
        r.ticked = s->completed;
        r.visible = s->visible;
        r.colour = s->colour;
    }

    r.visibilityImage = r.visible ? eyeDrawable.get() : eyeSlashDrawable.get();
    r.deleteImage = r.hoverZone == deleteZone ? deleteHoverDrawable.get() : deleteDrawable.get();
    SidePanelRows::paintSidePanelRow (g, r);
}

void LayersPanel::Content::resized()
{
    rebuildRows();
}

//==============================================================================
LayersPanel::LayersPanel (AnnotationModel& modelToShow)
    : ChromePanel (panelFill)
    , model (modelToShow)
    , content (*this)
{
    refreshDrawables();
    SidePanelRows::showListIn (viewport, content);
    addAndMakeVisible (viewport);
    model.addListener (this);
}

LayersPanel::~LayersPanel()
{
    model.removeListener (this);
}

void LayersPanel::setLevelAtFrequency (std::function<bool (float, float&)> function)
{
    levelAtFrequency = std::move (function);

    if (levelAtFrequency)
        startTimerHz (timerHz);
    else
        stopTimer();

    content.repaint();
    repaint();
}

bool LayersPanel::isOverHeaderEye (juce::Point<int> position) const
{
    return SidePanelRows::isOverHeaderIcon (position, getWidth() - 24);
}

bool LayersPanel::isOverHeaderReset (juce::Point<int> position) const
{
    return levelAtFrequency && SidePanelRows::isOverHeaderIcon (position, getWidth() - 44);
}

void LayersPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto position = e.position.toInt();
    const auto overEye = isOverHeaderEye (position);
    const auto overReset = isOverHeaderReset (position);

    setMouseCursor (overEye || overReset ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (overEye != hoverEye || overReset != hoverReset)
    {
        hoverEye = overEye;
        hoverReset = overReset;
        repaint();
    }
}

void LayersPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverEye || hoverReset)
    {
        hoverEye = false;
        hoverReset = false;
        repaint();
    }
}

void LayersPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.position.toInt();

    if (isOverHeaderEye (position))
    {
        if (onLayersVisibleChanged)
            onLayersVisibleChanged (! model.layersVisible);

        repaint();
    }
    else if (isOverHeaderReset (position))
    {
        if (onResetMax)
            onResetMax();

        repaint();
    }
}

void LayersPanel::resized()
{
    SidePanelRows::placeViewport (viewport, getLocalBounds());
    content.rebuildRows();
}

void LayersPanel::refreshDrawables()
{
    const auto colour = Theme::textBody();

    if (colour == iconColour && eyeDrawable != nullptr)
        return;

    iconColour = colour;
    eyeDrawable = Icons::eyeIcon (colour);
    eyeSlashDrawable = Icons::eyeSlashIcon (colour);
    resetDrawable = Icons::resetIcon (colour);
}

void LayersPanel::paintHeader (juce::Graphics& g)
{
    refreshDrawables();
    SidePanelRows::paintHeaderFrame (g, "Layers", getWidth(), getHeight());
    SidePanelRows::paintHeaderIcon (g, model.layersVisible ? *eyeDrawable : *eyeSlashDrawable, getWidth() - 24, hoverEye);

    if (levelAtFrequency)
        SidePanelRows::paintHeaderIcon (g, *resetDrawable, getWidth() - 44, hoverReset);
}

void LayersPanel::themeChanged()
{
    repaint();
    SidePanelRows::themeScrollBar (viewport);
    content.repaint();
    repaint();
}

void LayersPanel::annotationsChanged()
{
    content.rebuildRows();
    content.repaint();
    repaint();
}

void LayersPanel::timerCallback()
{
    content.repaint();
}
