#pragma once

#include "document/AnnotationModel.h"
#include "document/SpectrumDisplayMode.h"
#include "document/ViewportRange.h"
#include "engine/AnalysisChoices.h"
#include "engine/DeferredPublication.h"
#include "engine/PublishedState.h"
#include "engine/SaveHandBack.h"
#include "engine/SignalSource.h"
#include "engine/SpectrumAnalyzer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class AnalyzerProbe;

// The plug-in's processor. It passes audio through untouched, routes the analysed signal into
// the two analyzers and owns everything the user's work lives in: the parameters, the annotation
// document, the viewport and display-mode models and the display options.
//
// Threads: processBlock() and, for host automation, parameterChanged() run on the audio thread;
// getStateInformation() runs on any thread a host saves from; everything else, every model and
// every display option included, belongs to the message thread. The atomics below are the only
// members the audio thread and the message thread both touch; a save on another thread reads
// publishedState, the parameters' values and their counts of moves (parameterMoves), which are
// atomics too, hands what it wrote to saveHandBack and touches nothing else.
class QuelvistoProcessor : public juce::AudioProcessor,
                           public juce::AudioProcessorValueTreeState::Listener,
                           public juce::AsyncUpdater
{
public:
    // Told on the message thread that analysis parameters changed.
    struct OptionsListener
    {
        virtual ~OptionsListener() = default;
        virtual void analysisOptionsChanged (bool bandResolutionChanged, bool drWindowChanged, bool tiltChanged) = 0;
        virtual void monitoringChanged() = 0;
    };

    QuelvistoProcessor();
    ~QuelvistoProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // Any thread but the audio thread. On the message thread it writes the live document; on
    // another it writes the one the message thread last published, and hands what it wrote back
    // to the message thread, which then counts it as read by the host.
    void getStateInformation (juce::MemoryBlock& destData) override;
    // Message thread.
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The wrapper's IComponent answers the analyzer probe's ID with analyzerProbe.
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;

    //==============================================================================
    int getChoiceIndex (const juce::String& parameterID, int count, int fallback) const;
    int getBandResolutionIndex() const;
    int getDrWindowIndex() const;
    int getTiltIndex() const;
    bool isMonitoring() const;

    void setChoiceIndex (const juce::String& parameterID, int index, int count);
    void setBandResolutionIndex (int index);
    void setDrWindowIndex (int index);
    void setTiltIndex (int index);
    void setMonitoring (bool on);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void applyAnalysisOptions (bool bandResolutionChanged, bool drWindowChanged, bool tiltChanged);

    void addOptionsListener (OptionsListener* listener);
    void removeOptionsListener (OptionsListener* listener);

    // Tells the host that the stored state changed outside the parameters (the document, the
    // viewport, the display mode or a display option), so that it marks its project as modified;
    // JUCE's VST3 wrapper turns this into IComponentHandler2::setDirty and restartComponent.
    // Only when the state really differs from what the host last read or loaded, and only once
    // until it next reads it (getStateInformation): until then it knows the project is modified.
    // Nothing while a state loads or while parameter changes are applied: the host itself made
    // those. Either way the state is published for a save on another thread: at once, or, while
    // the host knows of a change already or a load runs, later, so that publishing takes at most a
    // tenth of the message thread's time. Message thread.
    void storedStateChanged();

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    //==============================================================================
    // Members in construction order. The editor and its views reach the models, the analyzers
    // and the display options directly through the processor reference they hold.
    juce::AudioProcessorValueTreeState parameters;
    juce::ListenerList<OptionsListener, juce::Array<OptionsListener*, juce::DummyCriticalSection>> optionsListeners;
    std::atomic<int> lastBandResolutionIndex{ -1 };
    std::atomic<int> lastDrWindowIndex{ -1 };
    std::atomic<int> lastTiltIndex{ -1 };
    std::atomic<float>* monitoringValue = nullptr; // live value of "monitoring", read once per block
    std::atomic<bool> bandResolutionChanged{ false };
    std::atomic<bool> drWindowChanged{ false };
    std::atomic<bool> tiltChanged{ false };

    AnnotationModel annotationModel;
    ViewportRange viewportRange;
    SpectrumDisplayMode displayMode;

    SpectrumAnalyzer mainAnalyzer;               // the selected signal; the left channel for stereo
    SpectrumAnalyzer rightAnalyzer;              // the right channel for stereo; otherwise nothing
    std::vector<float> scratch;                  // audio thread's mono work buffer, sized by prepareToPlay
    std::atomic<double> hostTimeSeconds{ -1.0 }; // -1 until a block reports a time
    std::atomic<int> analysisSource{ (int) SignalSource::stereo };
    bool holdFreeze = false;
    std::array<int, signalSourceCount> sourceColours{}; // item-palette index per source
    int bandColourIndex = AnnotationModel::defaultTraceColourIndex;
    int defaultDrawingMode = 0;
    float tiltDbPerOctave = 0.0f;

    // The save dialogs of snapshot exports still open (editor/SnapshotPngExport). They outlive
    // the editor that opened them, so that closing it does not lose the user's export, but not
    // the instance: the destructor closes them unanswered while the wrapper still holds JUCE's
    // GUI, which a dialog left open at its shutdown would crash. Message thread.
    std::vector<std::unique_ptr<juce::FileChooser>> openExportDialogs;

private:
    friend struct QuelvistoProcessorTestAccess;

    // The stored state without the parameters, which reach the host on their own. Message thread.
    std::unique_ptr<juce::XmlElement> writeStateWithoutParameters() const;
    // Message thread.
    void rememberStateTheHostHolds (PublishedState::Entry::Ptr state);
    PublishedState::Entry::Ptr publish (std::unique_ptr<juce::XmlElement> state);
    std::unique_ptr<juce::XmlElement> writeStateToPublish(); // and measures the write
    void tellHostOfChange();
    void hostReadOnAnotherThread (PublishedState::Entry::Ptr read);
    void publishDeferred();
    // Any thread but the audio thread: a published state as the host keeps it.
    void writeSave (const PublishedState::Entry& published, juce::MemoryBlock& destData) const;
    void writeParameterValues (juce::XmlElement& tree, const std::vector<juce::uint32>& movesAtCopy) const;
    std::vector<juce::uint32> countedParameterMoves() const;
    // The parameter's place in the layout, or -1 for another ID. Any thread.
    static int parameterIndex (const juce::String& parameterID) noexcept;

    // How often each parameter's value moved, in the layout's order. parameterChanged counts a move
    // where the framework marks the value for the next flush into its tree, so a save can tell the
    // values the framework would write anew from the texts it would keep. Any thread.
    static constexpr std::size_t parameterCount = 4; // the three choices, then "monitoring"
    std::array<std::atomic<juce::uint32>, parameterCount> parameterMoves{};

    // Message thread: what the host holds and has been told.
    int outsideChangeDepth = 0;               // > 0 while a state loads or parameter changes are applied
    PublishedState::Entry::Ptr hostHeldState; // as the host last read or loaded it, or as built
    bool hostToldOfChange = false;            // since the host last read or loaded the state
    double lastStateWriteMs = 0.0;            // how long the last write to publish took

    std::unique_ptr<AnalyzerProbe> analyzerProbe; // reads the analyzers, so declared after them

    // The state for saves on other threads, the way back for what they gave the host, and the
    // publications put off; their headers say which thread calls what. The callbacks of the last
    // two read the members above, so they are destroyed first.
    PublishedState publishedState;
    SaveHandBack saveHandBack;
    DeferredPublication deferredPublication;

    enum class Feed
    {
        nothing,
        zeros,
        channel0,
        channel1,
        mid,
        side
    };

    struct Route
    {
        Feed main;
        Feed right;
    };

    // Which analyzers take this block's samples (SpectrumAnalyzer::wantsSamples).
    struct Wanted
    {
        bool main;
        bool right;
    };

    static Route chooseRoute (bool monitoring, int channelCount, SignalSource source) noexcept;
    void feedAnalyzers (const juce::AudioBuffer<float>& buffer, int channelCount, Route route, Wanted wanted) noexcept;
    void feedThroughScratch (const juce::AudioBuffer<float>& buffer, Feed feed, bool alsoRight, Wanted wanted) noexcept;
    void pushTo (SpectrumAnalyzer& analyzer, Wanted wanted, const float* samples, int count) noexcept;
    void readHostPosition() noexcept;

    // One choice parameter, with the members that carry its changes to the message thread.
    // Every step that treats the three alike walks choiceRows, in the parameter layout's order.
    struct ChoiceRow
    {
        const ChoiceParameter* parameter;
        juce::StringArray (*labels)();
        std::atomic<int> QuelvistoProcessor::*lastIndex;
        std::atomic<bool> QuelvistoProcessor::*changed;
    };

    static const std::array<ChoiceRow, 3> choiceRows;
    static const ChoiceRow* findChoiceRow (const juce::String& parameterID) noexcept;
    int getChoiceIndex (const ChoiceParameter& choice) const;
    void setChoiceIndex (const ChoiceParameter& choice, int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuelvistoProcessor)
};
