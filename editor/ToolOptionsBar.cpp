/*
 * Lays out and paints the tool options pill. Undo and redo buttons forward to onUndo and onRedo,
 * each skipped while empty. Only while the pencil is the active tool, a drawing-mode button and a
 * mode wheel for the default drawing mode also appear. The wheel is attached to a host component
 * given through setWheelHost. A mode picked on the wheel is stored, shown on the button's icon and
 * reported through onDefaultModeChosen, while setDefaultDrawingMode pushes a mode in the other
 * direction.
 */
#include "editor/ToolOptionsBar.h"

#include "widgets/Icons.h"

namespace
{
constexpr int numDrawingModes = 5;
constexpr int labelBelowWheel = 3;
} // namespace

ToolOptionsBar::ToolOptionsBar()
{
    Theme::addListener (this);

    undoButton.setIcon (Icons::undoIcon);
    redoButton.setIcon (Icons::redoIcon);
    undoButton.onClick = [this] {
        if (onUndo != nullptr)
            onUndo();
    };
    redoButton.onClick = [this] {
        if (onRedo != nullptr)
            onRedo();
    };

    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addChildComponent (modeButton);
    // Sets the hidden mode button's icon now, so it is already right when the pencil first shows
    // the button.
    updateModeButton (defaultDrawingMode);

    modeWheel.setIcon (Icons::cogHubIcon);
    modeWheel.setMirrored (false);
    modeWheel.setWrapAround (false);
    modeWheel.setCaption ("Mode");
    modeWheel.setLabelSide (labelBelowWheel);
    // Stores the mode and updates the icon before reporting it, so the field and the icon agree
    // even when no listener is installed.
    modeWheel.onChange = [this] (int mode) {
        defaultDrawingMode = mode;
        updateModeButton (mode);

        if (onDefaultModeChosen != nullptr)
            onDefaultModeChosen (mode);
    };

    // Not the pencil yet: the wheel stays closed and the mode button hidden.
    modeWheel.close();
}

ToolOptionsBar::~ToolOptionsBar()
{
    Theme::removeListener (this);
}

//==============================================================================
void ToolOptionsBar::setWheelHost (juce::Component& host)
{
    modeWheel.attachTo (host, 1); // in front of the host's other children
}

void ToolOptionsBar::repositionWheel()
{
    modeWheel.reposition();
}

void ToolOptionsBar::closeWheel()
{
    modeWheel.close();
}

void ToolOptionsBar::setActiveTool (ToolMode tool)
{
    // Picking the same tool again changes nothing, so layout and repaint run only on a real
    // switch.
    if (tool == activeTool)
        return;

    activeTool = tool;
    const auto pencil = tool == ToolMode::pencil;

    if (! pencil)
        modeWheel.close();

    modeButton.setVisible (pencil);
    // Re-runs layout because resized places the mode button and updates separatorX only while that
    // button is visible.
    resized();
    repaint();
}

void ToolOptionsBar::setUndoRedoEnabled (bool canUndo, bool canRedo)
{
    undoButton.setEnabled (canUndo);
    redoButton.setEnabled (canRedo);
}

void ToolOptionsBar::setDefaultDrawingMode (int mode)
{
    // An out-of-range mode is clamped into 0..4 (7 becomes 4) before it reaches the field, the
    // icon and the wheel.
    mode = juce::jlimit (0, numDrawingModes - 1, mode);
    defaultDrawingMode = mode;
    updateModeButton (mode);
    modeWheel.selectId (mode);
}

void ToolOptionsBar::updateModeButton (int mode)
{
    modeButton.setIcon (Icons::drawingModeIcon (mode));
}

int ToolOptionsBar::getPreferredWidth() const
{
    const auto button = Theme::toolButtonSize();
    const auto gap = Theme::toolButtonGap();
    // With a 28 px button, a 4 px gap and 6 px padding, the pencil width is 3 x 32 + 1 + 12 = 109
    // px against 4 + 56 + 12 = 72 px otherwise. The width depends on activeTool, so it changes
    // after setActiveTool.
    const auto content = activeTool == ToolMode::pencil ? 3 * (button + gap) + 1 : gap + 2 * button;
    return 2 * Theme::toolbarPadding() + content;
}

int ToolOptionsBar::getPreferredHeight() const
{
    return Theme::toolOptionsBarHeight();
}

//==============================================================================
void ToolOptionsBar::resized()
{
    const auto button = Theme::toolButtonSize();
    const auto inset = Theme::toolbarPadding();
    const auto gap = Theme::toolButtonGap();

    undoButton.setBounds (inset, inset, button, button);
    redoButton.setBounds (inset + gap + button, inset, button, button);

    if (modeButton.isVisible())
    {
        // With the same sizes, the separator falls at x 70 and the mode button starts one pixel
        // past the next gap, at x 75.
        separatorX = 2 * button + inset + 2 * gap;
        modeButton.setBounds (separatorX + gap + 1, inset, button, button);
    }
}

void ToolOptionsBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto pill = juce::Rectangle<float> (bounds.getX() + 0.5f,
                                              bounds.getY() + 0.5f,
                                              juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                              juce::jmax (bounds.getHeight() - 1.0f, 0.0f));
    const auto fill = Theme::barFill();
    // Scales the theme's own alpha by barFillAlpha and caps the result at 255, so a factor above
    // one cannot overflow the 8-bit value.
    const auto alpha = juce::jmin (255, juce::roundToInt ((float) fill.getAlpha() * Theme::barFillAlpha()));

    g.setColour (fill.withAlpha ((juce::uint8) alpha));
    g.fillRoundedRectangle (pill, juce::jmin (pill.getWidth(), pill.getHeight()) * 0.5f);

    if (modeButton.isVisible())
    {
        const auto inset = Theme::toolbarPadding();
        g.setColour (Theme::hairline());
        g.drawVerticalLine (separatorX, (float) inset, (float) (Theme::toolButtonSize() + inset));
    }
}

void ToolOptionsBar::themeChanged()
{
    repaint();
}
