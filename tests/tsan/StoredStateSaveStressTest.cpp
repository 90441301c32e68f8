#include "document/DocumentXml.h"
#include "engine/AnalysisChoices.h"
#include "engine/QuelvistoProcessor.h"
#include "engine/StateBlock.h"
#include "support/DocumentFixtures.h"
#include "support/MessageLoop.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

// This program holds the processor without its editor: nothing a save or a load runs reaches it.
juce::AudioProcessorEditor* QuelvistoProcessor::createEditor()
{
    return nullptr;
}

namespace
{
// Everything other threads posted to the message thread: the saves' hand-offs, the publications
// the processor put off, the parameters' updates.
void dispatchPending()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

std::unique_ptr<juce::XmlElement> readBlock (const juce::MemoryBlock& block)
{
    return StateBlock::readXml (block.getData(), (int) block.getSize());
}

// The document a block holds, without the parameters and the band count that follows them.
juce::String documentText (const juce::XmlElement& state)
{
    auto document = std::make_unique<juce::XmlElement> (state);
    document->deleteAllChildElementsWithTagName ("PARAMS");

    if (auto* mode = document->getChildByName (DocumentXml::spectrumModeTag))
        mode->removeAttribute ("bandCount");

    return document->toString();
}

juce::MemoryBlock saveOnTheMessageThread (QuelvistoProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock saveOnAThreadOfItsOwn (QuelvistoProcessor& processor)
{
    juce::MemoryBlock block;
    std::thread ([&] { processor.getStateInformation (block); }).join();
    return block;
}

SnapshotCapture smallCapture (int round)
{
    SnapshotCapture capture;
    capture.fftSize = 1024;
    capture.fftMagnitudes.assign (513, -30.0f - (float) (round % 40));
    capture.bandCount = 31;
    capture.bandMagnitudes.assign (31, -20.0f - (float) (round % 7));
    capture.bandDrMin.assign (31, -60.0f);
    return capture;
}

std::unique_ptr<FreehandStroke> stroke (int round)
{
    auto s = std::make_unique<FreehandStroke>();
    s->id = juce::Uuid();
    s->sourcePoints = DocumentFixtures::descendingPoints (6 + round % 8, 9000.0f); // down to 53 Hz
    s->sourceCaps.assign (s->sourcePoints.size(), -12.0f);
    s->rebuildCurve (31);
    s->completed = true;
    return s;
}

// A host's thread that saves in a loop and keeps each block that differs from the one before. It
// counts the saves it has finished.
class Saver
{
public:
    explicit Saver (QuelvistoProcessor& processor)
        : thread ([this, &processor] {
            while (! stopping.load())
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);

                if (blocks.empty() || blocks.back() != block)
                    blocks.push_back (std::move (block));

                ++savesFinished;
            }
        })
    {
    }

    ~Saver() { stop(); }

    // Message thread: waits until a save that began after this call has finished, so that the
    // saves see the edits however little time a busy machine gives this thread.
    bool waitForASaveBegunNow() const
    {
        const auto from = savesFinished.load();
        return Waiting::until ([this, from] { return savesFinished.load() >= from + 2; });
    }

    // The blocks, read once the thread has ended.
    const std::vector<juce::MemoryBlock>& stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();

        return blocks;
    }

private:
    std::atomic<bool> stopping{ false };
    std::atomic<int> savesFinished{ 0 };
    std::vector<juce::MemoryBlock> blocks;
    std::thread thread;
};

// The host's automation of the band resolution from its audio thread, row after row.
class Automation
{
public:
    explicit Automation (juce::RangedAudioParameter& parameter)
        : thread ([this, &parameter] {
            for (int step = 0; ! stopping.load(); ++step)
            {
                parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) (step % AnalysisChoices::bandResolution.rowCount)));
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        })
    {
    }

    ~Automation()
    {
        stopping = true;
        thread.join();
    }

private:
    std::atomic<bool> stopping{ false };
    std::thread thread;
};
} // namespace

// A host may save from a thread of its own while the user edits: the save must read nothing the
// message thread changes or deletes (undo, redo and a removal delete snapshots and strokes; a load
// replaces them all), and must still write a whole state, one the message thread published.
TEST (StoredStateSave, AHostThreadSavingInALoopWritesWholePublishedStatesWhileTheMessageThreadEdits)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    QuelvistoProcessor processor;
    auto& model = processor.annotationModel;

    // A project to load in the middle of the edits, made the way a host keeps one.
    juce::MemoryBlock project;
    {
        QuelvistoProcessor other;
        DocumentFixtures::fillEveryRecordKind (other.annotationModel);
        project = saveOnTheMessageThread (other);
    }

    // Every state the message thread publishes is the document between two steps below; a save
    // from another thread after each step reads it.
    std::set<juce::String> published{ documentText (*readBlock (saveOnAThreadOfItsOwn (processor))) };
    auto* bandResolution = processor.getParameters().getParameter (AnalysisChoices::bandResolution.id);
    ASSERT_NE (bandResolution, nullptr);

    std::vector<juce::MemoryBlock> blocks;
    {
        const Automation automation (*bandResolution);
        Saver saver (processor);

        for (int round = 0; round < 120; ++round)
        {
            switch (round % 8)
            {
                case 0:
                case 5:
                    model.pushUndoState();
                    model.addSnapshot (smallCapture (round));
                    break;
                case 1:
                    model.pushUndoState();
                    model.strokes.add (stroke (round));
                    model.notifyListeners();
                    break;
                case 2: model.undo(); break;
                case 3: model.redo(); break;
                case 4:
                    if (! model.snapshots.isEmpty())
                    {
                        model.pushUndoState();
                        model.removeSnapshot (model.snapshots.getFirst()->id);
                    }
                    break;
                case 6:
                    processor.setStateInformation (project.getData(), (int) project.getSize());
                    break;
                case 7:
                    processor.viewportRange.setFreqRange (30.0f + (float) round, 18000.0f);
                    processor.holdFreeze = ! processor.holdFreeze;
                    saveOnTheMessageThread (processor); // as a host that also saves from here
                    break;
                default: break;
            }

            // As the open editor does on each change.
            processor.storedStateChanged();
            dispatchPending();
            published.insert (documentText (*readBlock (saveOnAThreadOfItsOwn (processor))));

            if (round % 8 == 7)
            {
                ASSERT_TRUE (saver.waitForASaveBegunNow());
            }
        }

        blocks = saver.stop();
    }

    dispatchPending();

    std::set<std::string> distinct;
    std::set<juce::String> documentsSaved;
    QuelvistoProcessor reopened;

    for (const auto& block : blocks)
    {
        if (! distinct.emplace (static_cast<const char*> (block.getData()), block.getSize()).second)
            continue;

        const auto state = readBlock (block);
        ASSERT_NE (state, nullptr) << "a save wrote a block that does not read";
        ASSERT_TRUE (DocumentXml::isStateRoot (*state));

        const auto document = documentText (*state);
        const auto firstWithThisDocument = documentsSaved.insert (document).second;
        EXPECT_EQ (published.count (document), 1u) << "a save wrote a document the message thread never published";

        // The band count is the one the band resolution saved beside it stands for.
        const auto* params = state->getChildByName ("PARAMS");
        ASSERT_NE (params, nullptr);
        EXPECT_EQ (params->getNumChildElements(), static_cast<juce::AudioProcessor&> (processor).getParameters().size());
        const auto* row = params->getChildByAttribute ("id", AnalysisChoices::bandResolution.id);
        ASSERT_NE (row, nullptr);
        const auto index = row->getIntAttribute ("value", -1);
        ASSERT_TRUE (index >= 0 && index < AnalysisChoices::bandResolution.rowCount);
        EXPECT_EQ (state->getChildByName (DocumentXml::spectrumModeTag)->getIntAttribute ("bandCount"),
                   AnalysisChoices::bandResolutionChoices[(size_t) index].value);

        // Whole: an instance that loads it saves it back as it stands (once for each document: the
        // blocks that hold it differ in the parameters only).
        if (! firstWithThisDocument)
            continue;

        reopened.setStateInformation (block.getData(), (int) block.getSize());
        const auto resaved = readBlock (saveOnTheMessageThread (reopened));
        EXPECT_TRUE (resaved->isEquivalentTo (state.get(), false)) << state->toString() << "\nsaved back as\n"
                                                                   << resaved->toString();
    }

    // The saves ran beside the edits, not before or after them all.
    EXPECT_GT (documentsSaved.size(), 4u);
}
