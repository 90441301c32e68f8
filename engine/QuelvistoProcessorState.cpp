#include "engine/QuelvistoProcessor.h"

#include "document/DocumentXml.h"
#include "document/StoredNumber.h"
#include "engine/AnalysisChoices.h"
#include "engine/StateBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The plug-in state: the annotation document's "Annotations" element, extended with the
// viewport, the display mode, the display options and the parameter tree, inside JUCE's binary
// XML block. The host loads on the message thread and may save from any thread.
//
// The readers of every stored form, older ones included, are in document/DocumentXml beside the
// format's version and its history; only what acts on the parameter tree is read here.
namespace
{
// Made once, when the library loads, so that a save on another thread builds none: making one
// takes JUCE's string pool's lock. Every name a save sets goes through these.
namespace Stored
{
const juce::Identifier id{ "id" };
const juce::Identifier value{ "value" };
const juce::Identifier bandCount{ "bandCount" };
} // namespace Stored

std::unique_ptr<juce::XmlElement> copyOf (const juce::XmlElement* element)
{
    return element != nullptr ? std::make_unique<juce::XmlElement> (*element) : nullptr;
}

// A parameter's stored value as the framework reads it back; 0 when it has none.
float storedValue (const juce::XmlElement& parameter)
{
    return StoredNumber::readFloat (parameter, Stored::value, 0.0f);
}

// A parameter the stored tree leaves out takes its default, as in a fresh instance. The framework
// would keep the current value and save the parameter without one, so the project would reopen
// with a value other than the one it showed.
void addMissingParameters (juce::XmlElement& params, const juce::Array<juce::AudioProcessorParameter*>& all)
{
    for (auto* parameter : all)
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || params.getChildByAttribute (Stored::id, ranged->paramID) != nullptr)
            continue;

        auto* child = params.createNewChildElement ("PARAM");
        child->setAttribute (Stored::id, ranged->paramID);
        child->setAttribute (Stored::value, ranged->convertFrom0to1 (ranged->getDefaultValue()));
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
        auto* child = ranged != nullptr ? params.getChildByAttribute (Stored::id, ranged->paramID) : nullptr;

        if (child != nullptr && child->hasAttribute (Stored::value) && std::isnan (storedValue (*child)))
            child->setAttribute (Stored::value, ranged->convertFrom0to1 (0.0f));
    }
}

// Whether a and b hold the same attributes in the same order, as XmlElement::isEquivalentTo
// compares them, apart from the one named skipped.
bool sameAttributesApartFrom (const juce::XmlElement& a, const juce::XmlElement& b, juce::StringRef skipped)
{
    const auto countA = a.getNumAttributes();
    const auto countB = b.getNumAttributes();

    for (int i = 0, j = 0;; ++i, ++j)
    {
        while (i < countA && a.getAttributeName (i) == skipped)
            ++i;

        while (j < countB && b.getAttributeName (j) == skipped)
            ++j;

        if (i == countA || j == countB)
            return i == countA && j == countB;

        if (a.getAttributeName (i) != b.getAttributeName (j) || a.getAttributeValue (i) != b.getAttributeValue (j))
            return false;
    }
}

// Whether two states without their parameters differ at most in what follows the parameters: the
// display mode's band count. The display mode holds attributes only.
bool sameApartFromBandCount (const juce::XmlElement& state, const juce::XmlElement& held)
{
    if (! state.hasTagName (held.getTagName()) || ! sameAttributesApartFrom (state, held, {})
        || state.getNumChildElements() != held.getNumChildElements())
        return false;

    const auto* heldChild = held.getFirstChildElement();

    for (const auto* child : state.getChildIterator())
    {
        const auto bothModes = child->hasTagName (DocumentXml::spectrumModeTag) && heldChild->hasTagName (DocumentXml::spectrumModeTag);

        if (bothModes ? ! sameAttributesApartFrom (*child, *heldChild, Stored::bandCount)
                      : ! child->isEquivalentTo (heldChild, false))
            return false;

        heldChild = heldChild->getNextElement();
    }

    return true;
}
} // namespace

void QuelvistoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        writePublishedState (destData);
        return;
    }

    // A parameter change still waiting for its update would be saved with the old band count,
    // which wins over the parameter on the next load: apply it first.
    handleUpdateNowIfNeeded();

    auto xml = writeStateWithoutParameters();
    auto params = parameters.copyState().createXml();
    deferredPublication.answered();
    rememberStateTheHostHolds (publishedState.publish (std::make_unique<juce::XmlElement> (*xml), copyOf (params.get())));

    if (params != nullptr)
    {
        replaceNanValues (*params, AudioProcessor::getParameters());
        xml->addChildElement (params.release());
    }

    copyXmlToBinary (*xml, destData);
}

// A host's own thread may touch neither the document, which the message thread changes and
// deletes at will, nor the parameters' tree, whose lock the message thread takes: it writes the
// state last published with the parameters' values of now, and, from the band resolution among
// them, the band count, as the message thread's update of that value would set it.
void QuelvistoProcessor::writePublishedState (juce::MemoryBlock& destData)
{
    const auto published = publishedState.acquire();

    if (published == nullptr)
        return;

    juce::XmlElement xml (*published->state);

    if (auto params = copyOf (published->parameterTree.get()))
    {
        writeParameterValues (*params);
        replaceNanValues (*params, AudioProcessor::getParameters());
        auto* mode = xml.getChildByName (DocumentXml::spectrumModeTag);
        const auto* row = params->getChildByAttribute (Stored::id, AnalysisChoices::bandResolution.id);

        if (mode != nullptr && row != nullptr)
        {
            const auto value = StoredNumber::toDouble (row->getStringAttribute (Stored::value));
            const auto index = juce::jlimit (0, AnalysisChoices::bandResolution.rowCount - 1, juce::roundToInt (value));
            mode->setAttribute (Stored::bandCount, AnalysisChoices::bandResolutionChoices[(size_t) index].value);
        }

        xml.addChildElement (params.release());
    }

    copyXmlToBinary (xml, destData);
    saveHandBack.handBack (published);
}

// As the framework's flush of its tree does, from the values alone: a value that moved is written
// anew, and one that did not keeps its text, so a save here writes what the message thread would.
void QuelvistoProcessor::writeParameterValues (juce::XmlElement& tree) const
{
    for (auto* child : tree.getChildIterator())
    {
        const auto* value = parameters.getRawParameterValue (child->getStringAttribute (Stored::id));

        if (value == nullptr)
            continue;

        const auto now = value->load();

        if (! child->hasAttribute (Stored::value)
            || ! juce::approximatelyEqual ((float) juce::var (child->getStringAttribute (Stored::value)), now))
            child->setAttribute (Stored::value, juce::var (now).toString());
    }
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

void QuelvistoProcessor::rememberStateTheHostHolds (PublishedState::Entry::Ptr state)
{
    hostHeldState = std::move (state);
    hostToldOfChange = false;
}

// The published state shares the attributes' texts, the snapshots' spectra among them, with the
// document's own. Copying the parameters' tree takes its lock, which no other thread here waits for.
PublishedState::Entry::Ptr QuelvistoProcessor::publish (std::unique_ptr<juce::XmlElement> state)
{
    deferredPublication.answered();
    return publishedState.publish (std::move (state), parameters.copyState().createXml());
}

void QuelvistoProcessor::storedStateChanged()
{
    if (outsideChangeDepth > 0 || hostToldOfChange)
    {
        // Edits come in runs (a drag, typing): the document is written once for the run, and at
        // most a tenth of the message thread's time goes into writing it while a run lasts. A save
        // elsewhere meanwhile writes the state before it, and the host hears of the run again.
        deferredPublication.request ((int) (lastStateWriteMs * 9.0));
        return;
    }

    auto state = writeStateToPublish();
    const auto same = sameApartFromBandCount (*state, *hostHeldState->state);

    // Published before the host hears of it: a host that reads at once from its own thread reads it.
    publish (std::move (state));

    if (same)
        return;

    hostToldOfChange = true;
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

// What a save on another thread gave the host is what it now holds, unless the message thread has
// since given or loaded a later one. That save may have read a state older than the document (an
// edit that came after it was published, or one published later still): the document is compared
// with it anew, and the host told again of the difference.
void QuelvistoProcessor::hostReadOnAnotherThread (PublishedState::Entry::Ptr read)
{
    if (read->generation < hostHeldState->generation)
        return;

    rememberStateTheHostHolds (read);
    storedStateChanged();
}

void QuelvistoProcessor::publishDeferred()
{
    if (outsideChangeDepth == 0)
        publish (writeStateToPublish());
}

std::unique_ptr<juce::XmlElement> QuelvistoProcessor::writeStateToPublish()
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    auto state = writeStateWithoutParameters();
    lastStateWriteMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    return state;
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
    rememberStateTheHostHolds (publish (writeStateWithoutParameters()));
}
