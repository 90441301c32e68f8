/*
 * Runs the plug-in's audio side: three choice parameters and a monitoring switch, two spectrum
 * analyzers fed from each block, and the analysis options that follow from the parameters. The
 * choiceRows table links each choice parameter to its labels and to two atomic members, the last
 * row seen and a changed flag, through member pointers; the layout, listener registration, index
 * lookups and change handling all walk it. parameterChanged, called from whichever thread moved a
 * parameter, counts the move, records the flag and triggers an async update; handleAsyncUpdate
 * then collects the flags on the message thread and applyAnalysisOptions notifies listeners.
 * processBlock asks both analyzers whether they want samples, picks a route with chooseRoute, and
 * pushes channels either as they are or through the scratch buffer sized in prepareToPlay.
 */
#include "engine/QuelvistoProcessor.h"

#include "engine/AnalysisChoices.h"
#include "plugin/AnalyzerProbe.h"

namespace
{
// The ID of the boolean switch, which is not in choiceRows, so each walk over the table handles it
// separately.
const juce::String monitoringId{ "monitoring" };

// The label column of one AnalysisChoices table, in row order; these become the choice parameter's
// option texts.
template <typename Table>
juce::StringArray labelsOf (const Table& table)
{
    juce::StringArray labels;
    for (const auto& row : table)
        labels.add (row.label);
    return labels;
}
} // namespace

// Rows in the layout's order, and so in parameterIndex's: band resolution 0, DR window 1, tilt 2.
// handleAsyncUpdate hands the changed flags to applyAnalysisOptions by these positions.
const std::array<QuelvistoProcessor::ChoiceRow, 3> QuelvistoProcessor::choiceRows{ {
    { &AnalysisChoices::bandResolution,
      [] { return labelsOf (AnalysisChoices::bandResolutionChoices); },
      &QuelvistoProcessor::lastBandResolutionIndex,
      &QuelvistoProcessor::bandResolutionChanged },
    { &AnalysisChoices::drWindow,
      [] { return labelsOf (AnalysisChoices::drWindowChoices); },
      &QuelvistoProcessor::lastDrWindowIndex,
      &QuelvistoProcessor::drWindowChanged },
    { &AnalysisChoices::tilt,
      [] { return labelsOf (AnalysisChoices::tiltChoices); },
      &QuelvistoProcessor::lastTiltIndex,
      &QuelvistoProcessor::tiltChanged },
} };

QuelvistoProcessor::QuelvistoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMS", createParameterLayout())
    , saveHandBack ([this] (PublishedState::Entry::Ptr read) { hostReadOnAnotherThread (std::move (read)); })
    , deferredPublication ([this] { publishDeferred(); })
{
    // Pairs the two analyzers for the pushRelayedPair call in feedAnalyzers.
    mainAnalyzer.setWakeRelay (&rightAnalyzer);

    // All three choice parameters and the monitoring switch report to parameterChanged; the
    // destructor removes the same four.
    for (const auto& row : choiceRows)
        parameters.addParameterListener (row.parameter->id, this);

    parameters.addParameterListener (monitoringId, this);

    // May be null, and processBlock then treats monitoring as on, as isMonitoring does.
    monitoringValue = parameters.getRawParameterValue (monitoringId);
    sourceColours.fill (AnnotationModel::defaultTraceColourIndex);
    // Handed to the host as the VST3 client extensions by getVST3ClientExtensions.
    analyzerProbe = std::make_unique<AnalyzerProbe> (*this, mainAnalyzer, rightAnalyzer);
    rememberStateTheHostHolds (publish (writeStateWithoutParameters())); // a new instance's project holds the defaults
}

QuelvistoProcessor::~QuelvistoProcessor()
{
    // A dialog destroyed before its user answered it writes nothing.
    openExportDialogs.clear();
    // Cancelled while the members that handleAsyncUpdate and applyAnalysisOptions use still exist.
    cancelPendingUpdate();

    for (const auto& row : choiceRows)
        parameters.removeParameterListener (row.parameter->id, this);

    parameters.removeParameterListener (monitoringId, this);

    // The analyzer threads stop after the listeners are removed, each waiting at most
    // SpectrumAnalyzer::stopTimeoutMs.
    mainAnalyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
    rightAnalyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
}

// One AudioParameterChoice per choiceRows entry (version 1 IDs, the table's labels and default
// row), then the monitoring switch, on by default. This order is the one parameterIndex counts in.
juce::AudioProcessorValueTreeState::ParameterLayout QuelvistoProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : choiceRows)
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ row.parameter->id, 1 },
                                                                  row.parameter->name,
                                                                  row.labels(),
                                                                  row.parameter->defaultRow));

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ monitoringId, 1 },
                                                            "Input Monitoring",
                                                            true));
    return layout;
}

//==============================================================================
const juce::String QuelvistoProcessor::getName() const { return "Quelvisto"; }
double QuelvistoProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuelvistoProcessor::acceptsMidi() const { return true; }
bool QuelvistoProcessor::producesMidi() const { return false; }
bool QuelvistoProcessor::hasEditor() const { return true; }
int QuelvistoProcessor::getNumPrograms() { return 1; }
int QuelvistoProcessor::getCurrentProgram() { return 0; }
void QuelvistoProcessor::setCurrentProgram (int) {}
const juce::String QuelvistoProcessor::getProgramName (int) { return {}; }
void QuelvistoProcessor::changeProgramName (int, const juce::String&) {}

// Mono or stereo, with the output matching the input; processBlock never writes the buffer, so the
// audio passes through unchanged.
bool QuelvistoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    return input == output
           && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

// The scratch holds one announced block; a negative size reads as 0, which leaves
// feedThroughScratch pushing nothing until a later prepare. Both analyzer threads start here on
// every prepare.
void QuelvistoProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    scratch.resize ((size_t) juce::jmax (0, maximumExpectedSamplesPerBlock), 0.0f);

    for (auto* analyzer : { &mainAnalyzer, &rightAnalyzer })
    {
        analyzer->setSampleRate (sampleRate);
        analyzer->startThread (juce::Thread::Priority::normal);
    }

    // Analysis only: no delay is added to the audio.
    setLatencySamples (0);
}

// Stops both analyzer threads; the next prepareToPlay starts them again.
void QuelvistoProcessor::releaseResources()
{
    mainAnalyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
    rightAnalyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
}

//==============================================================================
void QuelvistoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto sampleCount = buffer.getNumSamples();
    const auto channelCount = juce::jmin (getMainBusNumInputChannels(), buffer.getNumChannels());

    // An empty block, or a bus with no input channels, feeds nothing and leaves the host position
    // unread.
    if (sampleCount == 0 || channelCount <= 0)
        return;

    // On above 0.5, and also on when the raw value is missing.
    const auto monitoring = monitoringValue == nullptr || monitoringValue->load() > 0.5f;
    const auto source = static_cast<SignalSource> (analysisSource.load());

    // Nobody reads the analyzers while no editor is open: their queues stay untouched and their
    // threads asleep. Both are asked, so that each sees every block's decision.
    const auto mainWanted = mainAnalyzer.wantsSamples();
    const auto rightWanted = rightAnalyzer.wantsSamples();

    if (mainWanted || rightWanted)
        feedAnalyzers (buffer, channelCount, chooseRoute (monitoring, channelCount, source), { mainWanted, rightWanted });

    // The host time is read on every non-empty block, whether or not an analyzer wanted samples.
    readHostPosition();
}

// Gives the feed each analyzer gets; Feed::nothing for the right one means it gets no samples.
// With monitoring off the main analyzer still receives silence, and so does the right one for the
// stereo source. A mono input sends its one channel to both for the stereo source, and to the main
// analyzer for any other source except side, which becomes silence.
QuelvistoProcessor::Route QuelvistoProcessor::chooseRoute (bool monitoring, int channelCount, SignalSource source) noexcept
{
    const auto stereo = source == SignalSource::stereo;

    if (! monitoring)
        return { Feed::zeros, stereo ? Feed::zeros : Feed::nothing };

    if (channelCount == 1)
    {
        if (stereo)
            return { Feed::channel0, Feed::channel0 };

        return { source == SignalSource::side ? Feed::zeros : Feed::channel0, Feed::nothing };
    }

    // Two or more channels: left and right use channels 0 and 1, while mid and side are computed
    // from both in feedThroughScratch.
    switch (source)
    {
        case SignalSource::stereo: return { Feed::channel0, Feed::channel1 };
        case SignalSource::left: return { Feed::channel0, Feed::nothing };
        case SignalSource::right: return { Feed::channel1, Feed::nothing };
        case SignalSource::side: return { Feed::side, Feed::nothing };
        // Mid breaks out to the return below, which also catches any value outside the enum.
        case SignalSource::mid: break;
    }

    return { Feed::mid, Feed::nothing };
}

// Pushes only when this block's wantsSamples answer for that analyzer was yes.
void QuelvistoProcessor::pushTo (SpectrumAnalyzer& analyzer, Wanted wanted, const float* samples, int count) noexcept
{
    if (&analyzer == &mainAnalyzer ? wanted.main : wanted.right)
        analyzer.pushSamples (samples, count);
}

void QuelvistoProcessor::feedAnalyzers (const juce::AudioBuffer<float>& buffer, int channelCount, Route route, Wanted wanted) noexcept
{
    const auto sampleCount = buffer.getNumSamples();
    const auto isChannel = [] (Feed feed) { return feed == Feed::channel0 || feed == Feed::channel1; };
    const auto channelFor = [&buffer] (Feed feed) { return buffer.getReadPointer (feed == Feed::channel1 ? 1 : 0); };

    // The stereo source and a mono input push the channels as they are; every other feed is
    // written into the scratch buffer first.
    const auto direct = isChannel (route.main) && (route.right != Feed::nothing || channelCount == 1);

    // Worked cases: the stereo source on two channels, {channel0, channel1}, is direct. The left
    // source on two channels, {channel0, nothing}, is not, so its channel is copied through the
    // scratch. A mono input with any source but side is direct.
    if (! direct)
    {
        // alsoRight holds only when the right feed is zeros, which chooseRoute gives just for the
        // stereo source with monitoring off.
        feedThroughScratch (buffer, route.main, route.right == Feed::zeros, wanted);
        return;
    }

    if (isChannel (route.right) && wanted.main && wanted.right)
    {
        // The two complete their frames in the same block: one wake-up from here, and the left
        // channel's thread analyses the right channel's queue in its place.
        SpectrumAnalyzer::pushRelayedPair (mainAnalyzer, channelFor (route.main), rightAnalyzer, channelFor (route.right), sampleCount);
        return;
    }

    // Reached when only one analyzer wants samples or the right feed is not a channel; a false
    // wanted flag skips that push.
    pushTo (mainAnalyzer, wanted, channelFor (route.main), sampleCount);

    if (isChannel (route.right))
        pushTo (rightAnalyzer, wanted, channelFor (route.right), sampleCount);
}

// The one scratch buffer is rewritten for each piece and pushed before the next piece overwrites
// it. Example: with a 512-sample scratch, a 1200-sample block goes as 512, 512 and 176.
void QuelvistoProcessor::feedThroughScratch (const juce::AudioBuffer<float>& buffer, Feed feed, bool alsoRight, Wanted wanted) noexcept
{
    const auto sampleCount = buffer.getNumSamples();
    const auto pieceLength = (int) scratch.size();

    // Before prepareToPlay the scratch is empty and these feeds carry nothing.
    if (pieceLength == 0)
        return;

    const auto* first = buffer.getReadPointer (0);
    // A one-channel buffer uses channel 0 twice, so mid equals that channel and side comes out as
    // zeros.
    const auto* second = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : first;
    auto* out = scratch.data();

    // Only this path computes samples (mid and side). The channels that are pushed as they are
    // need no flush: the analyzer threads flush denormals themselves.
    const juce::ScopedNoDenormals noDenormals;

    // A block longer than announced goes through in pieces of the scratch's length, in order.
    for (int start = 0; start < sampleCount; start += pieceLength)
    {
        const auto length = juce::jmin (pieceLength, sampleCount - start);
        const auto* a = first + start;
        const auto* b = second + start;

        switch (feed)
        {
            case Feed::zeros: std::fill (out, out + length, 0.0f); break;
            case Feed::channel0: std::copy (a, a + length, out); break;
            case Feed::channel1: std::copy (b, b + length, out); break;
            // Half the sum and half the difference: a signal identical on both channels reads in
            // mid at its own level and in side as silence.
            case Feed::mid:
                for (int i = 0; i < length; ++i)
                    out[i] = (a[i] + b[i]) * 0.5f;
                break;
            case Feed::side:
                for (int i = 0; i < length; ++i)
                    out[i] = (a[i] - b[i]) * 0.5f;
                break;
            // Ends the loop before any push; chooseRoute never gives nothing as the main feed.
            case Feed::nothing: return;
        }

        pushTo (mainAnalyzer, wanted, out, length);

        if (alsoRight)
            pushTo (rightAnalyzer, wanted, out, length);
    }
}

// Stores the play head's time only when the host reports one; otherwise the last stored time
// stays.
void QuelvistoProcessor::readHostPosition() noexcept
{
    if (auto* currentPlayHead = getPlayHead())
        if (const auto position = currentPlayHead->getPosition())
            if (const auto seconds = position->getTimeInSeconds())
                hostTimeSeconds.store (*seconds);
}

//==============================================================================
juce::VST3ClientExtensions* QuelvistoProcessor::getVST3ClientExtensions()
{
    // The AnalyzerProbe made in the constructor; this processor owns it.
    return analyzerProbe.get();
}

//==============================================================================
int QuelvistoProcessor::getChoiceIndex (const juce::String& parameterID, int count, int fallback) const
{
    // The nearest row within the table, for example a raw 2.6 in a 3-row table rounds to 3 and is
    // clamped to row 2. The fallback is used only when the ID names no parameter.
    if (const auto* raw = parameters.getRawParameterValue (parameterID))
        return AnalysisChoices::rowForValue (count, raw->load());

    return fallback;
}

int QuelvistoProcessor::getChoiceIndex (const ChoiceParameter& choice) const
{
    return getChoiceIndex (choice.id, choice.rowCount, choice.defaultRow);
}

int QuelvistoProcessor::getBandResolutionIndex() const { return getChoiceIndex (AnalysisChoices::bandResolution); }
int QuelvistoProcessor::getDrWindowIndex() const { return getChoiceIndex (AnalysisChoices::drWindow); }
int QuelvistoProcessor::getTiltIndex() const { return getChoiceIndex (AnalysisChoices::tilt); }

bool QuelvistoProcessor::isMonitoring() const
{
    // A missing parameter reads as on, matching processBlock.
    const auto* raw = parameters.getRawParameterValue (monitoringId);
    return raw == nullptr || raw->load() > 0.5f;
}

// A linear search of the three rows; null for the monitoring ID or any unknown one.
const QuelvistoProcessor::ChoiceRow* QuelvistoProcessor::findChoiceRow (const juce::String& parameterID) noexcept
{
    for (const auto& row : choiceRows)
        if (parameterID == row.parameter->id)
            return &row;

    return nullptr;
}

void QuelvistoProcessor::setChoiceIndex (const juce::String& parameterID, int index, int count)
{
    auto* parameter = parameters.getParameter (parameterID);
    const auto* raw = parameters.getRawParameterValue (parameterID);

    if (parameter == nullptr || raw == nullptr)
        return;

    // Example: index 7 for the 5-row band table becomes row 4, and asking for the row already in
    // effect sends nothing to the host.
    const auto target = juce::jlimit (0, count - 1, index);
    const auto current = AnalysisChoices::rowForValue (count, raw->load());

    if (target == current)
        return;

    // Stored first, so the framework's call of parameterChanged sees no change of its own.
    if (const auto* row = findChoiceRow (parameterID))
        (this->*row->lastIndex).store (target);

    // The change is wrapped in one gesture; convertTo0to1 maps the row to the parameter's
    // normalised value.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) target));
    parameter->endChangeGesture();
}

void QuelvistoProcessor::setChoiceIndex (const ChoiceParameter& choice, int index)
{
    setChoiceIndex (choice.id, index, choice.rowCount);
}

void QuelvistoProcessor::setBandResolutionIndex (int index) { setChoiceIndex (AnalysisChoices::bandResolution, index); }
void QuelvistoProcessor::setDrWindowIndex (int index) { setChoiceIndex (AnalysisChoices::drWindow, index); }
void QuelvistoProcessor::setTiltIndex (int index) { setChoiceIndex (AnalysisChoices::tilt, index); }

void QuelvistoProcessor::setMonitoring (bool on)
{
    auto* parameter = parameters.getParameter (monitoringId);

    // Nothing is sent when the switch already stands as asked.
    if (parameter == nullptr || on == isMonitoring())
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

// 0..2 for the choice rows, 3 for monitoring, -1 for any other ID. The static_assert requires
// parameterCount to count the three rows and the switch.
int QuelvistoProcessor::parameterIndex (const juce::String& parameterID) noexcept
{
    static_assert (std::tuple_size_v<decltype (choiceRows)> + 1 == parameterCount);

    if (const auto* row = findChoiceRow (parameterID))
        return (int) (row - choiceRows.data());

    return parameterID == monitoringId ? (int) choiceRows.size() : -1;
}

void QuelvistoProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Release: a save that sees the count sees the value that moved too.
    if (const auto index = parameterIndex (parameterID); index >= 0)
        parameterMoves[(size_t) index].fetch_add (1, std::memory_order_release);

    // The flag is stored, not accumulated: a report of the index already seen stores false.
    if (const auto* row = findChoiceRow (parameterID))
    {
        // The framework passes the raw value, here the row number, so rounding gives the row: 2.0
        // becomes 2.
        const auto index = juce::roundToInt (newValue);
        // Example: setChoiceIndex stored 3 before its host call, so the report of 3 finds 3 as the
        // previous row and leaves the flag false. The async update below still runs.
        const auto previous = (this->*row->lastIndex).exchange (index);
        (this->*row->changed).exchange (previous != index);
    }

    // Every report, monitoring included, schedules the async update; many reports before it runs
    // lead to one handleAsyncUpdate.
    triggerAsyncUpdate();
}

void QuelvistoProcessor::handleAsyncUpdate()
{
    // Taken in the reverse of the layout's order: tilt, DR window, band resolution.
    std::array<bool, choiceRows.size()> changed{};

    // Each flag is swapped to false as it is read, so a move reported after its row was read is
    // picked up by the next update.
    for (auto i = choiceRows.size(); i-- > 0;)
        changed[i] = (this->*choiceRows[i].changed).exchange (false);

    // Positions 0, 1 and 2 are band resolution, DR window and tilt, in the order of choiceRows.
    applyAnalysisOptions (changed[0], changed[1], changed[2]);
}

void QuelvistoProcessor::applyAnalysisOptions (bool bandResolution, bool drWindow, bool tilt)
{
    // outsideChangeDepth is one higher for the length of this call and returns to its old value on
    // exit.
    const juce::ScopedValueSetter<int> outsideChange (outsideChangeDepth, outsideChangeDepth + 1);
    // Recomputed from the parameter and not from the flag, so display listeners hear only a real
    // change. For example, row 1 gives 31 bands, and nothing is sent if displayMode already holds
    // 31.
    const auto count = AnalysisChoices::bandCountForRow (getBandResolutionIndex());

    if (count != displayMode.bandCount)
    {
        displayMode.bandCount = count;
        displayMode.notifyListeners();
    }

    // getTiltIndex is clamped to the table or falls back to row 0, so the index is always within
    // tiltChoices.
    tiltDbPerOctave = AnalysisChoices::tiltChoices[(size_t) getTiltIndex()].value;

    // Each listener hears both calls on every update: monitoringChanged even when only a choice
    // moved, and all-false flags when only monitoring moved.
    optionsListeners.call ([=] (OptionsListener& listener) {
        listener.analysisOptionsChanged (bandResolution, drWindow, tilt);
        listener.monitoringChanged();
    });
}

void QuelvistoProcessor::addOptionsListener (OptionsListener* listener)
{
    // Held by pointer; a listener must be removed before it is destroyed.
    optionsListeners.add (listener);
}

void QuelvistoProcessor::removeOptionsListener (OptionsListener* listener)
{
    optionsListeners.remove (listener);
}
