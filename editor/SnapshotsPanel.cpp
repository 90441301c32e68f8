/*
 * Lists the model's snapshots as groups: a header row per snapshot with its note and summary, then
 * sub-rows for its FFT and RTA layers, each drawing and each meter. layOutRows rebuilds the flat
 * row array from model.snapshots on every layout, storing snapshot pointers and sequence indexes.
 * Clicks and double clicks check that the pointer is still in model.snapshots before using it, and
 * indexes are checked against their sequences through entryAt. Header clicks pass selection,
 * export and note editing to the panel's callbacks, while eye and delete edits change the model
 * with an undo state. Each header row paints the rounded background shared by its whole group.
 */
#include "editor/SnapshotsPanel.h"

#include "engine/SignalSource.h"
#include "widgets/Icons.h"

#include <algorithm>

namespace
{
constexpr int headerRowExtraPx = 28;
constexpr int headerRowMinimumPx = 44;
constexpr int subRowExtraPx = 6;
constexpr int subRowMinimumPx = 22;
constexpr int subRowReservePx = 22;
constexpr float subRowTextAlpha = 0.7f;
constexpr float groupCornerPx = 6.0f;

// Space, middle dot, space.
const juce::String& separator()
{
    // Built once on first use and then shared by every caller.
    static const juce::String text = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";
    return text;
}

// A stored source that is no SignalSource reads as mid, the snapshot's default.
juce::String sourceLetter (int storedSource)
{
    // The stored int is cast without a range check; the default case catches values that name no
    // source.
    switch (static_cast<SignalSource> (storedSource))
    {
        case SignalSource::left:
            return "L";
        case SignalSource::right:
            return "R";
        case SignalSource::side:
            return "S";
        case SignalSource::stereo:
            return "St";
        case SignalSource::mid:
        default:
            return "M";
    }
}

juce::String counted (size_t count, const char* noun)
{
    // Plural by an added "s": 1 gives "1 drawing", 3 gives "3 meters".
    return juce::String ((juce::int64) count) + " " + noun + (count == 1 ? "" : "s");
}

bool hasRta (const AnnotationSnapshot& s)
{
    // An RTA layer needs both a band count and stored magnitudes; either alone shows neither the
    // summary part nor the RTA sub-row.
    return s.bandCount > 0 && ! s.bandMagnitudes.empty();
}

template <typename Sequence>
auto* entryAt (Sequence& sequence, int index)
{
    // Negative and past-the-end indexes both give null: index 3 of a 3-entry sequence finds
    // nothing.
    return index >= 0 && (size_t) index < sequence.size() ? &sequence[(size_t) index] : nullptr;
}

// The flag a sub-row's eye shows and toggles; null when its index no longer fits.
bool* subRowFlag (AnnotationSnapshot& s, int kind, int index)
{
    switch (kind)
    {
        // The FFT and RTA layers ignore the index and always have a flag.
        case SnapshotsPanel::Content::fftRow:
            return &s.fftLayerVisible;
        case SnapshotsPanel::Content::rtaRow:
            return &s.rtaLayerVisible;
        case SnapshotsPanel::Content::drawingRow:
            if (auto* stroke = entryAt (s.strokes, index))
                return &stroke->visible;
            return nullptr;
        case SnapshotsPanel::Content::meterRow:
            if (auto* meter = entryAt (s.measurements, index))
                return &meter->visible;
            return nullptr;
        default:
            return nullptr;
    }
}
} // namespace

//==============================================================================
SnapshotsPanel::Content::Content (SnapshotsPanel& ownerPanel)
    : List (ownerPanel.viewport, true)
    , owner (&ownerPanel)
{
}

juce::String SnapshotsPanel::Content::describe (const AnnotationSnapshot& s)
{
    // Example summary: "M · FFT · 31-band RTA · 2 drawings", with the source letter always first.
    juce::StringArray parts{ sourceLetter (s.source) };

    if (! s.fftMagnitudes.empty())
        parts.add ("FFT");

    if (hasRta (s))
        parts.add (juce::String (s.bandCount) + "-band RTA");

    if (! s.strokes.empty())
        parts.add (counted (s.strokes.size(), "drawing"));

    if (! s.measurements.empty())
        parts.add (counted (s.measurements.size(), "meter"));

    return parts.joinIntoString (separator());
}

juce::String SnapshotsPanel::Content::meterReadout (const SnapshotMeasurement& meter)
{
    // Example: level -12.4 with drMax 6.6 and drMin -3 gives "-12 dB · DR 10 dB"; a negative span
    // reads as 0.
    return juce::String (juce::roundToInt (meter.level)) + " dB" + separator() + "DR "
           + juce::String (juce::roundToInt (std::max (meter.drMax - meter.drMin, 0.0f))) + " dB";
}

int SnapshotsPanel::Content::layOutRows (int width)
{
    // The whole list is rebuilt in model order on every layout; clearQuick keeps the array's
    // storage for the next rebuild.
    rows.clearQuick();
    auto y = 0;

    // Rows are stacked in order, each starting where the previous ended, so rows stay sorted by y.
    const auto add = [&] (Row row) {
        row.y = y;
        rows.add (row);
        y += row.height;
    };

    const auto subRow = [&] (AnnotationSnapshot* s, int kind, const juce::String& text, int index) {
        Row row;
        row.kind = kind;
        // Sub-rows wrap with a 22 px reserve and narrow icons, as they carry only the eye.
        row.lines = SidePanelRows::wrapNoteLines (text, width, false, subRowReservePx);
        row.height = SidePanelRows::rowHeightFor (row.lines.size(), subRowExtraPx, subRowMinimumPx);
        row.snapshot = s;
        row.index = index;
        add (row);
    };

    for (auto* s : owner->model.snapshots)
    {
        Row header;
        header.kind = snapshotHeader;
        // A header wraps with the default 28 px reserve and wide icons for its export, eye and
        // delete buttons.
        header.lines = SidePanelRows::wrapNoteLines (s->note, width, true, -1);
        header.height = SidePanelRows::rowHeightFor (header.lines.size(), headerRowExtraPx, headerRowMinimumPx);
        header.description = describe (*s);
        header.snapshot = s;
        add (header);

        if (! s->fftMagnitudes.empty())
            subRow (s, fftRow, "FFT", -1);

        if (hasRta (*s))
            subRow (s, rtaRow, "RTA" + separator() + juce::String (s->bandCount) + " bands", -1);

        for (size_t i = 0; i < s->strokes.size(); ++i)
        {
            const auto& stroke = s->strokes[i];
            // A drawing without a note is labelled by its frequency range; the position i is kept
            // so clicks and painting find the stroke again.
            subRow (s, drawingRow, stroke.note.isNotEmpty() ? stroke.note : SidePanelRows::strokeRangeText (stroke), (int) i);
        }

        for (size_t i = 0; i < s->measurements.size(); ++i)
        {
            const auto& meter = s->measurements[i];
            subRow (s, meterRow, meter.note.isNotEmpty() ? meter.note : SidePanelRows::frequencyText (meter.freq), (int) i);
        }
    }

    // The total height goes back to the caller that sizes the list.
    return y;
}

int SnapshotsPanel::Content::rowAt (float y) const
{
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        // As rows are sorted by y, a row starting below y means no later row holds it.
        if ((float) row.y > y)
            return -1;

        if (y < (float) (row.y + row.height))
            return i;
    }

    return -1;
}

int SnapshotsPanel::Content::groupEnd (int i) const
{
    auto j = i;

    // A group runs from its header to the row before the next header, or to the list's end.
    while (j + 1 < rows.size() && rows.getReference (j + 1).kind != snapshotHeader)
        ++j;

    return j;
}

SnapshotsPanel::Content::Zones SnapshotsPanel::Content::zonesAt (float x, int width, bool withExport)
{
    Zones zones;
    // Example at width 300: delete for x above 276, eye for 258 to 276, export for 240 to 258
    // where allowed.
    zones.deleteZone = x > (float) (width - 24);
    zones.eyeZone = ! zones.deleteZone && x > (float) (width - 42);
    zones.exportZone = withExport && ! zones.deleteZone && ! zones.eyeZone && x > (float) (width - 60);
    return zones;
}

SnapshotsPanel::Content::Zone SnapshotsPanel::Content::zoneOf (Zones zones)
{
    if (zones.deleteZone)
        return deleteZone;

    if (zones.eyeZone)
        return eyeZone;

    return zones.exportZone ? exportZone : noZone;
}

SnapshotsPanel::Content::Zone SnapshotsPanel::Content::zoneInRow (int index, float x) const
{
    if (index < 0)
        return noZone;

    // Only a header has an export button, so withExport follows the row kind.
    const auto isHeader = rows.getReference (index).kind == snapshotHeader;
    const auto zone = zoneOf (zonesAt (x, getWidth(), isHeader));

    // A sub-row has its eye and nothing else.
    return isHeader || zone == eyeZone ? zone : noZone;
}

void SnapshotsPanel::Content::clickRow (int index, Zone zone, float)
{
    // rows[index] returns a copy, so this row stays intact even if a notification rebuilds the
    // list during the click.
    const auto row = rows[index];

    // A row is only as current as the last notification; one whose snapshot has left the model
    // since then is not read.
    auto* snapshot = owner->model.snapshots.contains (row.snapshot) ? row.snapshot : nullptr;

    if (row.kind == snapshotHeader)
        clickHeaderRow (snapshot, zone);
    else if (zone == eyeZone && snapshot != nullptr)
        toggleSubRow (*snapshot, row);
}

void SnapshotsPanel::Content::clickHeaderRow (AnnotationSnapshot* snapshot, Zone zone)
{
    auto& model = owner->model;

    if (zone == deleteZone)
    {
        // Only a removal is worth an undo state; the selection is cleared either way.
        if (snapshot != nullptr)
        {
            // The id is read before the model changes, and the snapshot pointer is not used after
            // removeSnapshot.
            const auto id = snapshot->id;
            model.pushUndoState();
            model.removeSnapshot (id);
        }

        if (owner->onClearSelection)
            owner->onClearSelection();

        return;
    }

    if (snapshot == nullptr)
        return;

    // Callbacks get the snapshot's id, not the pointer.
    const auto id = snapshot->id;

    if (zone == exportZone)
    {
        if (owner->onExportSnapshot)
            owner->onExportSnapshot (id);
    }
    else if (zone == eyeZone)
    {
        SidePanelRows::toggleWithUndo (model, snapshot->visible);
    }
    else if (owner->onSelectSnapshot)
    {
        owner->onSelectSnapshot (id);
    }
}

void SnapshotsPanel::Content::toggleSubRow (AnnotationSnapshot& snapshot, const Row& row)
{
    auto* flag = subRowFlag (snapshot, row.kind, row.index);

    // An index that no longer fits its sequence has nothing to toggle, and nothing to undo.
    if (flag == nullptr)
        return;

    SidePanelRows::toggleWithUndo (owner->model, *flag);
}

void SnapshotsPanel::Content::doubleClickRow (int index, float)
{
    const auto& row = rows.getReference (index);

    // Only a header still present in the model opens its note editor.
    if (row.kind == snapshotHeader && owner->model.snapshots.contains (row.snapshot) && owner->onOpenSnapshotNote)
        owner->onOpenSnapshotNote (juce::Uuid (row.snapshot->id));
}

void SnapshotsPanel::Content::paint (juce::Graphics& g)
{
    // Drawables are checked at paint time so a theme change shows in the next paint.
    refreshDrawables();
    const auto clip = g.getClipBounds();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        // A header's extent reaches the bottom of its group's last row, so the clip test keeps the
        // group background when only sub-rows are exposed.
        const auto bottom = row.kind == snapshotHeader ? rows.getReference (groupEnd (i)).y + rows.getReference (groupEnd (i)).height
                                                       : row.y + row.height;

        // A header row paints its whole group's background, so it is kept while any of the group shows.
        if (row.y >= clip.getBottom() || bottom <= clip.getY())
            continue;

        if (row.kind == snapshotHeader)
            paintHeaderRow (g, row, i);
        else
            paintSubRow (g, row, i);
    }
}

void SnapshotsPanel::Content::paintHeaderRow (juce::Graphics& g, const Row& row, int index)
{
    const auto width = getWidth();
    const auto last = groupEnd (index);
    const auto& lastRow = rows.getReference (last);
    // The group is hovered when the mouse is on any of its rows, so one wash lights the header and
    // every sub-row together.
    const auto groupHovered = hoverRow >= index && hoverRow <= last;
    // The group rectangle spans from the header's top to the last row's bottom, inset as a single
    // row's background is.
    const auto group = juce::Rectangle<int> (4, row.y + 2, width - 8, lastRow.y + lastRow.height - row.y - 4).toFloat();

    g.setColour (Theme::listBackground());
    g.fillRoundedRectangle (group, groupCornerPx);

    if (groupHovered)
    {
        g.setColour (Theme::textWash());
        g.fillRoundedRectangle (group, groupCornerPx);
    }

    auto r = rowRecord (index, row.y, row.height, row.lines);
    r.subText = row.description;
    // The group background is already painted, and the header's hover follows the group's.
    r.drawBackground = false;
    r.hovered = groupHovered;
    r.visible = row.snapshot->visible;
    r.colour = Theme::text();
    r.hasCheckbox = false;
    r.visibilityImage = eyeImage (r.visible);
    r.exportImage = exportDrawable.get();
    r.deleteImage = deleteImage (r.hoverZone);
    SidePanelRows::paintSidePanelRow (g, r);
}

void SnapshotsPanel::Content::paintSubRow (juce::Graphics& g, const Row& row, int index)
{
    auto& snapshot = *row.snapshot;
    const auto* flag = subRowFlag (snapshot, row.kind, row.index);
    // A sub-row whose index no longer fits reads as shown.
    const auto shown = flag == nullptr || *flag;

    auto r = rowRecord (index, row.y, row.height, row.lines);
    r.drawBackground = false;
    // The text fades when either the layer or the whole snapshot is hidden, while the eye shows
    // only the layer's own flag.
    r.visible = shown && snapshot.visible;
    r.colour = Theme::text().withAlpha (subRowTextAlpha);
    r.hasCheckbox = false;
    // Sub-rows get no hover wash of their own; the group wash covers them.
    r.hoverHighlight = false;
    r.indent = subRowIndentPx;
    r.visibilityImage = eyeImage (shown);

    // The read-out appears only while the meter's index still fits the measurements.
    if (row.kind == meterRow)
        if (const auto* meter = entryAt (snapshot.measurements, row.index))
            r.trailingText = meterReadout (*meter);

    SidePanelRows::paintSidePanelRow (g, r);
}

//==============================================================================
SnapshotsPanel::SnapshotsPanel (AnnotationModel& modelToShow)
    : SidePanel (modelToShow, "Snapshots")
    , content (*this)
{
    // The content is a member built after the base, so it is handed to the viewport only here.
    showList (content);
}

bool SnapshotsPanel::isEyeOpen() const
{
    return model.snapshotsVisible;
}

void SnapshotsPanel::eyeClicked()
{
    // The eye does not change the model itself: it asks the owner for the opposite of the current
    // flag, and nothing happens without a callback.
    if (onSnapshotsVisibleChanged)
        onSnapshotsVisibleChanged (! model.snapshotsVisible);
}
