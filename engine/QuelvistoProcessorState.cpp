#include "engine/QuelvistoProcessor.h"

#include "document/DocumentXml.h"
#include "document/StoredNumber.h"
#include "engine/AnalysisChoices.h"
#include "engine/StateBlock.h"

#include <cmath>

// The plug-in state: the annotation document's "Annotations" element, extended with the
// viewport, the display mode, the display options and the parameter tree, inside JUCE's binary
// XML block. The host calls both functions on the message thread.
//
// The readers of every stored form, older ones included, are in document/DocumentXml beside the
// format's version and its history; only what acts on the parameter tree is read here.
namespace
{
// A parameter the stored tree leaves out takes its default, as in a fresh instance. The framework
// would keep the current value and save the parameter without one, so the project would reopen
// with a value other than the one it showed.
void addMissingParameters (juce::XmlElement& params, const juce::Array<juce::AudioProcessorParameter*>& all)
{
    for (auto* parameter : all)
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || params.getChildByAttribute ("id", ranged->paramID) != nullptr)
            continue;

        auto* child = params.createNewChildElement ("PARAM");
        child->setAttribute ("id", ranged->paramID);
        child->setAttribute ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()));
    }
}

// A host can automate a parameter to NaN. The instance acts on it as on the lowest value (a choice
// snaps to its first row, the switch reads as off), but the framework keeps the NaN, saves it and
// hands it back to the next host as the parameter's value. Saved and loaded trees hold that lowest
// value instead, so a project reopens as it sounded and showed.
void replaceNanValues (juce::XmlElement& params, const juce::Array<juce::AudioProcessorParameter*>& all)
{
    for (auto* parameter : all)
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        auto* child = ranged != nullptr ? params.getChildByAttribute ("id", ranged->paramID) : nullptr;

        if (child != nullptr && child->hasAttribute ("value") && std::isnan (StoredNumber::toDouble (child->getStringAttribute ("value"))))
            child->setAttribute ("value", ranged->convertFrom0to1 (0.0f));
    }
}
} // namespace

void QuelvistoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A parameter change still waiting for its update would be saved with the old band count,
    // which wins over the parameter on the next load: apply it first.
    if (juce::MessageManager::existsAndIsCurrentThread())
        handleUpdateNowIfNeeded();

    auto xml = writeStateWithoutParameters();
    rememberStateTheHostHolds (*xml);

    if (auto params = parameters.copyState().createXml())
    {
        replaceNanValues (*params, AudioProcessor::getParameters());
        xml->addChildElement (params.release());
    }

    copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> QuelvistoProcessor::writeStateWithoutParameters() const
{
    auto xml = annotationModel.writeToXml();

    xml->addChildElement (viewportRange.createXml().release());
    xml->addChildElement (DocumentXml::writeSpectrumMode (displayMode).release());

    xml->setAttribute ("analysisSource", DocumentXml::signalSourceToText (analysisSource.load()));
    xml->setAttribute ("holdFreeze", holdFreeze ? 1 : 0);
    xml->setAttribute ("sourceColours", DocumentXml::sourceColoursToText (sourceColours));
    xml->setAttribute ("bandColourIndex", bandColourIndex);
    xml->setAttribute ("defaultDrawingMode", defaultDrawingMode);
    return xml;
}

void QuelvistoProcessor::dropParameterDrivenParts (juce::XmlElement& state)
{
    if (auto* mode = state.getChildByName (DocumentXml::spectrumModeTag))
        mode->removeAttribute ("bandCount");
}

void QuelvistoProcessor::rememberStateTheHostHolds (const juce::XmlElement& state)
{
    // A copy shares the attributes' texts, the snapshots' spectra among them, with the original.
    hostHeldState = std::make_unique<juce::XmlElement> (state);
    dropParameterDrivenParts (*hostHeldState);
    hostToldOfChange = false;
}

void QuelvistoProcessor::storedStateChanged()
{
    if (outsideChangeDepth > 0 || hostToldOfChange)
        return;

    auto state = writeStateWithoutParameters();
    dropParameterDrivenParts (*state);

    if (hostHeldState != nullptr && state->isEquivalentTo (hostHeldState.get(), false))
        return;

    hostToldOfChange = true;
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

void QuelvistoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateBlock::readXml (data, sizeInBytes);

    if (xml == nullptr || ! DocumentXml::isStateRoot (*xml))
        return;

    // The host restores what it saved: telling it of these changes would mark a project modified
    // that has just been opened.
    const juce::ScopedValueSetter<int> outsideChange (outsideChangeDepth, outsideChangeDepth + 1);

    annotationModel.loadStoredState (*xml);

    if (auto* viewport = xml->getChildByName (DocumentXml::viewportTag))
        viewportRange.readFromXml (*viewport);

    // The display is told once, whether anything changed or not.
    const auto* spectrumMode = xml->getChildByName (DocumentXml::spectrumModeTag);
    if (spectrumMode != nullptr)
    {
        DocumentXml::readSpectrumMode (*spectrumMode, displayMode);
        displayMode.notifyListeners();
    }

    analysisSource = DocumentXml::parseSignalSource (xml->getStringAttribute ("analysisSource", "stereo"),
                                                     (int) SignalSource::mid);
    holdFreeze = xml->getIntAttribute ("holdFreeze", 0) != 0;
    sourceColours = DocumentXml::readSourceColours (*xml);
    bandColourIndex = xml->getIntAttribute ("bandColourIndex", AnnotationModel::defaultTraceColourIndex);
    defaultDrawingMode = xml->getIntAttribute ("defaultDrawingMode", 0);

    const auto bandRow = AnalysisChoices::bandRowForCount (displayMode.bandCount);

    if (auto* params = xml->getChildByName (parameters.state.getType()))
    {
        DocumentXml::makeParametersReadable (*params);
        addMissingParameters (*params, AudioProcessor::getParameters());
        replaceNanValues (*params, AudioProcessor::getParameters());
        const auto tree = juce::ValueTree::fromXml (*params);

        if (tree.isValid())
        {
            parameters.replaceState (tree);

            // The stored band count wins over a band-resolution parameter that disagrees.
            if (spectrumMode != nullptr)
                setChoiceIndex (AnalysisChoices::bandResolution, bandRow);
        }
    }
    else
    {
        // A document from before the parameters were stored: monitoring stays as it is.
        for (const auto& row : choiceRows)
        {
            const auto isBandResolution = row.parameter == &AnalysisChoices::bandResolution;
            setChoiceIndex (*row.parameter, isBandResolution ? bandRow : row.parameter->defaultRow);
        }
    }

    // A load is no change reported by the host: the next automation of any choice counts again.
    for (const auto& row : choiceRows)
        (this->*row.lastIndex).exchange (-1);

    for (const auto& row : choiceRows)
        (this->*row.changed).exchange (false);

    cancelPendingUpdate();
    applyAnalysisOptions (false, false, false);
    rememberStateTheHostHolds (*writeStateWithoutParameters());
}
