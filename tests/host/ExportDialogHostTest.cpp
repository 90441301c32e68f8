#include "HostedEditor.h"
#include "MemoryIBStream.h"
#include "PluginHost.h"
#include "RealTimePlayer.h"
#include "ScreenGrab.h"
#include "ScreenImage.h"
#include "TestSignals.h"
#include "Vst3Sdk.h"
#include "editor/SnapshotPngExportTestSupport.h"
#include "support/MessageLoop.h"
#include "window/XServer.h"

#include <gtest/gtest.h>

// The snapshot export's save dialog, as a host meets it: asked for in the Snapshots panel of the
// built bundle's editor, it stays open when the host closes the editor and goes, unanswered,
// with the instance that opened it; nothing is written and the host goes on. The plug-in's own
// JUCE shows the dialog (no platform dialog is installed here), so the test finds it on the X
// server by its title. Run under tests/window/with-xvfb.sh, and with the sanitizer build's bundle
// under AddressSanitizer.
namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;
constexpr const char* dialogTitle = "Export Snapshot as PNG";

// In the editor's default 900 x 568 layout: the Snapshots switch and Snap in the right strip (Snap
// moved left by the open panel), and the export icon of the panel's first row, the snapshot's.
const juce::Point<int> snapButton{ 879, 155 };
const juce::Point<int> snapshotsButton{ 885, 298 };
const juce::Point<int> firstRowExport{ 849, 65 };
constexpr int sidePanelWidth = 250; // the right strip moves left by it while a panel is open

juce::File testedBundle()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("QUELVISTO_TESTED_BUNDLE", {});
    return named.isNotEmpty() ? juce::File (named) : juce::File (QUELVISTO_BUNDLE_LIBRARY_DIR).getParentDirectory().getParentDirectory();
}

void clickAt (const HostedEditor& editor, juce::Point<int> at)
{
    const auto screen = editor.getScreenBounds().getPosition() + at;
    XServer::movePointer (screen.x, screen.y);
    MessageLoop::runFor (30);
    XServer::pressButton (1);
    MessageLoop::runFor (40);
    XServer::releaseButton (1);
    MessageLoop::runFor (120);
}

bool dialogShows()
{
    return ! ScreenGrab::mappedWindowsNamed (dialogTitle).empty();
}

// A loaded, prepared instance with audio playing through it, as a host keeps a plug-in on a track.
struct PlayingInstance
{
    explicit PlayingInstance (PluginHost& host, double toneHz)
    {
        juce::String error;
        instance = host.instantiate (testedBundle(), sampleRateHz, blockSize, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return;
        }

        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (instance->setBusesLayout (stereo));
        instance->prepareToPlay (sampleRateHz, blockSize);
        player = std::make_unique<RealTimePlayer> (*instance, TestSignals::sine (toneHz, 0.5f, sampleRateHz, (int) sampleRateHz, 2), blockSize, sampleRateHz);
        player->start();
    }

    ~PlayingInstance() { destroy(); }

    // The host drops the plug-in: the project closed or the plug-in removed from its track.
    void destroy()
    {
        if (instance == nullptr)
            return;

        player.reset();
        instance->releaseResources();
        instance.reset();
        MessageLoop::runFor (200);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<RealTimePlayer> player;
};

juce::Image grabArea (const HostedEditor& editor, juce::Rectangle<int> area)
{
    return screenImage (area + editor.getScreenBounds().getPosition());
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Clicks and waits until an area of the editor has changed from what it showed before and then
// stands still for 100 ms (a slide has ended, while the plot may move with the playing tone).
void clickUntilTheAreaChanges (const HostedEditor& editor, juce::Point<int> at, juce::Rectangle<int> area)
{
    const auto before = grabArea (editor, area);
    clickAt (editor, at);
    auto last = before;
    const auto settled = MessageLoop::runUntil ([&] {
        MessageLoop::runFor (100);
        const auto now = grabArea (editor, area);
        const auto still = ! samePixels (now, before) && samePixels (now, last);
        last = now;
        return still;
    },
                                                10000);

    if (! settled)
        editor.writeScreenshot (juce::File (QUELVISTO_TEST_OUTPUT_DIR).getChildFile ("host/export-click-missed.png"));

    ASSERT_TRUE (settled) << "the click at " << at.toString() << " changed nothing there (host/export-click-missed.png)";
}

// How many snapshots the instance's stored state holds, as the host would save it.
int storedSnapshots (juce::AudioPluginInstance& instance)
{
    MemoryIBStream stream;
    auto* component = PluginHost::componentOf (instance);

    if (component == nullptr || component->getState (&stream) != Steinberg::kResultOk)
        return -1;

    const auto state = juce::AudioProcessor::getXmlFromBinary (stream.getData().getData(), (int) stream.getData().getSize());

    if (state == nullptr)
        return -1;

    int count = 0;

    for ([[maybe_unused]] const auto* snapshot : state->getChildWithTagNameIterator ("Snapshot"))
        ++count;

    return count;
}

// Opens the instance's editor and its Snapshots panel, takes a snapshot, asks for its export in
// the panel and closes the editor again: the dialog stays. Each step waits until what it needs is
// there, however slowly a loaded machine (or the sanitizers) runs the plug-in.
void openTheExportDialogAndCloseTheEditor (juce::AudioPluginInstance& instance)
{
    HostedEditor editor (instance);
    ASSERT_TRUE (editor.isOpen());

    const juce::Rectangle<int> panelHeader{ 900 - sidePanelWidth, 0, sidePanelWidth, 40 };
    ASSERT_NO_FATAL_FAILURE (clickUntilTheAreaChanges (editor, snapshotsButton, panelHeader));

    const juce::Rectangle<int> firstRow{ 900 - sidePanelWidth, 45, sidePanelWidth, 40 };
    ASSERT_NO_FATAL_FAILURE (clickUntilTheAreaChanges (editor, snapButton - juce::Point<int> (sidePanelWidth, 0), firstRow));
    ASSERT_EQ (storedSnapshots (instance), 1);
    clickAt (editor, firstRowExport);

    const auto shown = MessageLoop::runUntil (dialogShows);

    if (! shown)
        editor.writeScreenshot (juce::File (QUELVISTO_TEST_OUTPUT_DIR).getChildFile ("host/export-dialog-missing.png"));

    ASSERT_TRUE (shown) << "no window titled " << dialogTitle << " (the editor: host/export-dialog-missing.png)";
}

class ExportDialogHost : public ::testing::Test
{
protected:
    void SetUp() override { desktop.createDirectory(); }

    // The folder the dialog proposes: nothing may land there, nor anywhere else in the home.
    int filesWritten() const { return home.home().findChildFiles (juce::File::findFiles, true, "*.png").size(); }

    SnapshotPngExportTestSupport::ScopedHome home;
    juce::File desktop = home.home().getChildFile ("Desktop");
    PluginHost host;
};
} // namespace

TEST_F (ExportDialogHost, TheDialogOutlivesTheEditorAndGoesWithTheInstance)
{
    PlayingInstance plugin (host, 1000.0);
    ASSERT_NE (plugin.instance, nullptr);
    ASSERT_NO_FATAL_FAILURE (openTheExportDialogAndCloseTheEditor (*plugin.instance));

    MessageLoop::runFor (300);
    EXPECT_TRUE (dialogShows()) << "closing the editor keeps the user's export";
    EXPECT_EQ (plugin.player->getAlteredBlockCount(), 0);

    // The last instance of the bundle: JUCE's GUI in it shuts down right after it.
    plugin.destroy();
    EXPECT_TRUE (MessageLoop::runUntil ([] { return ! dialogShows(); })) << "the dialog went with the instance";
    EXPECT_EQ (filesWritten(), 0);
}

TEST_F (ExportDialogHost, DestroyingTheInstanceThatOpenedItWhileAnotherLives)
{
    PlayingInstance opener (host, 1000.0);
    PlayingInstance other (host, 100.0);
    ASSERT_NE (opener.instance, nullptr);
    ASSERT_NE (other.instance, nullptr);
    ASSERT_NO_FATAL_FAILURE (openTheExportDialogAndCloseTheEditor (*opener.instance));

    opener.destroy();
    EXPECT_TRUE (MessageLoop::runUntil ([] { return ! dialogShows(); })) << "the dialog went with its instance";
    EXPECT_EQ (filesWritten(), 0);

    // The other instance works on: its editor opens and shows its drawing.
    {
        HostedEditor editor (*other.instance);
        EXPECT_TRUE (editor.isOpen());
        MessageLoop::runFor (300);
    }

    EXPECT_EQ (other.player->getAlteredBlockCount(), 0);
    other.destroy();
    EXPECT_FALSE (dialogShows());
}
