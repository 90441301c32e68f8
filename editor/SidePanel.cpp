/*
 * Shows a titled header with an eye button above a scrolling list of rows, both kept in step with
 * the annotation model. The panel listens to the model. On each change it rebuilds and repaints
 * the list it shows. When it is hidden inside a parent, it only marks its rows as behind and
 * catches up once it becomes visible. The List lays out its rows through SidePanelRows at the
 * viewport's visible width and tracks the hovered row and zone, which pick the cursor and the
 * icons. It turns presses into clickRow and zone-free double clicks into doubleClickRow. showList
 * must be called before a list is shown or rebuilt by the panel.
 */
#include "editor/SidePanel.h"

#include "widgets/Icons.h"

#include <algorithm>
#include <utility>

namespace
{
// Header buttons are 12 px squares whose top edge sits 16 px down; the eye starts 24 px in from
// the right edge, so it ends 12 px short of it.
constexpr int headerButtonTopPx = 16;
constexpr int headerButtonSizePx = 12;
constexpr int eyeLeftFromRightPx = 24;
constexpr float titleFontHeightPx = 12.0f;
constexpr float headerButtonOpacity = 0.8f;

void themeScrollBar (juce::Viewport& viewport)
{
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::textWash());
}

// Builds the eye pair in Theme::textBody unless it stands in that colour already; answers
// whether it did, so that the caller rebuilds its other drawables in iconColour too.
bool refreshEyeDrawables (juce::Colour& iconColour, std::unique_ptr<juce::Drawable>& eye, std::unique_ptr<juce::Drawable>& eyeSlash)
{
    const auto colour = Theme::textBody();

    // The null check forces a build on the first call even when iconColour already equals the body
    // colour.
    if (colour == iconColour && eye != nullptr)
        return false;

    iconColour = colour;
    eye = Icons::eyeIcon (colour);
    eyeSlash = Icons::eyeSlashIcon (colour);
    return true;
}
} // namespace

//==============================================================================
SidePanel::List::List (const juce::Viewport& viewportShowingList, bool rowsHaveExport)
    : viewport (viewportShowingList)
    , withExport (rowsHaveExport)
{
    refreshDrawables();
    // The hover variant of delete has a fixed colour, so it is built once here and never rebuilt
    // on theme changes.
    deleteHoverDrawable = Icons::deleteIcon (juce::Colour (SidePanelRows::deleteHoverArgb));
    setInterceptsMouseClicks (true, false);
}

void SidePanel::List::rebuildRows()
{
    // Setting the list's size below calls resized(), which would start over for nothing.
    if (rebuilding)
        return;

    const juce::ScopedValueSetter<bool> guard (rebuilding, true);
    const auto size = SidePanelRows::layOutInVisibleWidth (viewport, [this] (int width) { return layOutRows (width); });
    // The height is kept at one pixel or more, even when no rows are laid out.
    setSize (size.x, std::max (1, size.y));
    // Rows may have moved under a mouse that did not move, so the hovered row is looked up again;
    // -1 means none.
    hoverRow = isMouseOver() ? rowAt (getMouseXYRelative().toFloat().y) : -1;
}

void SidePanel::List::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);
    setHover (row, zoneInRow (row, e.position.x));
}

void SidePanel::List::mouseExit (const juce::MouseEvent&)
{
    setHover (-1, noZone);
}

void SidePanel::List::mouseDown (const juce::MouseEvent& e)
{
    // Only the first press of a click sequence acts: the second press of a double click on a
    // delete button would otherwise remove the row that has moved up under the mouse.
    if (e.getNumberOfClicks() > 1)
        return;

    const auto index = rowAt (e.position.y);

    if (index >= 0)
        clickRow (index, zoneInRow (index, e.position.x), e.position.x);
}

void SidePanel::List::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowAt (e.position.y);

    // Double clicks on an eye, delete or export zone are ignored here, so a quick second press on
    // a button does not also open the row.
    if (index >= 0 && zoneInRow (index, e.position.x) == noZone)
        doubleClickRow (index, e.position.x);
}

void SidePanel::List::resized()
{
    rebuildRows();
}

void SidePanel::List::setHover (int row, int zone)
{
    // The cursor is set on every move, but a repaint happens only when the row or zone really
    // changed.
    setMouseCursor (zone != noZone ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (row != hoverRow || zone != hoverZone)
    {
        hoverRow = row;
        hoverZone = zone;
        repaint();
    }
}

void SidePanel::List::refreshDrawables()
{
    if (! refreshEyeDrawables (iconColour, eyeDrawable, eyeSlashDrawable))
        return;

    deleteDrawable = Icons::deleteIcon (iconColour);

    if (withExport)
        exportDrawable = Icons::downloadIcon (iconColour);
}

SidePanelRows::SidePanelRow SidePanel::List::rowRecord (int index, int y, int height, const juce::StringArray& lines) const
{
    SidePanelRows::SidePanelRow r;
    r.y = y;
    r.width = getWidth();
    r.height = height;
    r.lines = &lines;
    // Only the hovered row carries a zone, so every other row paints its buttons in their resting
    // state.
    r.hoverZone = index == hoverRow ? hoverZone : noZone;
    return r;
}

juce::Drawable* SidePanel::List::eyeImage (bool shown) const
{
    return shown ? eyeDrawable.get() : eyeSlashDrawable.get();
}

juce::Drawable* SidePanel::List::deleteImage (int zoneUnderMouse) const
{
    // The hover drawable replaces the plain one only while the mouse is over this row's delete
    // zone.
    return zoneUnderMouse == deleteZone ? deleteHoverDrawable.get() : deleteDrawable.get();
}

//==============================================================================
SidePanel::SidePanel (AnnotationModel& modelToShow, const juce::String& panelTitle)
    : ChromePanel (panelFill)
    , model (modelToShow)
    , title (panelTitle)
{
    refreshDrawables();
    model.addListener (this);
}

SidePanel::~SidePanel()
{
    model.removeListener (this);
}

void SidePanel::showList (List& listToShow)
{
    list = &listToShow;
    // A click on a row must leave the keyboard focus where it was: JUCE's viewport would take it,
    // closing an open note (which clears the row's new selection) and leaving the plot deaf to
    // Ctrl+Z until it is clicked again.
    viewport.setWantsKeyboardFocus (false);
    viewport.setViewedComponent (list, false);
    viewport.setScrollBarsShown (true, false);
    themeScrollBar (viewport);
    addAndMakeVisible (viewport);
}

bool SidePanel::isOverHeaderButton (juce::Point<int> position, int left)
{
    // The ranges are half-open: with left 176, x from 176 to 187 is inside and 188 is not.
    return left <= position.x && position.x < left + headerButtonSizePx && headerButtonTopPx <= position.y
           && position.y < headerButtonTopPx + headerButtonSizePx;
}

bool SidePanel::isOverHeaderEye (juce::Point<int> position) const
{
    // For a panel 200 px wide, the eye's hit area runs x 176 to 187 and y 16 to 27.
    return isOverHeaderButton (position, getWidth() - eyeLeftFromRightPx);
}

void SidePanel::mouseMove (const juce::MouseEvent& e)
{
    const auto overEye = isOverHeaderEye (e.position.toInt());

    setMouseCursor (overEye ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (overEye != hoverEye)
    {
        hoverEye = overEye;
        repaint();
    }
}

void SidePanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverEye)
    {
        hoverEye = false;
        repaint();
    }
}

void SidePanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isOverHeaderEye (e.position.toInt()))
        return;

    eyeClicked();
    repaint();
}

void SidePanel::resized()
{
    auto area = getLocalBounds();
    // The header height is clamped to the panel's height, so a very short panel gives the viewport
    // an empty area rather than a negative one.
    area.removeFromTop (std::min (area.getHeight(), SidePanelRows::headerHeightPx));
    viewport.setBounds (area);

    if (list != nullptr)
        list->rebuildRows();
}

void SidePanel::refreshDrawables()
{
    // The panel's other drawables are rebuilt only when the eye pair was, that is on the first
    // call or after the body colour changed.
    if (refreshEyeDrawables (iconColour, eyeDrawable, eyeSlashDrawable))
        rebuildOwnDrawables();
}

void SidePanel::paintHeaderButton (juce::Graphics& g, const juce::Drawable& drawable, int left, bool hovered)
{
    const auto size = SidePanelRows::iconSize();
    Icons::drawFitted (g, drawable, { (float) left, (float) headerButtonTopPx, size, size }, hovered ? 1.0f : headerButtonOpacity);
}

void SidePanel::paintHeader (juce::Graphics& g)
{
    // Refreshed on every paint, so a theme change shows at the next paint and the eye drawables
    // are never null when dereferenced below.
    refreshDrawables();

    const auto width = getWidth();
    g.setFont (juce::Font (juce::FontOptions (titleFontHeightPx, juce::Font::bold)));
    g.setColour (Theme::textBody());
    g.drawText (title, 8, 0, std::max (width - 16, 0), std::min (getHeight(), SidePanelRows::headerHeightPx), juce::Justification::centredLeft, false);

    g.setColour (Theme::hairline());
    // The hairline lies on the first row below the header, where the viewport begins.
    g.fillRect (0, SidePanelRows::headerHeightPx, width, 1);

    paintHeaderButton (g, isEyeOpen() ? *eyeDrawable : *eyeSlashDrawable, width - eyeLeftFromRightPx, hoverEye);
}

void SidePanel::visibilityChanged()
{
    // exchange clears the flag and tests it in one step, so a panel that turns visible catches up
    // once for any number of missed changes.
    if (isVisible() && std::exchange (rowsBehind, false))
        annotationsChanged();
}

void SidePanel::themeChanged()
{
    repaint();
    themeScrollBar (viewport);

    if (list != nullptr)
        list->repaint();
}

void SidePanel::annotationsChanged()
{
    // A panel without an owner (as a test builds one) keeps its rows up to date, shown or not.
    if (getParentComponent() != nullptr && ! isVisible())
    {
        // Hidden panels skip the rebuild and remember that they owe one; visibilityChanged pays
        // it.
        rowsBehind = true;
        return;
    }

    if (list != nullptr)
    {
        list->rebuildRows();
        list->repaint();
    }

    repaint();
}
