#include "engine/QuelvistoProcessor.h"

#include "document/DocumentXml.h"
#include "document/StoredNumber.h"
#include "engine/AnalysisChoices.h"
#include "engine/StateBlock.h"

// The plug-in state: the annotation document's "Annotations" element, extended with the
// viewport, the display mode, the display options and the parameter tree, inside JUCE's binary
// XML block. The host calls both functions on the message thread.
namespace
{
const juce::Identifier spectrumModeTag{ "SpectrumMode" };

int bandRowForCount (int bandCount)
{
    const auto& rows = AnalysisChoices::bandResolutionChoices;

    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].value == bandCount)
            return (int) row;

    return AnalysisChoices::defaultBandResolutionRow;
}

std::unique_ptr<juce::XmlElement> createSpectrumModeXml (const SpectrumDisplayMode& mode)
{
    auto element = std::make_unique<juce::XmlElement> (spectrumModeTag);
    element->setAttribute ("bandCount", mode.bandCount);
    element->setAttribute ("bandsVisible", mode.bandsVisible ? 1 : 0);
    element->setAttribute ("fftVisible", mode.fftVisible ? 1 : 0);
    return element;
}

void readSpectrumMode (const juce::XmlElement& element, SpectrumDisplayMode& mode)
{
    const auto storedCount = element.getIntAttribute ("bandCount", 31);

    // Older documents had no "bandsVisible": a band count of 0 stood for the FFT trace alone.
    if (element.hasAttribute ("bandsVisible"))
    {
        mode.bandsVisible = element.getBoolAttribute ("bandsVisible", true);
        mode.fftVisible = element.getBoolAttribute ("fftVisible", false);
    }
    else
    {
        mode.bandsVisible = storedCount > 0;
        mode.fftVisible = storedCount == 0;
    }

    mode.bandCount = AnalysisChoices::bandResolutionChoices[(size_t) bandRowForCount (storedCount)].value;
    mode.notifyListeners();
}

juce::String sourceColoursToText (const std::array<int, signalSourceCount>& colours)
{
    juce::StringArray pieces;
    for (auto colour : colours)
        pieces.add (juce::String (colour));
    return pieces.joinIntoString (",");
}

std::array<int, signalSourceCount> readSourceColours (const juce::XmlElement& root)
{
    std::array<int, signalSourceCount> colours{};
    const auto text = root.getStringAttribute ("sourceColours");

    if (text.isEmpty())
    {
        colours.fill (root.getIntAttribute ("fftColourIndex", 1));
        return colours;
    }

    // Every comma splits, so an empty piece between two commas reads as 0; pieces are not trimmed.
    juce::StringArray pieces;
    pieces.addTokens (text, ",", {});

    for (int i = 0; i < signalSourceCount; ++i)
        colours[(size_t) i] = i < pieces.size() ? pieces[i].getIntValue() : 1;

    return colours;
}
// The framework's parameter tree as ValueTree::fromXml may take it. That decodes any attribute
// named "base64:..." trusting the byte count it starts with (which can throw or allocate without
// bound), and the parameters read their values with JUCE's decimal reader. No parameter tree of
// this plug-in holds binary properties, so those attributes go; the rest keep their text unless
// it holds an exponent too long to read.
void makeParametersReadable (juce::XmlElement& element)
{
    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        const auto name = element.getAttributeName (i);
        const auto value = element.getAttributeValue (i);

        if (name.startsWith ("base64:"))
            element.removeAttribute (name);
        else if (const auto bounded = StoredNumber::withBoundedExponent (value); bounded != value)
            element.setAttribute (name, bounded);
    }

    for (auto* child : element.getChildIterator())
        makeParametersReadable (*child);
}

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
} // namespace

void QuelvistoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A parameter change still waiting for its update would be saved with the old band count,
    // which wins over the parameter on the next load: apply it first.
    if (juce::MessageManager::existsAndIsCurrentThread())
        handleUpdateNowIfNeeded();

    auto xml = annotationModel.writeToXml();

    xml->addChildElement (viewportRange.createXml().release());
    xml->addChildElement (createSpectrumModeXml (displayMode).release());

    xml->setAttribute ("analysisSource", DocumentXml::signalSourceToText (analysisSource.load()));
    xml->setAttribute ("holdFreeze", holdFreeze ? 1 : 0);
    xml->setAttribute ("sourceColours", sourceColoursToText (sourceColours));
    xml->setAttribute ("bandColourIndex", bandColourIndex);
    xml->setAttribute ("defaultDrawingMode", defaultDrawingMode);

    if (auto params = parameters.copyState().createXml())
        xml->addChildElement (params.release());

    copyXmlToBinary (*xml, destData);
}

void QuelvistoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateBlock::readXml (data, sizeInBytes);

    if (xml == nullptr || ! (xml->hasTagName ("Annotations") || xml->hasTagName ("Quelvisto")))
        return;

    // The host restores what it saved: telling it of these changes would mark a project modified
    // that has just been opened.
    const juce::ScopedValueSetter<int> outsideChange (outsideChangeDepth, outsideChangeDepth + 1);

    annotationModel.loadStoredState (*xml);

    if (auto* viewport = xml->getChildByName ("Viewport"))
        viewportRange.readFromXml (*viewport);

    const auto* spectrumMode = xml->getChildByName (spectrumModeTag);
    if (spectrumMode != nullptr)
        readSpectrumMode (*spectrumMode, displayMode);

    analysisSource = DocumentXml::parseSignalSource (xml->getStringAttribute ("analysisSource", "stereo"),
                                                     (int) SignalSource::mid);
    holdFreeze = xml->getIntAttribute ("holdFreeze", 0) != 0;
    sourceColours = readSourceColours (*xml);
    bandColourIndex = xml->getIntAttribute ("bandColourIndex", 1);
    defaultDrawingMode = xml->getIntAttribute ("defaultDrawingMode", 0);

    const auto bandRow = bandRowForCount (displayMode.bandCount);
    constexpr auto bandRows = (int) AnalysisChoices::bandResolutionChoices.size();

    if (auto* params = xml->getChildByName (parameters.state.getType()))
    {
        makeParametersReadable (*params);
        addMissingParameters (*params, AudioProcessor::getParameters());
        const auto tree = juce::ValueTree::fromXml (*params);

        if (tree.isValid())
        {
            parameters.replaceState (tree);

            // The stored band count wins over a band-resolution parameter that disagrees.
            if (spectrumMode != nullptr)
                setChoiceIndex ("bandResolution", bandRow, bandRows);
        }
    }
    else
    {
        setChoiceIndex ("bandResolution", bandRow, bandRows);
        setChoiceIndex ("drWindow", AnalysisChoices::defaultDrWindowRow, (int) AnalysisChoices::drWindowChoices.size());
        setChoiceIndex ("tilt", AnalysisChoices::defaultTiltRow, (int) AnalysisChoices::tiltChoices.size());
    }

    // A load is no change reported by the host: the next automation of any choice counts again.
    lastBandResolutionIndex.exchange (-1);
    lastDrWindowIndex.exchange (-1);
    lastTiltIndex.exchange (-1);
    bandResolutionChanged.exchange (false);
    drWindowChanged.exchange (false);
    tiltChanged.exchange (false);
    cancelPendingUpdate();
    applyAnalysisOptions (false, false, false);
}
