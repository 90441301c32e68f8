/*
 * Builds the left strip and keeps its controls in step with the display mode and with the editor's
 * mirrored settings. The FFT and RTA toggles write SpectrumDisplayMode directly and notify its
 * listeners only when a flag really changed. Every other control reports through the editor's
 * callbacks. The five source buttons share one radio group and are recorded in sourceButtons in
 * strip order. Each source owns a palette index in sourceColourIndices, and the current source's
 * index is also the FFT colour: setSignalSource and setSourceColourIndex both end in
 * setFftColourIndex, which raises fftColourSyncing so the wheel's echo is not reported. The
 * setters dereference the buttons and wheels built here.
 */
#include "editor/AnalyzerToolbars.h"

#include "document/AnnotationModel.h"
#include "editor/ToolHelpTexts.h"
#include "engine/AnalysisChoices.h"

// The left strip: display layers, analysis options, the reference curve, the analysed source
// and input monitoring.

namespace
{
// Radio group id of the five source buttons; it differs from the right strip's tool group id.
constexpr int sourceRadioGroup = 200;
// Highest index of the ten-colour item palette; setters clamp into 0..9, e.g. 12 becomes 9 and -3
// becomes 0.
constexpr int lastPaletteIndex = 9;
} // namespace

void AnalyzerToolbars::buildLeftToolbar()
{
    auto& layers = *leftStrip.addNotch (0, NotchToolbar::startGroup, false);

    fftButton = addToggle (layers, "FFT", false);
    fftButton->setGlyph ("FFT");
    fftButton->onClick = [this] {
        // The old value in a local: the two sides of a comparison are evaluated in no set order.
        const auto wasVisible = std::exchange (displayMode.fftVisible, fftButton->getToggleState());

        if (wasVisible != displayMode.fftVisible)
            displayMode.notifyListeners();
    };
    trackTool (*fftButton, "FFT", ToolHelpTexts::fixedText ("FFT"));

    fftColourButton = layers.addButton ("FFT colour");
    paintColourSwatch (*fftColourButton, fftColourIndex);
    // Ten options, one per palette index, with wrap-around set; the selected id is the palette
    // index itself.
    fftColourWheel = makeWheel (*fftColourButton, 10, false, true, "FFT Colour");
    fftColourWheel->selectId (fftColourIndex);
    // fftColourWheelChanged repaints the swatch and source colour, then reports only when
    // fftColourSyncing is false.
    fftColourWheel->onChange = [this] (int id) { fftColourWheelChanged (id); };
    // The first change of a gesture passes this wheel to closeWheelsExcept as the one to keep.
    fftColourWheel->onBeginChange = [this] { closeWheelsExcept (fftColourWheel.get(), nullptr); };
    trackTool (*fftColourButton, "FFT colour", ToolHelpTexts::fixedText ("FFT colour"));

    auto& analysis = *leftStrip.addNotch (0, NotchToolbar::startGroup, false);

    rtaButton = addToggle (analysis, "RTA", true);
    rtaButton->setGlyph ("RTA");
    rtaButton->onClick = [this] {
        const auto wereVisible = std::exchange (displayMode.bandsVisible, rtaButton->getToggleState());

        if (wereVisible != displayMode.bandsVisible)
            displayMode.notifyListeners();
    };
    trackTool (*rtaButton, "RTA", ToolHelpTexts::fixedText ("RTA"));

    bandsButton = analysis.addButton ("Bands");
    // The face shows the short label of the current row, initially
    // AnalysisChoices::defaultBandResolutionRow.
    bandsButton->setGlyph (AnalysisChoices::bandResolutionChoices[(size_t) bandResolutionIndex].shortLabel);
    bandsWheel = makeWheel (*bandsButton, (int) AnalysisChoices::bandResolutionChoices.size(), false, false, "Band Resolution");
    bandsWheel->selectId (bandResolutionIndex);
    // Ids are row indices into bandResolutionChoices and go to the editor unchanged.
    bandsWheel->onChange = [this] (int id) {
        if (! parameterWheelsSyncing)
            callIfSet (onBandResolutionChosen, id);
    };
    bandsWheel->onBeginChange = [this] { closeWheelsExcept (bandsWheel.get(), nullptr); };
    // The tip is built from bandResolutionIndex each time it is shown, so it names the row current
    // at that moment.
    trackTool (*bandsButton, "Band resolution", [this] { return ToolHelpTexts::bandResolution (bandResolutionIndex); });

    windowButton = analysis.addButton ("Window");
    windowButton->setGlyph (AnalysisChoices::drWindowChoices[(size_t) drWindowIndex].shortLabel);
    windowWheel = makeWheel (*windowButton, (int) AnalysisChoices::drWindowChoices.size(), false, false, "DR Window");
    windowWheel->selectId (drWindowIndex);
    windowWheel->onChange = [this] (int id) {
        if (! parameterWheelsSyncing)
            callIfSet (onDrWindowChosen, id);
    };
    windowWheel->onBeginChange = [this] { closeWheelsExcept (windowWheel.get(), nullptr); };
    trackTool (*windowButton, "DR window", [this] { return ToolHelpTexts::drWindow (drWindowIndex); });

    bandColourButton = analysis.addButton ("Band colour");
    paintColourSwatch (*bandColourButton, bandColourIndex);
    bandColourWheel = makeWheel (*bandColourButton, 10, false, true, "Band Colour");
    bandColourWheel->selectId (bandColourIndex);
    // The swatch and bandColourIndex follow the wheel before the editor hears of it.
    bandColourWheel->onChange = [this] (int id) {
        bandColourIndex = id;
        paintColourSwatch (*bandColourButton, id);
        callIfSet (onBandColourChosen, id);
    };
    bandColourWheel->onBeginChange = [this] { closeWheelsExcept (bandColourWheel.get(), nullptr); };
    trackTool (*bandColourButton, "Band colour", ToolHelpTexts::fixedText ("Band colour"));

    auto& tilt = *leftStrip.addNotch (0, NotchToolbar::centreGroup, false);

    tiltButton = tilt.addButton ("Tilt");
    tiltButton->setIcon (Icons::tiltFlatIcon);
    // No caption is passed for the tilt wheel.
    tiltWheel = makeWheel (*tiltButton, (int) AnalysisChoices::tiltChoices.size(), false, false, {});
    juce::Array<CogSelect::Option> tiltOptions;

    // Ids stay the row indices while the list is reversed: with three rows the wheel lists ids 2,
    // 1, 0 in that order.
    for (size_t row = 0; row < AnalysisChoices::tiltChoices.size(); ++row)
        tiltOptions.add ({ (int) row, AnalysisChoices::tiltChoices[row].shortLabel });

    tiltWheel->setOptions (reversedOptions (tiltOptions));
    tiltWheel->selectId (tiltIndex);
    tiltWheel->onChange = [this] (int id) {
        if (! parameterWheelsSyncing)
            callIfSet (onTiltChosen, id);
    };
    tiltWheel->onBeginChange = [this] { closeWheelsExcept (tiltWheel.get(), nullptr); };
    trackTool (*tiltButton, "Spectral tilt", [this] { return ToolHelpTexts::spectralTilt (tiltIndex); });

    auto& sources = *leftStrip.addNotch (0, NotchToolbar::endGroup, false);

    referenceCurveButton = addToggle (sources, "Reference Curve", false);
    referenceCurveButton->setIcon (Icons::referenceCurveIcon);
    referenceCurveButton->onClick = [this] {
        // Reports the state after the click; nothing here changes the display mode.
        callIfSet (onReferenceCurveToggled, referenceCurveButton->getToggleState());
    };
    trackTool (*referenceCurveButton, "Reference Curve", ToolHelpTexts::fixedText ("Reference Curve"));

    // The order of these calls fixes the slot order in sourceButtons (St, L, R, M, S), and
    // sourceButtonFor falls back to the first slot, Stereo.
    addSourceButton (sources, "St", SignalSource::stereo, "Stereo", "Stereo");
    addSourceButton (sources, "L", SignalSource::left, "Left", "Left");
    addSourceButton (sources, "R", SignalSource::right, "Right", "Right");
    addSourceButton (sources, "M", SignalSource::mid, "Mid (M)", "Mid (M)");
    addSourceButton (sources, "S", SignalSource::side, "Side (S)", "Side (S)");

    // Stereo starts lit without notification, matching signalSource's default. It is also the only
    // source button given an icon.
    auto* stereo = sourceButtonFor (SignalSource::stereo);
    stereo->setIcon (Icons::stereoIcon);
    stereo->setToggleState (true, juce::dontSendNotification);

    // Each source button shows its own swatch from sourceColourIndices, which all start at index
    // 1.
    for (const auto source : { SignalSource::left, SignalSource::right, SignalSource::mid, SignalSource::side, SignalSource::stereo })
        sourceButtonFor (source)->setSwatchColour (AnnotationModel::paletteColour (getSourceColourIndex (source)));

    auto& monitoring = *leftStrip.addNotch (1, NotchToolbar::endGroup, true);

    // Monitoring starts on; each click reports the new state.
    monitoringButton = addToggle (monitoring, "Monitoring", true);
    monitoringButton->setGlyph ("IN");
    monitoringButton->onClick = [this] {
        callIfSet (onMonitoringToggled, monitoringButton->getToggleState());
    };
    trackTool (*monitoringButton, "Input monitoring", ToolHelpTexts::fixedText ("Input monitoring"));
}

// The initial state is set without notification, so no onClick runs while the strips are built.
LedToolButton* AnalyzerToolbars::addToggle (Notch& notch, const juce::String& name, bool initiallyOn)
{
    auto* button = notch.addButton (name);
    button->setClickingTogglesState (true);
    button->setToggleState (initiallyOn, juce::dontSendNotification);
    return button;
}

void AnalyzerToolbars::addSourceButton (Notch& notch, const juce::String& label, SignalSource source, const juce::String& name, const char* tooltipName)
{
    auto* button = notch.addButton (name);
    button->setGlyph (label);
    button->setClickingTogglesState (true);
    // All five buttons share sourceRadioGroup, so lighting one switches the others off.
    button->setRadioGroupId (sourceRadioGroup);
    // The radio group sends a click to the button it switches off, too: only the button
    // switched on reports.
    button->onClick = [this, button, source] {
        if (button->getToggleState())
            sourceClicked (source);
    };

    // The button takes the first empty slot. Once every slot is filled, a further button is not
    // recorded.
    for (auto& slot : sourceButtons)
    {
        if (slot.button == nullptr)
        {
            slot = { button, source };
            break;
        }
    }

    trackTool (*button, tooltipName, ToolHelpTexts::fixedText (tooltipName));
}

//==============================================================================
// Sources

bool AnalyzerToolbars::sideUnavailable() const
{
    // Without a query, Side counts as available.
    return isSideUnavailable != nullptr && isSideUnavailable();
}

void AnalyzerToolbars::sourceClicked (SignalSource source)
{
    // The input became mono while "S" was still enabled: the click has just lit "S", so the
    // current source's button is lit again instead, and the source stays as it is.
    if (source == SignalSource::side && sideUnavailable())
    {
        sourceButtonFor (signalSource)->setToggleState (true, juce::dontSendNotification);
        return;
    }

    // signalSource is not changed here. It changes only when the editor mirrors the choice back
    // through setSignalSource.
    callIfSet (onSourceChosen, source);
}

void AnalyzerToolbars::refreshSideAvailability()
{
    // The state is evaluated once per call from the editor's query.
    sourceButtonFor (SignalSource::side)->setEnabled (! sideUnavailable());
}

void AnalyzerToolbars::setSignalSource (SignalSource source)
{
    // A value outside the SignalSource range leaves everything unchanged.
    if (! juce::isPositiveAndBelow ((int) source, signalSourceCount))
        return;

    signalSource = source;

    // Every slot is set without notification, so no onClick runs and no onSourceChosen echo is
    // sent.
    for (const auto& slot : sourceButtons)
        slot.button->setToggleState (slot.source == source, juce::dontSendNotification);

    // The FFT swatch and wheel take the new source's stored colour.
    setFftColourIndex (getSourceColourIndex (source));
}

LedToolButton* AnalyzerToolbars::sourceButtonFor (SignalSource source) const
{
    for (const auto& slot : sourceButtons)
        if (slot.source == source)
            return slot.button;

    // No slot matches: the first slot's button, Stereo, is returned.
    return sourceButtons.front().button;
}

const AnalyzerToolbars::SourceButton* AnalyzerToolbars::findSourceButton (const juce::Component* component) const
{
    for (const auto& slot : sourceButtons)
        if (slot.button == component)
            return &slot;

    // Null for any component that is not a source button.
    return nullptr;
}

//==============================================================================
// Colours

void AnalyzerToolbars::setSourceColourIndex (SignalSource source, int paletteIndex)
{
    if (! juce::isPositiveAndBelow ((int) source, signalSourceCount))
        return;

    paletteIndex = juce::jlimit (0, lastPaletteIndex, paletteIndex);
    sourceColourIndices[(size_t) source] = paletteIndex;
    sourceButtonFor (source)->setSwatchColour (AnnotationModel::paletteColour (paletteIndex));

    // The current source's colour is also the FFT colour, so the FFT swatch and wheel follow it.
    if (source == signalSource)
        setFftColourIndex (paletteIndex);
}

// Writes one value into both fftColourIndex and the current source's slot, so the two never
// differ. No clamping happens here: callers pass a clamped index or a wheel id.
void AnalyzerToolbars::showFftColour (int paletteIndex)
{
    fftColourIndex = paletteIndex;
    paintColourSwatch (*fftColourButton, paletteIndex);
    sourceColourIndices[(size_t) signalSource] = paletteIndex;
    sourceButtonFor (signalSource)->setSwatchColour (AnnotationModel::paletteColour (paletteIndex));
}

void AnalyzerToolbars::setFftColourIndex (int paletteIndex)
{
    showFftColour (juce::jlimit (0, lastPaletteIndex, paletteIndex));

    // The flag is raised only around selectId, so a change that selectId passes to the wheel's
    // onChange is shown but not reported. ScopedValueSetter restores the previous value on leaving
    // the scope.
    const juce::ScopedValueSetter<bool> syncing (fftColourSyncing, true);
    fftColourWheel->selectId (fftColourIndex);
}

void AnalyzerToolbars::fftColourWheelChanged (int paletteIndex)
{
    showFftColour (paletteIndex);

    // Only a turn by the user reaches onFftColourChosen.
    if (! fftColourSyncing)
        callIfSet (onFftColourChosen, paletteIndex);
}

void AnalyzerToolbars::setBandColourIndex (int paletteIndex)
{
    // Clamped like the other colour setters. The swatch and wheel follow the new index.
    bandColourIndex = juce::jlimit (0, lastPaletteIndex, paletteIndex);
    paintColourSwatch (*bandColourButton, bandColourIndex);
    bandColourWheel->selectId (bandColourIndex);
}
