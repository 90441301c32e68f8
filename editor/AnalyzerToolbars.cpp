/*
 * Builds the analyser's left and right tool strips, with cog wheels attached behind their buttons,
 * and keeps them in step with the display mode and with the settings the editor pushes in.
 * wheelsInClosingOrder is the one list of wheels that closing, repositioning and button-to-wheel
 * lookup all walk. A press on any tracked tool closes every other wheel. Tracked tools carry a
 * name and tooltip for help mode. A vertical drag on an enabled source button chooses that source
 * and steps a palette colour through the FFT colour wheel.
 */
#include "editor/AnalyzerToolbars.h"

#include "document/AnnotationModel.h"
#include "engine/AnalysisChoices.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int itemPaletteSize = 10; // rows of AnnotationModel::paletteColour
} // namespace

AnalyzerToolbars::AnalyzerToolbars (SpectrumDisplayMode& displayModeToShow)
    : displayMode (displayModeToShow)
{
    // The container lets clicks on itself pass through; only its children take them.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (leftStrip);
    addAndMakeVisible (rightStrip);

    buildLeftToolbar();
    buildRightToolbar();

    // Registers, then runs the handler once, so the buttons and the bands wheel start from the
    // current mode rather than from their defaults.
    displayMode.addListener (this);
    displayModeChanged();
    refreshSideAvailability();
}

AnalyzerToolbars::~AnalyzerToolbars()
{
    displayMode.removeListener (this);

    // Each tracked tool had this added as a mouse listener in registerTrackedTool; it is taken off
    // before the list goes.
    for (const auto& tool : trackedTools)
        tool.component->removeMouseListener (this);

    trackedTools.clear();
    themeSelect.reset();

    // Each wheel detaches from its button while the strips still own the buttons.
    for (auto* wheel : { &bandsWheel, &windowWheel, &tiltWheel, &fftColourWheel, &bandColourWheel, &strokeColourWheel, &pointsWheel, &drawingModeWheel, &meterColourWheel, &snapshotOpacityWheel, &snapshotColourWheel })
        wheel->reset();
}

//==============================================================================
int AnalyzerToolbars::getLeftStripWidth() const
{
    return leftStrip.getPreferredThickness();
}

int AnalyzerToolbars::getRightStripWidth() const
{
    return rightStrip.getPreferredThickness();
}

int AnalyzerToolbars::getHoldButtonCentreY() const
{
    // -1 while there is no hold button.
    if (holdButton == nullptr)
        return -1;

    // Maps the button's bounds into this component's coordinates, whatever component the button
    // sits in.
    const auto area = getLocalArea (holdButton, holdButton->getLocalBounds());
    return area.getY() + area.getHeight() / 2;
}

void AnalyzerToolbars::resized()
{
    auto area = getLocalBounds();
    // Each strip takes its preferred width off its side, and the middle stays free.
    leftStrip.setBounds (area.removeFromLeft (getLeftStripWidth()));
    rightStrip.setBounds (area.removeFromRight (getRightStripWidth()));
    repositionWheels();
}

//==============================================================================
void AnalyzerToolbars::displayModeChanged()
{
    // A bandCount found in no row of the table falls back to the default row; if several rows
    // match, the last one wins.
    bandResolutionIndex = AnalysisChoices::defaultBandResolutionRow;

    for (size_t row = 0; row < AnalysisChoices::bandResolutionChoices.size(); ++row)
        if (AnalysisChoices::bandResolutionChoices[row].value == displayMode.bandCount)
            bandResolutionIndex = (int) row;

    rtaButton->setToggleState (displayMode.bandsVisible, juce::dontSendNotification);
    fftButton->setToggleState (displayMode.fftVisible, juce::dontSendNotification);

    bandsButton->setGlyph (AnalysisChoices::bandResolutionChoices[(size_t) bandResolutionIndex].shortLabel);
    // With the bars hidden, their resolution button is disabled and its wheel is closed below.
    bandsButton->setEnabled (displayMode.bandsVisible);
    bandsButton->repaint();

    {
        // parameterWheelsSyncing is true only within this block, around a selection the code makes
        // itself.
        const juce::ScopedValueSetter<bool> syncing (parameterWheelsSyncing, true);
        bandsWheel->selectId (bandResolutionIndex);
    }

    if (! displayMode.bandsVisible)
        bandsWheel->close();
}

//==============================================================================
// Settings mirrored by the editor

void AnalyzerToolbars::setDrWindowIndex (int row)
{
    // Any row is clamped into the table before it is used as an index.
    drWindowIndex = juce::jlimit (0, (int) AnalysisChoices::drWindowChoices.size() - 1, row);
    windowButton->setGlyph (AnalysisChoices::drWindowChoices[(size_t) drWindowIndex].shortLabel);

    const juce::ScopedValueSetter<bool> syncing (parameterWheelsSyncing, true);
    windowWheel->selectId (drWindowIndex);
}

void AnalyzerToolbars::setTiltIndex (int row)
{
    tiltIndex = juce::jlimit (0, (int) AnalysisChoices::tiltChoices.size() - 1, row);
    // Row 1 gets the gentle icon, row 2 the steep one, and any other row the flat one.
    tiltButton->setIcon (tiltIndex == 1 ? Icons::tiltGentleIcon : tiltIndex == 2 ? Icons::tiltSteepIcon
                                                                                 : Icons::tiltFlatIcon);
    // By id: the wheel holds its options last first.
    const juce::ScopedValueSetter<bool> syncing (parameterWheelsSyncing, true);
    tiltWheel->selectId (tiltIndex);
}

void AnalyzerToolbars::setMonitoring (bool on)
{
    monitoringButton->setToggleState (on, juce::dontSendNotification);
}

void AnalyzerToolbars::revealBandResolutionWheel()
{
    bandsWheel->reveal();
}

void AnalyzerToolbars::revealDrWindowWheel()
{
    windowWheel->reveal();
}

void AnalyzerToolbars::revealTiltWheel()
{
    tiltWheel->reveal();
}

void AnalyzerToolbars::closeAllWheels()
{
    // With null for both, nothing is kept open, the theme selector included.
    closeWheelsExcept (nullptr, nullptr);
}

//==============================================================================
// Wheels

std::unique_ptr<CogSelect> AnalyzerToolbars::makeWheel (LedToolButton& button, int numOptions, bool mirrored, bool wrapAround, const juce::String& caption)
{
    auto wheel = std::make_unique<CogSelect> (button, numOptions);
    wheel->setIcon (Icons::cogHubIcon);
    wheel->attachTo (*this, 0); // behind the strips: the notch holes show it round its button
    wheel->setMirrored (mirrored);
    wheel->setWrapAround (wrapAround);
    wheel->setCaption (caption);
    return wheel;
}

std::vector<CogSelect*> AnalyzerToolbars::wheelsInClosingOrder() const
{
    // A new wheel must be added here and to the destructor's list. Callers skip null entries.
    return { bandsWheel.get(), windowWheel.get(), tiltWheel.get(), fftColourWheel.get(), bandColourWheel.get(), strokeColourWheel.get(), pointsWheel.get(), drawingModeWheel.get(), meterColourWheel.get(), snapshotOpacityWheel.get(), snapshotColourWheel.get() };
}

void AnalyzerToolbars::closeWheelsExcept (CogSelect* keep, ThemeSelect* keepTheme)
{
    for (auto* wheel : wheelsInClosingOrder())
        if (wheel != nullptr && wheel != keep)
            wheel->close();

    // The theme selector is not in the wheel list, so it is closed on its own, unless it is the
    // one kept.
    if (themeSelect != nullptr && themeSelect.get() != keepTheme)
        themeSelect->close();
}

void AnalyzerToolbars::repositionWheels()
{
    for (auto* wheel : wheelsInClosingOrder())
        if (wheel != nullptr)
            wheel->reposition();

    if (themeSelect != nullptr)
        themeSelect->reposition();
}

// Matches by button identity; null for a null button or for a button without a wheel.
CogSelect* AnalyzerToolbars::wheelOf (const juce::Component* button) const
{
    for (auto* wheel : wheelsInClosingOrder())
        if (wheel != nullptr && &wheel->getButton() == button)
            return wheel;

    return nullptr;
}

//==============================================================================
// Tracked tools and help tips

void AnalyzerToolbars::trackTool (juce::Component& button, const char* name, const juce::String& text)
{
    // The fixed text is copied into a callback that always returns it.
    registerTrackedTool (button, name, [text] { return text; });
}

void AnalyzerToolbars::trackTool (juce::Component& button, const char* name, std::function<juce::String()> tooltip)
{
    registerTrackedTool (button, name, std::move (tooltip));
}

void AnalyzerToolbars::registerTrackedTool (juce::Component& button, const char* name, std::function<juce::String()> tooltip)
{
    // Events from the button's own children are not delivered: the second argument is false.
    button.addMouseListener (this, false);
    trackedTools.push_back ({ &button, name, std::move (tooltip) });
}

const AnalyzerToolbars::TrackedTool* AnalyzerToolbars::findTrackedTool (const juce::Component* component) const
{
    for (const auto& tool : trackedTools)
        if (tool.component == component)
            return &tool;

    return nullptr;
}

void AnalyzerToolbars::showHelpFor (juce::Component& component)
{
    // Needs both a tracked entry and a callback; the tooltip function runs each time a tip is
    // shown.
    if (const auto* tool = findTrackedTool (&component); tool != nullptr && onShowHelpTip != nullptr)
        onShowHelpTip (component, juce::String (tool->name), tool->tooltip());
}

void AnalyzerToolbars::helpClicked()
{
    // With help on, shows the tip of the first tracked tool under the mouse and stops. With help
    // off or no tool under the mouse, the tip is hidden.
    if (helpButton->getToggleState())
        for (const auto& tool : trackedTools)
            if (tool.component->isMouseOver (true))
                return showHelpFor (*tool.component);

    callIfSet (onHideHelpTip);
}

void AnalyzerToolbars::mouseEnter (const juce::MouseEvent& e)
{
    // Tips follow the pointer only while the help button is showing and toggled on.
    if (helpButton != nullptr && helpButton->isShowing() && helpButton->getToggleState())
        if (auto* component = e.eventComponent; findTrackedTool (component) != nullptr)
            showHelpFor (*component);
}

void AnalyzerToolbars::mouseExit (const juce::MouseEvent&)
{
    // Leaving any tracked tool hides the tip, whatever help mode is in.
    callIfSet (onHideHelpTip);
}

//==============================================================================
// Presses on tracked tools: the other wheels close, and a source button may start a palette drag.

void AnalyzerToolbars::mouseDown (const juce::MouseEvent& e)
{
    const auto* pressed = e.eventComponent;
    // Keeps only the pressed button's own wheel open, and the theme selector as well when the
    // appearance button was pressed.
    closeWheelsExcept (wheelOf (pressed), pressed == appearanceButton ? themeSelect.get() : nullptr);

    // Each press clears any drag left from the last one before deciding whether a new one starts.
    dragButton = nullptr;
    dragging = false;

    const auto* source = findSourceButton (pressed);

    // Only a press on an enabled source button can start a drag.
    if (source == nullptr || ! source->button->isEnabled())
        return;

    // "S" may still be enabled after the input became mono; it starts no drag then.
    if (source->source == SignalSource::side && sideUnavailable())
        return;

    dragButton = source->button;
    dragSource = source->source;
    dragStartY = e.position.y;
    // The start position and colour row are the fixed base that every drag step is counted from.
    dragStartColourIndex = getSourceColourIndex (dragSource);
}

void AnalyzerToolbars::mouseDrag (const juce::MouseEvent& e)
{
    if (dragButton == nullptr || e.eventComponent != dragButton)
        return;

    const auto dy = e.position.y - dragStartY;

    if (! dragging)
    {
        // Under the threshold the press is still only a click. Crossing it chooses the source,
        // once per press, because dragging stays set until mouseUp.
        if (std::abs (dy) < (float) Theme::dragThreshold())
            return;

        dragging = true;
        callIfSet (onSourceChosen, dragSource);
    }

    dragButton->swallowNextClick = true;

    // Halves to even (the default rounding mode); down raises the index, wrapping through the ten.
    const auto steps = (int) std::nearbyint (dy / (float) Theme::swatchDragStep());
    // The double modulo keeps a negative sum in range: start 2 and steps -5 give (-3 % 10 + 10) %
    // 10 = 7.
    fftColourWheel->selectId (((dragStartColourIndex + steps) % itemPaletteSize + itemPaletteSize) % itemPaletteSize);
}

void AnalyzerToolbars::mouseUp (const juce::MouseEvent&)
{
    // Any release ends the drag, whichever component gets it.
    dragButton = nullptr;
    dragging = false;
}

//==============================================================================
// Lookups

LedToolButton* AnalyzerToolbars::getButton (const juce::String& name) const
{
    // Searches both strips, and each item's notch buttons as well; returns the first name match,
    // or null.
    for (const auto* strip : { &leftStrip, &rightStrip })
    {
        for (const auto& item : strip->getItems())
        {
            if (item.button != nullptr && item.button->getName() == name)
                return item.button;

            if (item.notch != nullptr)
                for (auto* button : item.notch->getButtons())
                    if (button->getName() == name)
                        return button;
        }
    }

    return nullptr;
}

CogSelect* AnalyzerToolbars::getWheelSelect (const juce::String& buttonName) const
{
    return wheelOf (getButton (buttonName));
}

int AnalyzerToolbars::getSourceColourIndex (SignalSource source) const
{
    const auto index = (int) source;
    // A source outside 0..signalSourceCount-1 reads palette row 0.
    return juce::isPositiveAndBelow (index, signalSourceCount) ? sourceColourIndices[(size_t) index] : 0;
}

int AnalyzerToolbars::nearestPaletteIndex (juce::Colour colour)
{
    auto nearest = 0;
    auto nearestDistance = std::numeric_limits<int>::max();

    for (int index = 0; index < itemPaletteSize; ++index)
    {
        const auto entry = AnnotationModel::paletteColour (index);

        // An exact ARGB match returns at once. Otherwise the result is the closest row by squared
        // RGB distance, with alpha ignored; on a tie the lower row wins. The largest sum, 3 ×
        // 255², fits in an int.
        if (entry.getARGB() == colour.getARGB())
            return index;

        const auto square = [] (int v) { return v * v; };
        const auto distance = square ((int) entry.getRed() - (int) colour.getRed())
                              + square ((int) entry.getGreen() - (int) colour.getGreen())
                              + square ((int) entry.getBlue() - (int) colour.getBlue());

        if (distance < nearestDistance)
        {
            nearest = index;
            nearestDistance = distance;
        }
    }

    return nearest;
}

juce::Array<CogSelect::Option> AnalyzerToolbars::reversedOptions (const juce::Array<CogSelect::Option>& options)
{
    juce::Array<CogSelect::Option> reversed;

    // Counts down from the last option, so the last comes first in the result.
    for (int i = options.size(); --i >= 0;)
        reversed.add (options.getReference (i));

    return reversed;
}

void AnalyzerToolbars::paintColourSwatch (LedToolButton& button, int paletteIndex)
{
    // The face is the palette colour itself, whatever the tint of the moment.
    button.setIcon ([colour = AnnotationModel::paletteColour (paletteIndex)] (juce::Colour) { return Icons::swatchDiscIcon (colour); });
}
