/*
 * Builds the layers list from the model's measurements and strokes, and turns a click's row index
 * and x position into an edit, a selection or a note request. Rows are rebuilt from scratch on
 * each layout, so a row's item pointer is only good until the next rebuild. Painting reads each
 * measurement's held maximum through the owner's level function. The panel adds a reset button
 * left of the header eye, plus a timer; both exist only while that function is set.
 */
#include "editor/LayersPanel.h"

#include "widgets/Icons.h"

#include <algorithm>

namespace
{
// Passed with a row's wrapped line count to SidePanelRows::rowHeightFor to size an item row.
constexpr int itemRowExtraPx = 14;
constexpr int itemRowMinimumPx = 44;
constexpr int timerHz = 10;
// The reset button's left edge, measured from the panel's right; hit testing and painting both use
// it, so they agree.
constexpr int resetLeftFromRightPx = 44;

juce::Font sectionFont() { return juce::Font (juce::FontOptions (9.0f, juce::Font::bold)); }
} // namespace

//==============================================================================
LayersPanel::Content::Content (LayersPanel& ownerPanel)
    : List (ownerPanel.viewport, false)
    , owner (&ownerPanel)
{
}

// Stacks rows top down and returns the list's total height. A section and its header appear only
// when the section has items, so an empty model gives no rows and a height of 0.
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

// Relies on rows being stored in rising y, so the scan stops at the first row that starts below y.
// For example, y = 10 falls in the header at 0 to 22, which is skipped; the next row starts at 22
// > 10, so the answer is -1.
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

// For a width of 250, x above 226 is delete, x from just above 208 to 226 is the eye, and anything
// else is noZone.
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

// A miss (-1) has no buttons.
LayersPanel::Content::Zone LayersPanel::Content::zoneInRow (int index, float x) const
{
    return index >= 0 ? zoneAt (x, getWidth()) : noZone;
}

void LayersPanel::Content::clickRow (int index, Zone zone, float x)
{
    // A copy, so the fields stay readable if an edit below rebuilds the rows.
    const auto row = rows[index];

    if (row.measurement != nullptr)
        clickMeasurement (*row.measurement, zone);
    else if (row.stroke != nullptr)
        clickStroke (*row.stroke, zone, x);
}

void LayersPanel::Content::clickMeasurement (FrequencyMeasurement& measurement, Zone zone)
{
    auto& model = owner->model;
    // Taken by value so the removal lambda never reaches into the item it deletes.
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

// The undo state is stored before the removal, so undo brings the item back. Selection is cleared
// afterwards because the selected item may be the one removed.
void LayersPanel::Content::removeWithUndo (const std::function<void()>& remove)
{
    owner->model.pushUndoState();
    remove(); // tells the listeners, which rebuild the rows

    if (owner->onClearSelection)
        owner->onClearSelection();
}

void LayersPanel::Content::doubleClickRow (int index, float x)
{
    const auto& row = rows.getReference (index);

    if (row.measurement != nullptr)
    {
        if (owner->onOpenMeasurementNote)
            owner->onOpenMeasurementNote (juce::Uuid (row.measurement->id));
    }
    else if (row.stroke != nullptr && x >= (float) checkboxZoneRightPx)
    {
        if (owner->onOpenStrokeNote)
            owner->onOpenStrokeNote (juce::Uuid (row.stroke->id));
    }
}

void LayersPanel::Content::paint (juce::Graphics& g)
{
    refreshDrawables();
    const auto clip = g.getClipBounds();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        // Rows wholly outside the clip are skipped.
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
    auto r = rowRecord (index, row.y, row.height, row.lines);
    r.hovered = index == hoverRow;

    if (const auto* m = row.measurement)
    {
        r.visible = m->visible;
        r.colour = m->colour;

        // The read-out appears only when the function answers true; otherwise the row has no
        // trailing text.
        if (auto level = 0.0f; owner->levelAtFrequency && owner->levelAtFrequency (m->freq, level))
            r.trailingText = maxReadout (level);
    }
    else if (const auto* s = row.stroke)
    {
        r.ticked = s->completed;
        r.visible = s->visible;
        r.colour = s->colour;
    }

    r.visibilityImage = eyeImage (r.visible);
    r.deleteImage = deleteImage (r.hoverZone);
    SidePanelRows::paintSidePanelRow (g, r);
}

//==============================================================================
LayersPanel::LayersPanel (AnnotationModel& modelToShow)
    : SidePanel (modelToShow, "Layers")
    , content (*this)
{
    resetDrawable = Icons::resetIcon (iconColour);
    showList (content);
}

// The timer and the reset button follow whether a function is set. The list is repainted for its
// read-outs and the panel for its header button.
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

bool LayersPanel::isEyeOpen() const
{
    return model.layersVisible;
}

void LayersPanel::eyeClicked()
{
    if (onLayersVisibleChanged)
        onLayersVisibleChanged (! model.layersVisible);
}

void LayersPanel::rebuildOwnDrawables()
{
    resetDrawable = Icons::resetIcon (iconColour);
}

bool LayersPanel::isOverHeaderReset (juce::Point<int> position) const
{
    // False while no level function is set, because then the button is neither painted nor
    // clickable.
    return levelAtFrequency && isOverHeaderButton (position, getWidth() - resetLeftFromRightPx);
}

void LayersPanel::mouseMove (const juce::MouseEvent& e)
{
    SidePanel::mouseMove (e);
    const auto overReset = isOverHeaderReset (e.position.toInt());

    // The cursor is set only over the button; elsewhere the frame's mouseMove decides it.
    if (overReset)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Repaints only when the hover state changes, not on every move.
    if (overReset != hoverReset)
    {
        hoverReset = overReset;
        repaint();
    }
}

void LayersPanel::mouseExit (const juce::MouseEvent& e)
{
    SidePanel::mouseExit (e);

    if (hoverReset)
    {
        hoverReset = false;
        repaint();
    }
}

void LayersPanel::mouseDown (const juce::MouseEvent& e)
{
    SidePanel::mouseDown (e);

    // The frame handles the press first; the reset acts only when the press lands on its button.
    if (! isOverHeaderReset (e.position.toInt()))
        return;

    if (onResetMax)
        onResetMax();

    repaint();
}

void LayersPanel::paintHeader (juce::Graphics& g)
{
    SidePanel::paintHeader (g);

    if (levelAtFrequency)
        paintHeaderButton (g, *resetDrawable, getWidth() - resetLeftFromRightPx, hoverReset);
}

// Repaints just the list, so the measurement read-outs follow the held maxima.
void LayersPanel::timerCallback()
{
    content.repaint();
}
