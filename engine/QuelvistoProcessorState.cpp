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

// The value a parameter takes from its stored child, as the framework loads it: the stored number
// made one of the parameter's own, or its default when the child holds none.
float loadedValue (const juce::RangedAudioParameter& parameter, const juce::XmlElement& stored)
{
    const auto normalised = stored.hasAttribute (Stored::value) ? parameter.convertTo0to1 (storedValue (stored))
                                                                : parameter.getDefaultValue();
    return parameter.convertFrom0to1 (normalised);
}

// The band count follows the band resolution saved beside it, by the rule the message thread's
// update of the display mode applies to the parameter's value.
void followBandResolution (juce::XmlElement& state, const juce::XmlElement& params, const juce::AudioProcessorValueTreeState& parameters)
{
    auto* mode = state.getChildByName (DocumentXml::spectrumModeTag);
    const auto* stored = params.getChildByAttribute (Stored::id, AnalysisChoices::bandResolution.id);
    const auto* parameter = parameters.getParameter (AnalysisChoices::bandResolution.id);

    if (mode != nullptr && stored != nullptr && parameter != nullptr)
    {
        const auto row = AnalysisChoices::rowForValue (AnalysisChoices::bandResolution.rowCount, loadedValue (*parameter, *stored));
        mode->setAttribute (Stored::bandCount, AnalysisChoices::bandCountForRow (row));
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
    // A host's own thread may touch neither the document, which the message thread changes and
    // deletes at will, nor the parameters' tree, whose lock the message thread takes: it writes the
    // state last published.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        if (const auto published = publishedState.acquire())
        {
            writeSave (*published, destData);
            saveHandBack.handBack (published);
        }

        return;
    }

    // A parameter change still waiting for its update would be saved with the old band count,
    // which wins over the parameter on the next load: apply it first.
    handleUpdateNowIfNeeded();

    const auto published = publish (writeStateWithoutParameters());
    rememberStateTheHostHolds (published);
    writeSave (*published, destData);
}

// Saves on every thread write through here, so that they write the same text for the same state
// and values, whatever the framework's own tree holds at the moment: the parameters' values of
// now, and the band count that follows them.
void QuelvistoProcessor::writeSave (const PublishedState::Entry& published, juce::MemoryBlock& destData) const
{
    juce::XmlElement xml (*published.state);

    if (published.parameterTree != nullptr)
    {
        auto params = std::make_unique<juce::XmlElement> (*published.parameterTree);
        writeParameterValues (*params, published.parameterMoves);
        replaceNanValues (*params, AudioProcessor::getParameters());
        followBandResolution (xml, *params, parameters);
        xml.addChildElement (params.release());
    }

    copyXmlToBinary (xml, destData);
}

// The framework's flush of its tree, which only the message thread may run, as it would write the
// parameters' values of now into the copy published with a state: a parameter that moved since
// the copy has its value written anew unless its text says it already, in the framework's form;
// every other text stays as it is, even none, or one between two rows that the parameter rounded
// to the row it had. So a save here and one elsewhere write the same text for the same values.
//
// The framework marks a moved parameter for its next flush only after telling its listeners, so
// a copy made in between holds the text from before the move beside the count from after it: a
// text the parameter would not take as the value it has now is written anew too, as the next
// flush will write it.
void QuelvistoProcessor::writeParameterValues (juce::XmlElement& tree, const std::vector<juce::uint32>& movesAtCopy) const
{
    for (auto* child : tree.getChildIterator())
    {
        const auto& id = child->getStringAttribute (Stored::id);
        const auto index = parameterIndex (id);
        const auto* value = parameters.getRawParameterValue (id);
        const auto* parameter = parameters.getParameter (id);

        if (index < 0 || (size_t) index >= movesAtCopy.size() || value == nullptr || parameter == nullptr)
            continue;

        // Acquire: the value read after a count that moved is the moved one or a later one.
        const auto moved = parameterMoves[(size_t) index].load (std::memory_order_acquire) != movesAtCopy[(size_t) index];
        const auto now = value->load();
        const auto hasText = child->hasAttribute (Stored::value);
        const auto takenAs = [parameter] (float stored) { return parameter->convertFrom0to1 (parameter->convertTo0to1 (stored)); };
        const auto stale = hasText && ! juce::approximatelyEqual (takenAs (storedValue (*child)), now);

        if (! moved && ! stale)
            continue;

        if (! hasText || ! juce::approximatelyEqual (storedValue (*child), now))
            child->setAttribute (Stored::value, juce::var (now).toString());
    }
}

std::vector<juce::uint32> QuelvistoProcessor::countedParameterMoves() const
{
    std::vector<juce::uint32> moves;

    for (const auto& count : parameterMoves)
        moves.push_back (count.load (std::memory_order_acquire));

    return moves;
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

    // Counted before the copy flushes the values into the tree: a move between the two is then
    // compared with its text again, as the framework's next flush would compare it.
    auto moves = countedParameterMoves();
    return publishedState.publish (std::move (state), parameters.copyState().createXml(), std::move (moves));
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

    if (! same)
        tellHostOfChange();
}

void QuelvistoProcessor::tellHostOfChange()
{
    hostToldOfChange = true;
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

// What a save on another thread gave the host is what it now holds, unless the message thread has
// since given or loaded a later one. That save may have read a state older than the document: the
// host is then told again of the difference. While an edit waits for its publication, the document
// is written to find it out; otherwise the newest publication is the document as it stands, and
// nothing needs writing, so a host that saves from its own thread every few seconds costs the
// message thread no write of the document.
void QuelvistoProcessor::hostReadOnAnotherThread (PublishedState::Entry::Ptr read)
{
    if (read->generation < hostHeldState->generation)
        return;

    rememberStateTheHostHolds (read);

    if (deferredPublication.isRequested())
    {
        storedStateChanged();
        return;
    }

    const auto& newest = publishedState.newest();

    if (newest != read && ! sameApartFromBandCount (*newest->state, *read->state))
        tellHostOfChange();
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
