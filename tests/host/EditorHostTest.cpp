#include "HostedEditor.h"
#include "MemoryIBStream.h"
#include "PluginHost.h"
#include "RealTimePlayer.h"
#include "TestSignals.h"
#include "support/MessageLoop.h"
#include "window/XServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// The editor as a host shows it: the built bundle loaded through JUCE's VST3 hosting, its view
// attached to a real window on a private X server while audio plays, driven with the server's
// pointer and keyboard at the controls' places in the 900 x 568 layout, and read back through
// the VST3 interfaces (the stored state), the host's component handler (dirty marks) and the
// screen. Run under tests/window/with-xvfb.sh.
namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 512;

// The default layout at 900 x 568: the plot between the strips and axes, and the centres of the
// right strip's buttons (the tool notch at the top, Snap below it, the panel switches centred,
// Appearance and Help at the bottom). With a side panel open the strip moves left by its width.
const juce::Rectangle<int> plot{ 64, 0, 800, 534 };
const juce::Point<int> measureButton{ 879, 82 };
const juce::Point<int> pencilButton{ 879, 110 };
const juce::Point<int> snapButton{ 879, 155 };
const juce::Point<int> layersButton{ 885, 270 };
const juce::Point<int> selectButton{ 879, 54 };
const juce::Point<int> holdButton{ 879, 26 };
const juce::Point<int> fftButton{ 21, 26 };
const juce::Point<int> leftSourceButton{ 21, 413 };
const juce::Point<int> levelAxisMiddle{ 50, 210 }; // on the level bar's pill, about -46 dB
const juce::Point<int> appearanceButton{ 882, 515 };
constexpr int sidePanelWidth = 250;
constexpr int sidePanelSlideMs = 240;

// The visible range at start: 19.9 Hz to 20100 Hz, -102 dB to +10 dB.
double frequencyAtPlotX (int x)
{
    return 19.9 * std::pow (20100.0 / 19.9, (double) x / plot.getWidth());
}

double levelAtPlotY (int y)
{
    return -102.0 + (1.0 - (double) y / plot.getHeight()) * 112.0;
}

// The centre of the band of the 31-band grid (20 Hz to 20 kHz) that holds a frequency.
double bandCentreOf (double hz)
{
    const auto band = std::floor (31.0 * std::log (hz / 20.0) / std::log (1000.0));
    return 20.0 * std::pow (1000.0, (band + 0.5) / 31.0);
}

// The bundle this build made, or the one QUELVISTO_TESTED_BUNDLE names (the sanitizer build's).
juce::File testedBundle()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("QUELVISTO_TESTED_BUNDLE", {});
    return named.isNotEmpty() ? juce::File (named) : juce::File (QUELVISTO_BUNDLE_LIBRARY_DIR).getParentDirectory().getParentDirectory();
}

// HOME points at a fresh folder for one test: the plug-in's settings file lands there.
class ScopedHome
{
public:
    ScopedHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

        folder.getFile().createDirectory();
        ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
    }

    juce::File home() const { return folder.getFile(); }

private:
    juce::TemporaryFile folder;
    juce::String previous;
};

// What the host's component handler hears: the VST3 wrapper's setDirty reaches JUCE's hosting
// as a change of the non-parameter state.
struct HostNotifications final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++dirtyMarks;
    }

    std::atomic<int> dirtyMarks{ 0 };
};

// The user's hands, in the editor's coordinates.
class User
{
public:
    explicit User (const HostedEditor& editorToUse)
        : editor (editorToUse)
    {
    }

    void moveTo (juce::Point<int> at, int settleMs = 30) const
    {
        const auto screen = editor.getScreenBounds().getPosition() + at;
        XServer::movePointer (screen.x, screen.y);
        MessageLoop::runFor (settleMs);
    }

    void click (juce::Point<int> at) const
    {
        moveTo (at);
        XServer::pressButton (1);
        MessageLoop::runFor (40);
        XServer::releaseButton (1);
        MessageLoop::runFor (120);
    }

    void drag (const std::vector<juce::Point<int>>& path) const
    {
        moveTo (path.front());
        XServer::pressButton (1);
        MessageLoop::runFor (40);

        for (size_t i = 1; i < path.size(); ++i)
        {
            // Small steps, as a hand moves, so the stroke records every corner.
            const auto from = path[i - 1].toFloat();
            const auto to = path[i].toFloat();

            for (int step = 1; step <= 8; ++step)
                moveTo ((from + (to - from) * (float) step / 8.0f).roundToInt(), 15);
        }

        XServer::releaseButton (1);
        MessageLoop::runFor (120);
    }

    void wheelNotch (juce::Point<int> at, bool up) const
    {
        moveTo (at);
        const auto button = up ? 4 : 5;
        XServer::pressButton (button);
        XServer::releaseButton (button);
        MessageLoop::runFor (120);
    }

    static void type (const char* key)
    {
        XServer::pressKey (key);
        XServer::releaseKey (key);
        MessageLoop::runFor (60);
    }

    static void pressWithControl (const char* key)
    {
        XServer::pressKey ("Control_L");
        XServer::pressKey (key);
        XServer::releaseKey (key);
        XServer::releaseKey ("Control_L");
        MessageLoop::runFor (120);
    }

private:
    const HostedEditor& editor;
};

juce::File pictureFile (const juce::String& name)
{
    return juce::File (QUELVISTO_TEST_OUTPUT_DIR).getChildFile ("host").getChildFile (name + ".png");
}

// How many pixels of a screenshot differ from its top-left pixel: a window showing nothing but
// one colour has none.
int pixelsUnlikeTheCorner (const juce::Image& image)
{
    const auto corner = image.getPixelAt (0, 0);
    int count = 0;

    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            count += image.getPixelAt (x, y) != corner ? 1 : 0;

    return count;
}

juce::Rectangle<int> largestWindow (const std::vector<ScreenGrab::WindowInfo>& windows)
{
    juce::Rectangle<int> largest;

    for (const auto& w : windows)
        if (w.width * w.height > largest.getWidth() * largest.getHeight())
            largest = { w.width, w.height };

    return largest;
}
} // namespace

class EditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = load();
        ASSERT_NE (first, nullptr);
        player = std::make_unique<RealTimePlayer> (*first, TestSignals::sine (1000.0, 0.5f, sampleRateHz, (int) sampleRateHz, 2), blockSize, sampleRateHz);
        player->start();
    }

    void TearDown() override
    {
        player.reset();

        if (first != nullptr)
        {
            first->removeListener (&notifications);
            first->releaseResources();
        }

        first.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        const auto bundle = testedBundle();
        juce::String error;
        auto instance = host.instantiate (bundle, sampleRateHz, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;

        if (instance == nullptr)
            return nullptr;

        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (instance->setBusesLayout (stereo));
        instance->prepareToPlay (sampleRateHz, blockSize);

        if (first == nullptr)
            instance->addListener (&notifications);

        return instance;
    }

    // The stored state, as a host saves it into its project: IComponent::getState.
    std::unique_ptr<juce::XmlElement> storedState (juce::AudioPluginInstance& instance)
    {
        auto* component = PluginHost::componentOf (instance);
        EXPECT_NE (component, nullptr);

        if (component == nullptr)
            return nullptr;

        MemoryIBStream stream;
        EXPECT_EQ (component->getState (&stream), Steinberg::kResultOk);
        return juce::AudioProcessor::getXmlFromBinary (stream.getData().getData(), (int) stream.getData().getSize());
    }

    // The theme mode in the one settings file that the plug-in keeps in the private home.
    juce::String storedThemeMode() const
    {
        const auto files = home.home().findChildFiles (juce::File::findFiles, true, "*.settings");

        if (files.size() != 1)
            return "(" + juce::String (files.size()) + " settings files)";

        juce::PropertiesFile::Options options;
        juce::PropertiesFile settings (files.getFirst(), options);
        return settings.getValue ("quelvisto.themeMode", "(none)");
    }

    ScopedHome home; // before the plug-in loads, so that it reads and writes its settings there
    PluginHost host;
    HostNotifications notifications;
    std::unique_ptr<juce::AudioPluginInstance> first;
    std::unique_ptr<RealTimePlayer> player;
};

TEST_F (EditorHost, OpensInARealWindowAtItsSizeWithoutMarkingTheProjectDirty)
{
    HostedEditor editor (*first);
    ASSERT_TRUE (editor.isOpen());
    EXPECT_EQ (editor.getEditor().getWidth(), 900);
    EXPECT_EQ (editor.getEditor().getHeight(), 568);
    EXPECT_EQ (largestWindow (editor.embeddedWindows()), juce::Rectangle<int> (900, 568)) << "the plug-in's own window";

    MessageLoop::runFor (1000); // the display follows the playing tone
    const auto screenshot = editor.screenshot();
    EXPECT_TRUE (editor.writeScreenshot (pictureFile ("editor-opened")));
    EXPECT_EQ (screenshot.getWidth(), 900);
    EXPECT_GT (pixelsUnlikeTheCorner (screenshot), 1000) << "the screen shows the plug-in's drawing";

    EXPECT_EQ (notifications.dirtyMarks.load(), 0) << "opening the editor changes nothing the project keeps";
    EXPECT_GT (player->getPlayedSamples(), (juce::int64) sampleRateHz / 2);
    EXPECT_EQ (player->getAlteredBlockCount(), 0);
}

TEST_F (EditorHost, HostResizesStayWithinTheViewsLimits)
{
    HostedEditor editor (*first);
    ASSERT_TRUE (editor.isOpen());

    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight;
    };

    for (const auto& c : { Case{ 1200, 800, 1200, 800 },
                           Case{ 500, 300, 600, 401 },
                           Case{ 2000, 1500, 1800, 1068 },
                           Case{ 600, 401, 600, 401 },
                           Case{ 1800, 1068, 1800, 1068 },
                           Case{ 599, 1000, 600, 1000 },
                           Case{ 900, 568, 900, 568 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.getEditor().getWidth(), c.expectedWidth);
        EXPECT_EQ (editor.getEditor().getHeight(), c.expectedHeight);

        // The plug-in's own window follows once its 150 ms resize pause has passed.
        MessageLoop::runUntil ([&] { return largestWindow (editor.embeddedWindows()) == juce::Rectangle<int> (c.expectedWidth, c.expectedHeight); });
        EXPECT_EQ (largestWindow (editor.embeddedWindows()), juce::Rectangle<int> (c.expectedWidth, c.expectedHeight));
    }

    MessageLoop::runFor (300);
    EXPECT_TRUE (editor.writeScreenshot (pictureFile ("editor-resized-back")));
    EXPECT_EQ (notifications.dirtyMarks.load(), 0);
}

TEST_F (EditorHost, OpeningAndClosingFiftyTimesWhileAudioPlays)
{
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE (i);
        HostedEditor editor (*first);
        ASSERT_TRUE (editor.isOpen());
        MessageLoop::runFor (i % 10 == 0 ? 100 : 10);
    }

    EXPECT_EQ (player->getAlteredBlockCount(), 0);
    EXPECT_EQ (notifications.dirtyMarks.load(), 0);

    // Still the same working plug-in afterwards.
    HostedEditor editor (*first);
    EXPECT_TRUE (editor.isOpen());
}

TEST_F (EditorHost, TwoInstancesShowTheirEditorsAtOnce)
{
    auto second = load();
    ASSERT_NE (second, nullptr);
    RealTimePlayer secondPlayer (*second, TestSignals::sine (100.0, 0.5f, sampleRateHz, (int) sampleRateHz, 2), blockSize, sampleRateHz);
    secondPlayer.start();

    {
        HostedEditor firstEditor (*first, { 10, 10 });
        HostedEditor secondEditor (*second, { 300, 420 });
        ASSERT_TRUE (firstEditor.isOpen());
        ASSERT_TRUE (secondEditor.isOpen());
        MessageLoop::runFor (800);

        EXPECT_TRUE (secondEditor.writeScreenshot (pictureFile ("editor-second-instance")));
        EXPECT_GT (pixelsUnlikeTheCorner (firstEditor.screenshot()), 1000);
        EXPECT_GT (pixelsUnlikeTheCorner (secondEditor.screenshot()), 1000);
    }

    secondPlayer.stop();
    EXPECT_EQ (secondPlayer.getAlteredBlockCount(), 0);
    second->releaseResources();
}

// A whole session with the mouse and keyboard: what the clicks made is what the host stores.
TEST_F (EditorHost, EditsReachTheStoredStateAndMarkTheProjectDirty)
{
    HostedEditor editor (*first);
    ASSERT_TRUE (editor.isOpen());
    const User user (editor);
    MessageLoop::runFor (1500); // the bands settle on the playing tone
    ASSERT_EQ (notifications.dirtyMarks.load(), 0);

    user.click (snapButton);
    ASSERT_GT (notifications.dirtyMarks.load(), 0) << "a snapshot is part of the project";

    // A measurement at the middle of the plot: the band centre of the 31-band grid.
    const int measureX = 400;
    user.click (measureButton);
    user.click (plot.getPosition() + juce::Point<int> (measureX, 150));

    // Two pencil strokes; Ctrl+Z takes the second one back.
    const std::vector<juce::Point<int>> firstStroke{ { 136, 300 }, { 236, 280 }, { 336, 330 }, { 436, 300 } };
    const std::vector<juce::Point<int>> secondStroke{ { 136, 420 }, { 436, 400 } };
    const auto onPlot = [] (std::vector<juce::Point<int>> path) {
        for (auto& p : path)
            p += plot.getPosition();
        return path;
    };
    user.click (pencilButton);
    user.drag (onPlot (firstStroke));
    user.drag (onPlot (secondStroke));
    EXPECT_TRUE (editor.writeScreenshot (pictureFile ("editor-two-strokes")));
    User::pressWithControl ("z");

    // The Layers panel slides in; the right strip moves left by its width.
    user.click (layersButton);
    MessageLoop::runFor (sidePanelSlideMs + 300);
    EXPECT_TRUE (editor.writeScreenshot (pictureFile ("editor-layers-system-theme")));

    // The Appearance wheel starts on "System" (no setting stored yet); each notch up turns it one
    // option toward "Light", its first: "Dark", then "Light". Each choice lands in the settings file.
    const auto appearance = appearanceButton - juce::Point<int> (sidePanelWidth, 0);

    for (const auto* mode : { "dark", "light" })
    {
        user.wheelNotch (appearance, true);
        MessageLoop::runFor (400);
        EXPECT_TRUE (editor.writeScreenshot (pictureFile (juce::String ("editor-layers-") + mode)));
        EXPECT_EQ (storedThemeMode(), mode);
    }

    const auto state = storedState (*first);
    ASSERT_NE (state, nullptr);
    SCOPED_TRACE (state->toString().toStdString());

    const auto* snapshot = state->getChildByName ("Snapshot");
    ASSERT_NE (snapshot, nullptr);
    const auto count = [&] (const char* name) {
        int n = 0;

        for ([[maybe_unused]] const auto* child : state->getChildWithTagNameIterator (name))
            ++n;

        return n;
    };
    EXPECT_EQ (count ("Snapshot"), 1);
    EXPECT_EQ (count ("Measurement"), 1);
    EXPECT_EQ (count ("Band") + count ("Modification"), 0);
    EXPECT_EQ (snapshot->getStringAttribute ("note"), "Snapshot 1");
    EXPECT_EQ (snapshot->getIntAttribute ("bandCount"), 31);
    EXPECT_TRUE (snapshot->getStringAttribute ("bandMagnitudes").isNotEmpty());
    EXPECT_EQ (snapshot->getNumChildElements(), 0) << "the plot held no measurement or stroke when Snap was pressed";

    const auto* measurement = state->getChildByName ("Measurement");
    ASSERT_NE (measurement, nullptr);
    EXPECT_NEAR (measurement->getDoubleAttribute ("freq"), bandCentreOf (frequencyAtPlotX (measureX)), 0.01);

    int strokes = 0;

    for (const auto* stroke : state->getChildWithTagNameIterator ("Stroke"))
    {
        ++strokes;
        ASSERT_GE (stroke->getNumChildElements(), 2);
        const auto* start = stroke->getChildElement (0);
        const auto* end = stroke->getChildElement (stroke->getNumChildElements() - 1);
        EXPECT_NEAR (start->getDoubleAttribute ("freq"), frequencyAtPlotX (firstStroke.front().x), 1.0);
        EXPECT_NEAR (start->getDoubleAttribute ("dB"), levelAtPlotY (firstStroke.front().y), 0.2);
        EXPECT_NEAR (end->getDoubleAttribute ("freq"), frequencyAtPlotX (firstStroke.back().x), 5.0);
        EXPECT_NEAR (end->getDoubleAttribute ("dB"), levelAtPlotY (firstStroke.back().y), 0.2);
    }

    EXPECT_EQ (strokes, 1) << "the second stroke was undone";

    // The theme is the user's, not the project's.
    EXPECT_EQ (state->getStringAttribute ("themeMode"), juce::String()) << "not in the project";

    EXPECT_EQ (player->getAlteredBlockCount(), 0);
}

TEST_F (EditorHost, ClosingTheEditorWhileTheSidePanelSlides)
{
    for (const auto closeAfterMs : { 0, 60, 120, 200 })
    {
        SCOPED_TRACE (closeAfterMs);
        HostedEditor editor (*first);
        ASSERT_TRUE (editor.isOpen());
        User (editor).click (layersButton);
        MessageLoop::runFor (closeAfterMs);
    }

    HostedEditor editor (*first);
    EXPECT_TRUE (editor.isOpen());
    EXPECT_EQ (notifications.dirtyMarks.load(), 0);
}

// A project reopened, or a preset chosen, while the editor shows: the host restores the state it
// holds, so the project is not modified; the next edit is news again.
TEST_F (EditorHost, AStateSetWhileTheEditorIsOpenMarksNothingDirty)
{
    HostedEditor editor (*first);
    ASSERT_TRUE (editor.isOpen());
    MessageLoop::runFor (300);

    juce::XmlElement document ("Annotations");
    document.setAttribute ("version", 6);
    document.setAttribute ("analysisSource", "left");
    document.setAttribute ("holdFreeze", 1);
    document.setAttribute ("bandColourIndex", 5);
    auto* measurement = document.createNewChildElement ("Measurement");
    measurement->setAttribute ("freq", 440.0);
    measurement->setAttribute ("note", "loaded");
    auto* viewport = document.createNewChildElement ("Viewport");
    viewport->setAttribute ("minFreq", 100.0);
    viewport->setAttribute ("maxFreq", 10000.0);
    viewport->setAttribute ("minDB", -60.0);
    viewport->setAttribute ("maxDB", 0.0);
    auto* mode = document.createNewChildElement ("SpectrumMode");
    mode->setAttribute ("bandCount", 62);
    mode->setAttribute ("bandsVisible", 1);
    mode->setAttribute ("fftVisible", 1);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    auto* component = PluginHost::componentOf (*first);
    ASSERT_NE (component, nullptr);

    for (int load = 0; load < 2; ++load)
    {
        MemoryIBStream stream (block);
        ASSERT_EQ (component->setState (&stream), Steinberg::kResultOk);
        MessageLoop::runFor (400); // the display and the panels follow the loaded state
    }

    EXPECT_EQ (notifications.dirtyMarks.load(), 0) << "the host restored what it holds";

    const auto state = storedState (*first);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("analysisSource"), "left");
    ASSERT_NE (state->getChildByName ("Measurement"), nullptr);
    EXPECT_EQ (state->getChildByName ("Measurement")->getStringAttribute ("note"), "loaded");

    // Hold, loaded on, is switched off through the window.
    User (editor).click (holdButton);
    EXPECT_EQ (notifications.dirtyMarks.load(), 1);
    EXPECT_EQ (storedState (*first)->getIntAttribute ("holdFreeze"), 0);
}

// Every kind of edit through the window tells the host once, after it saved; what leaves the
// stored state as it was tells it nothing. A drag tells it once, not at every move (JUCE's
// wrapper sends IComponentHandler2::setDirty and a restartComponent with each telling).
TEST_F (EditorHost, EachKindOfEditThroughTheWindowMarksTheProjectDirtyOnce)
{
    HostedEditor editor (*first);
    ASSERT_TRUE (editor.isOpen());
    const User user (editor);
    MessageLoop::runFor (1500); // the bands settle on the playing tone

    const int measureX = 400;
    const auto onPlot = [] (std::vector<juce::Point<int>> path) {
        for (auto& p : path)
            p += plot.getPosition();
        return path;
    };

    // The meter's bubble over the frequency axis, where the band-centred meter lands.
    const auto bubble = [&] {
        const auto hz = bandCentreOf (frequencyAtPlotX (measureX));
        const auto x = plot.getX() + (int) std::lround (std::log (hz / 19.9) / std::log (20100.0 / 19.9) * plot.getWidth());
        return juce::Point<int> (x, plot.getBottom() + 17);
    };
    const auto openNote = [&] {
        user.click (bubble());
        user.click (bubble());
        MessageLoop::runFor (200);
    };

    struct Step
    {
        const char* name;
        std::function<void()> act;
        int marks;
    };

    const Step steps[] = {
        { "the select tool, a click on the empty plot and Ctrl+Z with nothing to undo", [&] {
             user.click (selectButton);
             user.click (plot.getPosition() + juce::Point<int> (200, 200));
             User::pressWithControl ("z");
         },
          0 },
        { "a measurement", [&] {
             user.click (measureButton);
             user.click (plot.getPosition() + juce::Point<int> (measureX, 150));
         },
          1 },
        { "a pencil stroke", [&] {
             user.click (pencilButton);
             user.drag (onPlot ({ { 136, 300 }, { 236, 280 }, { 336, 330 } }));
         },
          1 },
        { "Ctrl+Z takes the stroke back", [&] { User::pressWithControl ("z"); }, 1 },
        { "the meter's note opened and closed unedited", [&] {
             openNote();
             User::type ("Escape");
         },
          0 },
        { "the meter's note edited", [&] {
             openNote();
             User::type ("a");
             User::type ("b");
             User::type ("Escape");
         },
          1 },
        { "a snapshot", [&] { user.click (snapButton); }, 1 },
        { "hold", [&] { user.click (holdButton); }, 1 },
        { "the FFT trace", [&] { user.click (fftButton); }, 1 },
        { "the left source", [&] { user.click (leftSourceButton); }, 1 },
        { "a drag of the level range, eight moves", [&] { user.drag ({ levelAxisMiddle, levelAxisMiddle + juce::Point<int> (0, 30) }); }, 1 },
        { "the appearance: the user's, not the project's", [&] {
             user.wheelNotch (appearanceButton, true);
             MessageLoop::runFor (300);
         },
          0 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        ASSERT_NE (storedState (*first), nullptr); // the host saves
        const auto before = notifications.dirtyMarks.load();
        step.act();
        MessageLoop::runFor (100);
        EXPECT_EQ (notifications.dirtyMarks.load() - before, step.marks);
    }

    // What the steps made is what the host stores.
    const auto state = storedState (*first);
    ASSERT_NE (state, nullptr);
    const auto* measurement = state->getChildByName ("Measurement");
    ASSERT_NE (measurement, nullptr);
    EXPECT_TRUE (measurement->getStringAttribute ("note").endsWith ("ab"));
    EXPECT_EQ (state->getChildByName ("Stroke"), nullptr);
    EXPECT_NE (state->getChildByName ("Snapshot"), nullptr);
    EXPECT_EQ (state->getIntAttribute ("holdFreeze"), 1);
    EXPECT_EQ (state->getStringAttribute ("analysisSource"), "left");
    ASSERT_NE (state->getChildByName ("SpectrumMode"), nullptr);
    EXPECT_EQ (state->getChildByName ("SpectrumMode")->getIntAttribute ("fftVisible"), 1);
    ASSERT_NE (state->getChildByName ("Viewport"), nullptr);
    EXPECT_LT (state->getChildByName ("Viewport")->getDoubleAttribute ("maxDB"), 9.0);
    EXPECT_EQ (player->getAlteredBlockCount(), 0);
}
