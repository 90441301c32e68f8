/*
 * Edits the note of one annotation item in a floating bubble. The target is held as a kind and an
 * id and is looked up again through useTarget at each read or write. openFor sets the title and
 * text and places the bubble with boundsFor. After that, every text change goes straight into the
 * model's note. Each model notice first drops a vanished target and then shows the item as it now
 * is. Every closing path ends in hide(), which fires onNoteChanged only when the bubble was shown.
 * Paint draws a pre-blurred shadow image, rebuilt on resize and theme change, under the rounded
 * bubble.
 */
#include "editor/NotePopover.h"

#include "widgets/Icons.h"

#include <cmath>

namespace
{
constexpr int bubbleInset = 8;   // from the bubble's edge to its content
constexpr int headerHeight = 22; // the title row; the close button is as wide
constexpr int headerGap = 4;
// The bubble inset (8) plus the header row (22) is 30, so the rule lands one pixel below the title
// row, inside the 4 px header gap.
constexpr int ruleOffsetY = 31; // from the bubble's top
constexpr float cornerSize = 6.0f;
constexpr float textFontHeight = 13.0f;
constexpr float titleFontHeight = 12.0f;
constexpr int closeButtonSide = 22;
constexpr int shadowOffsetY = 2;
constexpr float shadowStrength = 2.5f;
// The kernel reaches 7 px either side of a pixel, so even with the 2 px drop the blur stays inside
// the 14 px shadow margin.
constexpr int shadowKernelSize = 15;
constexpr float shadowBlurRadius = 4.0f;

// Where the bubble goes relative to the click: centred a little left of it, above it when there
// is room, and kept inside the area.
constexpr int clickToBubbleLeft = 110;
// 172 is the 160 px bubble height plus 12, so a bubble above the click ends 12 px over it,
// matching the gap used below. 110 is half the 220 px width.
constexpr int clickToBubbleTop = 172;
constexpr int bubbleBelowClick = 12;
constexpr int areaMargin = 2;
// 248 - 2 * 14 = 220 wide and 188 - 2 * 14 = 160 high, the visible bubble without its shadow
// margin.
constexpr int bubbleWidth = NotePopover::popoverWidth - 2 * NotePopover::shadowMargin;
constexpr int bubbleHeight = NotePopover::popoverHeight - 2 * NotePopover::shadowMargin;

// Linear scan that returns the first item carrying the id, or null when none does; the band lookup
// uses it.
template <typename Item>
Item* findById (const juce::OwnedArray<Item>& items, const juce::Uuid& id)
{
    for (auto* item : items)
        if (item->id == id)
            return item;

    return nullptr;
}
} // namespace

NotePopover::NotePopover (AnnotationModel& modelToEdit)
    : model (modelToEdit)
{
    // Starts hidden with no target; only openFor shows it.
    setVisible (false);
    setSize (popoverWidth, popoverHeight);

    const auto iconSide = (int) std::floor (Theme::iconScale() * 24.0f);
    // Centres the icon in the 22 px button: with an icon scale of 0.75 the icon is 18 px and the
    // inset (22 - 18) / 2 = 2.
    closeButton.setEdgeIndent ((closeButtonSide - iconSide) / 2);
    // Clicking the close button then leaves the keyboard focus in the text editor.
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] { close(); };

    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setScrollbarsShown (true);
    editor.setFont (juce::Font (juce::FontOptions (textFontHeight)));
    editor.onTextChange = [this] { writeNoteBack(); };
    editor.onEscapeKey = [this] { close(); };
    // Focus loss is not acted on at once; the check runs after the event, once the focus has
    // settled.
    editor.onFocusLost = [this] { scheduleFocusCheck(); };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (editor);

    // Colours are set before the listeners are added, so no notice reaches a half-styled popover.
    applyTheme();
    Theme::addListener (this);
    model.addListener (this);
}

NotePopover::~NotePopover()
{
    model.removeListener (this);
    Theme::removeListener (this);
}

//==============================================================================
template <typename Item>
void NotePopover::openFor (TargetKind kind, Item* item, juce::Point<int> click, juce::Rectangle<int> area)
{
    // Returns before touching any state, so a shown popover keeps its previous target.
    if (item == nullptr)
        return;

    targetKind = kind;
    targetId = item->id;
    title = titleFor (*item);
    // The text editor forgets its undo history only when setText changes the text: with two equal
    // notes (both empty, as they start), Ctrl+Z in the second would bring back what was typed and
    // erased in the first, and write it into the second item. clear() sends no change message.
    editor.clear();
    // With false, no change message is sent, so opening never writes back into the note.
    editor.setText (item->note, false);
    editor.moveCaretToEnd(); // the text editor keeps the caret of the note it showed before
    setBounds (boundsFor (click, area));
    setVisible (true);
    repaint();
    editor.grabKeyboardFocus();
}

void NotePopover::openForMeasurement (FrequencyMeasurement* item, juce::Point<int> click, juce::Rectangle<int> area)
{
    openFor (TargetKind::measurement, item, click, area);
}

void NotePopover::openForBand (AnnotationBand* item, juce::Point<int> click, juce::Rectangle<int> area)
{
    openFor (TargetKind::band, item, click, area);
}

void NotePopover::openForStroke (FreehandStroke* item, juce::Point<int> click, juce::Rectangle<int> area)
{
    openFor (TargetKind::stroke, item, click, area);
}

void NotePopover::openForSnapshot (AnnotationSnapshot* item, juce::Point<int> click, juce::Rectangle<int> area)
{
    openFor (TargetKind::snapshot, item, click, area);
}

void NotePopover::hide()
{
    // Read before hiding, so a second hide() on an already hidden popover fires nothing.
    const auto wasVisible = isVisible();
    setVisible (false);
    forgetTarget();

    if (wasVisible && onNoteChanged != nullptr)
        onNoteChanged();
}

void NotePopover::close()
{
    // onClose fires even when the popover was already hidden.
    hide();

    if (onClose != nullptr)
        onClose();
}

bool NotePopover::isShowingMeasurement (const juce::Uuid& id) const
{
    return showsTarget (TargetKind::measurement, id);
}

bool NotePopover::isShowingStroke (const juce::Uuid& id) const
{
    return showsTarget (TargetKind::stroke, id);
}

bool NotePopover::isShowingSnapshot (const juce::Uuid& id) const
{
    return showsTarget (TargetKind::snapshot, id);
}

bool NotePopover::showsTarget (TargetKind kind, const juce::Uuid& id) const
{
    // The lookup makes a stale id report false even before annotationsChanged has dropped it.
    return isVisible() && targetKind == kind && targetId == id && findTargetNote() != nullptr;
}

//==============================================================================
template <typename Use>
bool NotePopover::useTarget (Use&& use) const
{
    // Returns whether the item was found, so useTarget reports existence regardless of what use
    // does.
    const auto useIfFound = [&use] (auto* item) {
        if (item != nullptr)
            use (*item);

        return item != nullptr;
    };

    switch (targetKind)
    {
        case TargetKind::measurement: return useIfFound (model.findMeasurement (targetId));
        case TargetKind::band: return useIfFound (findById (model.bands, targetId));
        case TargetKind::stroke: return useIfFound (model.findStroke (targetId));
        case TargetKind::snapshot: return useIfFound (model.findSnapshot (targetId));
        case TargetKind::none: break;
    }

    // Reached only for none.
    return false;
}

juce::String* NotePopover::findTargetNote() const
{
    juce::String* note = nullptr;
    // The pointer goes into the model's item and holds only until the model next rebuilds or frees
    // items, so callers use it at once and never keep it.
    useTarget ([&note] (auto& item) { note = &item.note; });
    return note;
}

void NotePopover::dropVanishedTarget()
{
    // Nothing to do without a target, or while the target still exists.
    if (targetKind == TargetKind::none || findTargetNote() != nullptr)
        return;

    // The item went with a removal, an undo, a redo or a load; its note can no longer change, so
    // there is nothing to report.
    setVisible (false);
    forgetTarget();
}

void NotePopover::forgetTarget()
{
    targetKind = TargetKind::none;
    targetId = juce::Uuid::null();
}

void NotePopover::showTargetAsItIs()
{
    useTarget ([this] (auto& item) {
        // The title is recomputed because an undo or a load may have changed the item's values;
        // repaint happens only on a real change.
        if (const auto newTitle = titleFor (item); newTitle != title)
        {
            title = newTitle;
            repaint();
        }

        // Otherwise the next keystroke would write the text shown before back over the note.
        if (item.note != editor.getText())
        {
            // Sends no change message, so showing the model's note does not write it back.
            editor.setText (item.note, false);
            editor.moveCaretToEnd();
        }
    });
}

void NotePopover::annotationsChanged()
{
    // Dropping comes first; for a vanished item, showTargetAsItIs then finds nothing and does
    // nothing.
    dropVanishedTarget();
    showTargetAsItIs();
}

void NotePopover::writeNoteBack()
{
    // Keystrokes aimed at a vanished item are discarded, and the popover hides without callbacks.
    if (auto* note = findTargetNote())
        *note = editor.getText();
    else
        dropVanishedTarget();
}

void NotePopover::scheduleFocusCheck()
{
    // After the current event, when the focus has settled; the popover may be gone by then.
    juce::MessageManager::callAsync ([popover = juce::Component::SafePointer<NotePopover> (this)] {
        // Focus moving to any child of the popover keeps it open; only focus that really left it
        // closes it.
        if (popover == nullptr || ! popover->isVisible() || popover->hasKeyboardFocus (true))
            return;

        popover->close();
    });
}

//==============================================================================
juce::String NotePopover::formatNoteFrequency (float hz)
{
    // The int cast truncates, so 999.9 gives "999 Hz", while 1000 gives "1.0k Hz".
    if (hz < 1000.0f)
        return juce::String ((int) hz) + " Hz";

    return juce::String (hz / 1000.0f, 1) + "k Hz";
}

juce::String NotePopover::formatStrokeFrequencySpan (const FreehandStroke& stroke)
{
    if (stroke.points.empty())
        return {};

    auto lowest = stroke.points.front().x;
    auto highest = lowest;

    for (const auto& point : stroke.points)
    {
        // A point's x holds its frequency.
        lowest = juce::jmin (lowest, point.x);
        highest = juce::jmax (highest, point.x);
    }

    // A stroke whose span is under half a hertz is shown as one frequency: 440.2 to 440.6 gives
    // "440 Hz".
    if (highest - lowest < 0.5f)
        return formatNoteFrequency (lowest);

    return formatNoteFrequency (lowest) + " - " + formatNoteFrequency (highest);
}

juce::String NotePopover::titleFor (const FrequencyMeasurement& item)
{
    return formatNoteFrequency (item.freq);
}

juce::String NotePopover::titleFor (const AnnotationBand& item)
{
    // Volume bands show rounded dB: -12.4 and -3.6 give "-12 - -4 dB".
    if (item.isVolume)
        return juce::String (juce::roundToInt (item.value1)) + " - " + juce::String (juce::roundToInt (item.value2)) + " dB";

    // Nearly equal ends are shown as a single frequency.
    if (std::abs (item.value1 - item.value2) < 0.01f)
        return formatNoteFrequency (item.value1);

    return formatNoteFrequency (item.value1) + " - " + formatNoteFrequency (item.value2);
}

juce::String NotePopover::titleFor (const FreehandStroke& item)
{
    return formatStrokeFrequencySpan (item);
}

juce::String NotePopover::titleFor (const AnnotationSnapshot&)
{
    return "Snapshot";
}

juce::Rectangle<int> NotePopover::boundsFor (juce::Point<int> click, juce::Rectangle<int> area)
{
    const auto x0 = click.x - clickToBubbleLeft;
    // The left margin wins over the right when the area is narrower than the bubble. Clicks at 50
    // and at 900 in an area spanning 0 to 1000 give 2 and 778 (1000 - 220 - 2).
    const auto x = x0 < area.getX() + areaMargin ? area.getX() + areaMargin
                                                 : juce::jmin (x0, area.getRight() - bubbleWidth - areaMargin);

    auto y0 = click.y - clickToBubbleTop;

    // A click at y 100 in an area starting at 0 gives y0 -72, so the bubble goes below the click,
    // at 112.
    if (y0 < area.getY())
        y0 = click.y + bubbleBelowClick;

    const auto y = y0 < area.getY() + areaMargin ? area.getY() + areaMargin
                                                 : juce::jmin (y0, area.getBottom() - bubbleHeight - areaMargin);

    // Grown by the shadow margin on every side, so the visible bubble sits exactly at (x, y).
    return { x - shadowMargin, y - shadowMargin, popoverWidth, popoverHeight };
}

//==============================================================================
juce::Rectangle<int> NotePopover::getBubbleBounds() const
{
    return getLocalBounds().reduced (shadowMargin);
}

juce::Rectangle<int> NotePopover::getContentBounds() const
{
    // For 248 x 188 the bubble is 220 x 160 at (14, 14) and the content is 204 x 144 at (22, 22).
    return getBubbleBounds().reduced (bubbleInset);
}

void NotePopover::resized()
{
    auto content = getContentBounds();
    auto header = content.removeFromTop (headerHeight);
    closeButton.setBounds (header.removeFromRight (closeButtonSide));
    content.removeFromTop (headerGap);
    // The editor gets the rest: 204 x 118, which is 144 - 22 - 4.
    editor.setBounds (content);
    // The shadow image matches the component's size, so it is rebuilt on each resize.
    renderShadow();
}

void NotePopover::paint (juce::Graphics& g)
{
    // Drawn first so it lies beneath the bubble; it is invalid until the first render.
    if (shadowImage.isValid())
        g.drawImageAt (shadowImage, 0, 0);

    const auto bubble = getBubbleBounds();
    const auto content = getContentBounds();

    g.setColour (Theme::tintedBackground (1.0f));
    g.fillRoundedRectangle (bubble.toFloat(), cornerSize);

    if (title.isNotEmpty())
    {
        g.setColour (Theme::textBody());
        g.setFont (juce::Font (juce::FontOptions (titleFontHeight).withStyle ("Bold")));
        g.drawText (title,
                    content.getX(),
                    content.getY(),
                    content.getWidth() - juce::jmin (content.getWidth(), closeButtonSide),
                    juce::jmin (content.getHeight(), headerHeight),
                    juce::Justification::centredLeft,
                    false);
    }

    g.setColour (Theme::hairline());
    // At y 14 + 31 = 45 in local coordinates.
    g.drawHorizontalLine (bubble.getY() + ruleOffsetY, (float) content.getX(), (float) content.getRight());
}

void NotePopover::renderShadow()
{
    // With no area there is no image, and paint then skips the shadow.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::Image source (juce::Image::ARGB, getWidth(), getHeight(), true);

    {
        juce::Graphics g (source);
        g.setColour (Theme::shadow (shadowStrength));
        g.fillRoundedRectangle (getBubbleBounds().translated (0, shadowOffsetY).toFloat(), cornerSize);
    }

    juce::ImageConvolutionKernel kernel (shadowKernelSize);
    kernel.createGaussianBlur (shadowBlurRadius);

    juce::Image blurred (juce::Image::ARGB, getWidth(), getHeight(), true);
    // The blur goes into a second, cleared image rather than into the one being read.
    kernel.applyToImage (blurred, source, source.getBounds());
    shadowImage = blurred;
}

void NotePopover::applyTheme()
{
    const auto idle = Icons::deleteIcon (Theme::buttonIconIdle());
    const auto hover = Icons::deleteIcon (Theme::buttonIconHover());
    // The hover image serves for both the over state and the down state.
    closeButton.setImages (idle.get(), hover.get(), hover.get());

    editor.setColour (juce::TextEditor::backgroundColourId, Theme::panelFill());
    editor.setColour (juce::TextEditor::textColourId, Theme::textEmphasis());
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, Theme::accent());

    // The text colour id only reaches text typed from now on; what the editor holds keeps the
    // colour it was inserted with.
    editor.applyColourToAllText (Theme::textEmphasis(), true);
}

void NotePopover::themeChanged()
{
    applyTheme();
    // The shadow colour comes from the theme, so the image is rebuilt too.
    renderShadow();
    repaint();
}
