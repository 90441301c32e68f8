#include "display/CopyingSoftwareRenderer.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestRig.h"
#include "support/Pictures.h"
#include "engine/AnalysisChoices.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The editor window without a window: construction, listeners, layout, ticks, the resize pause,
// what the host is told, and a stored state loaded while it is open. The callbacks through real
// input are in QuelvistoEditorWindowTest.cpp.
namespace
{
// The listener of a view as its model holds it; a C-style cast reaches a private base too.
template <typename Listener, typename View>
Listener* asListener (View& view)
{
    return (Listener*) &view;
}

template <typename Listener>
std::vector<Listener*> listenersOf (const juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>>& list)
{
    const auto& array = list.getListeners();
    return { array.begin(), array.end() };
}
} // namespace

TEST (QuelvistoEditor, TheProcessorOpensItAtTheDefaultSizeResizableWithinItsLimits)
{
    QuelvistoProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<QuelvistoEditor*> (editor.get()), nullptr);

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 900, 568));
    EXPECT_TRUE (editor->isResizable());
    EXPECT_TRUE (editor->isOpaque());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 401);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1068);

    // A host that asks for more or less than the limits gets the nearest size within them.
    for (const auto& [asked, given] : { std::pair{ juce::Rectangle<int> (0, 0, 300, 200), juce::Rectangle<int> (0, 0, 600, 401) },
                                        std::pair{ juce::Rectangle<int> (0, 0, 4000, 3000), juce::Rectangle<int> (0, 0, 1800, 1068) },
                                        std::pair{ juce::Rectangle<int> (0, 0, 1000, 700), juce::Rectangle<int> (0, 0, 1000, 700) } })
    {
        auto bounds = asked;
        constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, false, false);
        EXPECT_EQ (bounds, given);
    }
}

TEST (QuelvistoEditor, PartsStackInTheirOrderWithPopoverPanelsAndTipHidden)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const std::vector<juce::Component*> bottomFirst{ &e.getSpectrum(), &e.getGrid(), &e.getLayer(), &e.getFrequencySelector(), &e.getLevelSelector(), &e.getBubbles(), &e.getToolOptionsBar(), &e.getToolbars(), &e.getNotePopover(), &e.getLayersPanel(), &e.getSnapshotsPanel(), &e.getHelpTip() };

    for (size_t i = 1; i < bottomFirst.size(); ++i)
        EXPECT_LT (e.getIndexOfChildComponent (bottomFirst[i - 1]), e.getIndexOfChildComponent (bottomFirst[i])) << i;

    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE (bottomFirst[i]->isVisible()) << i;

    for (size_t i = 8; i < bottomFirst.size(); ++i)
        EXPECT_FALSE (bottomFirst[i]->isVisible()) << i;

    // The options bar's Mode wheel is the editor's child, in front of everything but the hidden parts.
    EXPECT_EQ (e.getToolOptionsBar().getModeWheel().getWheel().getParentComponent(), &e);

    EXPECT_EQ (e.getCurrentSidePanel(), nullptr);
    EXPECT_FLOAT_EQ (e.getSlideProgress(), 0.0f);
    EXPECT_EQ (e.getLayer().getToolMode(), ToolMode::measure);
    EXPECT_EQ (e.getToolOptionsBar().getActiveTool(), ToolMode::measure);
    EXPECT_FALSE (e.getSpectrum().isReferenceCurveVisible());
}

TEST (QuelvistoEditor, ListenersAreCalledInTheOrderOfTheOverviewWithTheEditorLast)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& p = rig.processor;

    using ViewportListener = ViewportRange::Listener;
    EXPECT_EQ (listenersOf (p.viewportRange.listeners),
               (std::vector<ViewportListener*>{ asListener<ViewportListener> (e.getSpectrum()), asListener<ViewportListener> (e.getGrid()), asListener<ViewportListener> (e.getLayer()), asListener<ViewportListener> (e.getFrequencySelector()), asListener<ViewportListener> (e.getLevelSelector()), asListener<ViewportListener> (e.getBubbles()), asListener<ViewportListener> (e) }));

    using ModeListener = SpectrumDisplayMode::Listener;
    EXPECT_EQ (listenersOf (p.displayMode.listeners),
               (std::vector<ModeListener*>{ asListener<ModeListener> (e.getToolbars()), asListener<ModeListener> (e.getSpectrum()), asListener<ModeListener> (e.getGrid()), asListener<ModeListener> (e) }));

    using OptionsListener = QuelvistoProcessor::OptionsListener;
    EXPECT_EQ (listenersOf (p.optionsListeners), (std::vector<OptionsListener*>{ asListener<OptionsListener> (e) }));

    // The note popover also listens, to drop a note whose item vanished; it is constructed between
    // the layer and the bubbles; the spectrum, built first, repaints the meters and snapshots it
    // shows; the order of the others is the Overview's.
    using DocumentListener = AnnotationModel::Listener;
    EXPECT_EQ (listenersOf (p.annotationModel.listeners),
               (std::vector<DocumentListener*>{ asListener<DocumentListener> (e.getSpectrum()), asListener<DocumentListener> (e.getLayer()), asListener<DocumentListener> (e.getNotePopover()), asListener<DocumentListener> (e.getBubbles()), asListener<DocumentListener> (e.getLayersPanel()), asListener<DocumentListener> (e.getSnapshotsPanel()), asListener<DocumentListener> (e) }));

    // The themed parts hear of a theme change in the order of their construction.
    using ThemeListener = Theme::Listener;
    const std::vector<ThemeListener*> themedParts{ asListener<ThemeListener> (e.getLayer()), asListener<ThemeListener> (e.getNotePopover()), asListener<ThemeListener> (e.getFrequencySelector()), asListener<ThemeListener> (e.getLevelSelector()), asListener<ThemeListener> (e.getToolOptionsBar()), asListener<ThemeListener> (e.getLayersPanel()), asListener<ThemeListener> (e.getSnapshotsPanel()), asListener<ThemeListener> (e.getHelpTip()), asListener<ThemeListener> (const_cast<ChromeBackground&> (e.getChromeBackground())) };
    const auto& themeListeners = Theme::state().listeners.getListeners();

    for (size_t i = 0; i < themedParts.size(); ++i)
    {
        ASSERT_TRUE (themeListeners.contains (themedParts[i])) << i;

        if (i > 0)
        {
            EXPECT_LT (themeListeners.indexOf (themedParts[i - 1]), themeListeners.indexOf (themedParts[i])) << i;
        }
    }

    // Closed, the editor and its parts leave every list.
    rig.editor.reset();
    EXPECT_TRUE (p.viewportRange.listeners.isEmpty());
    EXPECT_TRUE (p.displayMode.listeners.isEmpty());
    EXPECT_TRUE (p.optionsListeners.isEmpty());
    EXPECT_TRUE (p.annotationModel.listeners.isEmpty());

    for (auto* part : themedParts)
        EXPECT_FALSE (Theme::state().listeners.getListeners().contains (part));
}

TEST (QuelvistoEditor, AxisTicksCarryTheirTextsAndWeights)
{
    EditorRig rig;
    const auto& frequencyTicks = rig.editor->getFrequencySelector().getTicks();
    const auto& levelTicks = rig.editor->getLevelSelector().getTicks();
    ASSERT_EQ (frequencyTicks.size(), 69u);
    ASSERT_EQ (levelTicks.size(), 141u);

    EXPECT_EQ (frequencyTicks.front().text, "20");
    EXPECT_EQ (frequencyTicks.back().text, "20k");

    for (const auto& tick : frequencyTicks)
    {
        const auto decade = juce::approximatelyEqual (tick.value, 100.0f) || juce::approximatelyEqual (tick.value, 1000.0f) || juce::approximatelyEqual (tick.value, 10000.0f);
        EXPECT_FLOAT_EQ (tick.weight, decade ? 0.55f : 0.4f) << tick.value;
    }

    const auto frequencyText = [&] (float hz) {
        for (const auto& tick : frequencyTicks)
            if (juce::approximatelyEqual (tick.value, hz))
                return tick.text;
        return juce::String ("missing");
    };
    EXPECT_EQ (frequencyText (31.5f), "31.5");
    EXPECT_EQ (frequencyText (315.0f), "315");
    EXPECT_EQ (frequencyText (1000.0f), "1k");
    EXPECT_EQ (frequencyText (12500.0f), "12.5k");

    const auto level = [&] (int db) { return levelTicks[(size_t) (db + 120)]; };
    EXPECT_FLOAT_EQ (level (-120).value, -120.0f);
    EXPECT_FLOAT_EQ (level (-12).weight, 0.5f);
    EXPECT_FLOAT_EQ (level (-6).weight, 0.45f);
    EXPECT_FLOAT_EQ (level (-5).weight, 0.35f);
    EXPECT_FLOAT_EQ (level (0).weight, 0.55f);
    EXPECT_EQ (level (0).text, "0");
    EXPECT_EQ (level (-12).text, "-12");
    EXPECT_EQ (level (6).text, "+6");
    EXPECT_EQ (level (20).text, "+20");
}

// The editor, told of a new band count, rebuilds at once the strokes drawn through the band
// centres, before anything else (the layer's own timer, a document notice) would.
TEST (QuelvistoEditor, ADisplayModeChangeRebuildsTheStrokesThatFollowTheBandCentres)
{
    EditorRig rig;
    auto& stroke = rig.addStroke (100.0f, 1000.0f, -30.0f);
    stroke.pointScale = StrokeGeometry::bandCentreRow;
    stroke.rebuildCurve (31); // as drawn at the current band count
    const auto at31Bands = stroke.points;

    auto& mode = rig.processor.displayMode;
    mode.bandCount = 62;
    mode.notifyListeners();

    auto expected = stroke;
    expected.rebuildCurve (62);
    EXPECT_EQ (stroke.points, expected.points);
    EXPECT_GT (stroke.points.size(), at31Bands.size());
}

TEST (QuelvistoEditor, ViewsAreLaidOutAtThreeSizes)
{
    EditorRig rig;
    auto& e = *rig.editor;

    for (const auto size : { juce::Point<int> (600, 401), juce::Point<int> (900, 568), juce::Point<int> (1800, 1068) })
    {
        SCOPED_TRACE (size.toString());
        e.setSize (size.x, size.y);

        EditorLayout::Inputs inputs;
        inputs.widthPx = size.x;
        inputs.heightPx = size.y;
        const auto expected = EditorLayout::compute (inputs);

        EXPECT_EQ (e.getToolbars().getBounds(), expected.toolbars);
        EXPECT_EQ (e.getLevelSelector().getBounds(), expected.levelAxis);
        EXPECT_EQ (e.getFrequencySelector().getBounds(), expected.frequencyAxis);
        EXPECT_EQ (e.getPlotBounds(), expected.plot);

        for (auto* plotPart : { (juce::Component*) &e.getSpectrum(), (juce::Component*) &e.getGrid(), (juce::Component*) &e.getLayer() })
            EXPECT_EQ (plotPart->getBounds(), expected.plot);

        EXPECT_EQ (e.getBubbles().getBounds(), expected.bubbles);

        // The options bar sits level with the Hold button, inside the plot's right edge.
        const auto holdCentre = e.getToolbars().getHoldButtonCentreY();
        ASSERT_GT (holdCentre, 0);
        EXPECT_EQ (e.getToolOptionsBar().getBounds(), juce::Rectangle<int> (expected.plot.getRight() - 76, holdCentre - 18, 64, 36));
    }

    // The pencil widens the bar to 97 px, 116 px in from the plot's right edge.
    e.getToolbars().onToolChosen (ToolMode::pencil);
    EXPECT_EQ (e.getToolOptionsBar().getWidth(), 97);
    EXPECT_EQ (e.getToolOptionsBar().getX(), e.getPlotBounds().getRight() - 116);
    EXPECT_EQ (e.getLayer().getToolMode(), ToolMode::pencil);
}

TEST (QuelvistoEditor, ResizingPausesTheDisplayUntil150MsAfterTheLastChange)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& spectrum = e.getSpectrum();

    // Construction's own first layout pauses it too.
    EXPECT_TRUE (e.isResizePauseRunning());
    EXPECT_FALSE (spectrum.isTimerRunning());
    MessageLoop::runUntil ([&] { return spectrum.isTimerRunning(); });
    ASSERT_TRUE (spectrum.isTimerRunning());
    EXPECT_EQ (e.getChromeBackground().getImage().getBounds(), e.getLocalBounds());

    // Resizes 100 ms apart keep it paused throughout. Each resize's time is taken before it, and
    // the display may have resumed only once 150 ms have passed since: a loaded machine can stretch
    // a wait of 100 ms beyond that.
    const auto sinceMs = [] (double startMs) { return Waiting::nowMs() - startMs; };
    auto lastResizeMs = 0.0;

    for (int width = 901; width < 905; ++width)
    {
        lastResizeMs = Waiting::nowMs();
        e.setSize (width, 568);
        EXPECT_FALSE (spectrum.isTimerRunning());
        MessageLoop::runFor (100);
        EXPECT_TRUE (! spectrum.isTimerRunning() || sinceMs (lastResizeMs) >= 145.0) << "resumed " << sinceMs (lastResizeMs) << " ms after a resize";
        EXPECT_TRUE (spectrum.isTimerRunning() || e.getChromeBackground().getImage().getWidth() != e.getWidth()) << "no background render while resizing";
    }

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return spectrum.isTimerRunning(); }));
    EXPECT_GE (sinceMs (lastResizeMs), 145.0);
    EXPECT_FALSE (e.isResizePauseRunning());
    EXPECT_EQ (e.getChromeBackground().getImage().getBounds(), e.getLocalBounds());
}

TEST (QuelvistoEditor, HelpTipOpensBesideTheToolTowardsTheMiddleAndInsideTheWindow)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto* leftTool = e.getToolbars().getButton ("FFT");
    auto* rightTool = e.getToolbars().getButton ("Help");
    ASSERT_NE (leftTool, nullptr);
    ASSERT_NE (rightTool, nullptr);

    for (auto* tool : { leftTool, rightTool })
    {
        e.getToolbars().onShowHelpTip (*tool, "Title", "Some words about the tool, long enough to wrap over a few lines.");
        const auto toolArea = e.getLocalArea (tool, tool->getLocalBounds());
        const auto tip = e.getHelpTip().getBounds();

        EXPECT_TRUE (e.getHelpTip().isVisible());
        EXPECT_EQ (e.getHelpTip().getTitle(), "Title");
        EXPECT_EQ (tip.getWidth(), 240);
        EXPECT_EQ (tip.getX(), tool == leftTool ? toolArea.getRight() + 10 : toolArea.getX() - 250);
        EXPECT_GE (tip.getY(), 4);
        EXPECT_LE (tip.getBottom(), e.getHeight() - 4);
        EXPECT_GT (e.getIndexOfChildComponent (&e.getHelpTip()), e.getIndexOfChildComponent (&e.getSnapshotsPanel())) << "in front of every part";

        e.getToolbars().onHideHelpTip();
        EXPECT_FALSE (e.getHelpTip().isVisible());
    }

    // Every layout hides a tip that is up: a resize, and the choice of a tool.
    for (const auto& layOut : { std::function<void()> ([&] { e.setSize (1000, 600); }), std::function<void()> ([&] { e.getToolbars().onToolChosen (ToolMode::pencil); }) })
    {
        e.getToolbars().onShowHelpTip (*leftTool, "Title", "Text.");
        ASSERT_TRUE (e.getHelpTip().isVisible());
        layOut();
        EXPECT_FALSE (e.getHelpTip().isVisible());
    }
}

// A 1 px frame in the background colour is drawn round the window over every part, in both themes.
TEST (QuelvistoEditor, AOnePixelFrameInTheBackgroundColourRunsRoundTheWindow)
{
    ScopedThemeArrangement arrangement;

    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        ScopedThemeArrangement::arrange (mode);
        EditorRig rig;
        auto& e = *rig.editor;
        const auto image = e.createComponentSnapshot (e.getLocalBounds());
        const auto width = image.getWidth(), height = image.getHeight();
        auto frameWrong = 0, insideLikeTheFrame = 0, insideCount = 0;

        for (int x = 0; x < width; ++x)
            for (const auto y : { 0, height - 1 })
                frameWrong += image.getPixelAt (x, y) != Theme::background() ? 1 : 0;

        for (int y = 0; y < height; ++y)
            for (const auto x : { 0, width - 1 })
                frameWrong += image.getPixelAt (x, y) != Theme::background() ? 1 : 0;

        // Just inside it, the parts show: the strips' notches, the axes.
        for (int y = 1; y < height - 1; ++y)
            for (const auto x : { 1, width - 2 })
            {
                ++insideCount;
                insideLikeTheFrame += image.getPixelAt (x, y) == Theme::background() ? 1 : 0;
            }

        EXPECT_EQ (frameWrong, 0) << (int) mode;
        EXPECT_LT (insideLikeTheFrame, insideCount / 2) << (int) mode;
    }
}

TEST (QuelvistoEditor, TheHostIsToldOfEveryChangeOfTheStoredStateOnceUntilItReadsTheState)
{
    EditorRig rig;
    auto& host = rig.host;
    auto& e = *rig.editor;
    EXPECT_EQ (host.dirtyNotices, 0) << "opening the editor changes nothing";

    struct Step
    {
        const char* name;
        std::function<void()> change;
        int notices;
        bool hostSavesFirst = true; // the host reads the state before the step, as it saves
    };

    const auto typeIntoNote = [&] (const char* text) {
        e.getNotePopover().getTextEditor().insertTextAtCaret (text);
        MessageLoop::runFor (30);
    };

    const Step steps[] = {
        { "a measurement added", [&] { rig.addMeasurement (1000.0f); }, 1 },
        { "the viewport dragged", [&] { rig.processor.viewportRange.setFreqRange (40.0f, 12000.0f); }, 1 },
        { "the FFT trace shown", [&] { e.getToolbars().getButton ("FFT")->triggerClick(); MessageLoop::runFor (20); }, 1 },
        { "hold on", [&] { e.getToolbars().onHoldToggled (true); }, 1 },
        { "hold on again: no change", [&] { e.getToolbars().onHoldToggled (true); }, 0 },
        { "a trace colour", [&] { e.getToolbars().onFftColourChosen (6); }, 1 },
        { "a band colour", [&] { e.getToolbars().onBandColourChosen (4); }, 1 },
        { "the default drawing mode", [&] { e.getToolOptionsBar().onDefaultModeChosen (3); }, 1 },
        { "the source", [&] { e.getToolbars().onSourceChosen (SignalSource::left); }, 1 },
        { "the reference curve: not stored", [&] { e.getToolbars().onReferenceCurveToggled (true); }, 0 },
        { "the Layers panel opened: not stored", [&] { e.getToolbars().onLayersToggled (true); }, 0 },
        // The parameter itself reaches the host; the band count that follows it is no news, now
        // or when anything else is told later.
        { "a band-resolution parameter", [&] { rig.processor.setBandResolutionIndex (3); rig.processor.handleUpdateNowIfNeeded(); }, 0 },
        { "then a notice that changes nothing else", [&] { rig.model().notifyListeners(); }, 0, false },
        { "a stored state loaded", [&] { rig.loadState (rig.savedState()); }, 0 },
        { "undo with nothing to undo: the listeners are told, the state is the same", [&] { e.getToolOptionsBar().onUndo(); }, 0, false },
        { "a note opened: no change", [&] {
             e.getLayer().selectMeasurement (rig.model().measurements[0]->id);
             e.toggleNoteForSelection();
         },
          0 },
        { "the note closed unedited", [&] { e.toggleNoteForSelection(); }, 0, false },
        { "a character typed into the reopened note", [&] {
             e.toggleNoteForSelection();
             typeIntoNote ("!");
         },
          1 },
        { "more typing before the host reads the state: it knows already", [&] { typeIntoNote ("?"); }, 0, false },
        { "the note closed after the edit: the host knows already", [&] { e.toggleNoteForSelection(); }, 0, false },
        { "a drag of the frequency range, many moves", [&] {
             for (int move = 0; move < 20; ++move)
                 rig.processor.viewportRange.setFreqRange (50.0f + (float) move, 10000.0f);
         },
          1 },
        { "a change, undone before the host reads: still told once", [&] {
             rig.model().pushUndoState();
             rig.addMeasurement (2000.0f);
             e.getToolOptionsBar().onUndo();
         },
          1 },
        { "hold off once the host has read the state again", [&] { e.getToolbars().onHoldToggled (false); }, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);

        if (step.hostSavesFirst)
            rig.savedState();

        const auto before = host.dirtyNotices;
        step.change();
        EXPECT_EQ (host.dirtyNotices - before, step.notices);
    }

    EXPECT_EQ (rig.processor.bandColourIndex, 4);
    EXPECT_EQ (rig.processor.displayMode.bandCount, 93);
    EXPECT_TRUE (rig.model().measurements[0]->note.contains ("!?")) << "the popover still writes the note";
}

// A host restoring a project or a preset while the editor is open: every view must show the
// loaded state, the viewport and the display mode included (their listeners hear of it only
// through the load's own notifications).
TEST (QuelvistoEditor, AStoredStateLoadedWhileOpenReachesEveryView)
{
    juce::MemoryBlock stored;
    juce::Uuid storedMeasurement;
    {
        EditorRig source;
        auto& p = source.processor;
        p.viewportRange.setFreqRange (100.0f, 10000.0f);
        p.viewportRange.setDbRange (-60.0f, 0.0f);
        p.setBandResolutionIndex (2); // 62 bands
        p.handleUpdateNowIfNeeded();
        p.displayMode.bandsVisible = false;
        p.displayMode.fftVisible = true;
        p.analysisSource = (int) SignalSource::left;
        p.holdFreeze = true;
        p.sourceColours = { 3, 1, 1, 1, 1 };
        p.bandColourIndex = 5;
        p.defaultDrawingMode = 2;
        p.setDrWindowIndex (4);
        p.setTiltIndex (2);
        p.setMonitoring (false);
        p.handleUpdateNowIfNeeded();
        storedMeasurement = source.addMeasurement (1000.0f).id;
        source.addStroke (200.0f, 2000.0f, -30.0f);
        stored = source.savedState();
    }

    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();
    const auto selected = rig.addMeasurement (500.0f).id;
    e.getLayer().selectMeasurement (selected);
    ASSERT_TRUE (toolbars.getButton ("Meter colour")->isVisible());
    const auto noticesBefore = rig.host.dirtyNotices;
    const auto orderBefore = rig.processor.mainAnalyzer.getRequestedOrder();

    rig.loadState (stored);

    // The viewport: the display picked the FFT order for the loaded range, finer for its span.
    const auto orderAfter = rig.processor.mainAnalyzer.getRequestedOrder();
    e.getSpectrum().updateFftOrder();
    EXPECT_EQ (orderAfter, rig.processor.mainAnalyzer.getRequestedOrder());
    EXPECT_EQ (orderAfter, orderBefore + 1);

    // The bubble of the loaded 1 kHz meter sits half-way along 100 Hz to 10 kHz.
    ASSERT_EQ (e.getBubbles().getBubbles().size(), 1u);
    EXPECT_EQ (e.getBubbles().getBubbles()[0].measurement, storedMeasurement);
    EXPECT_NEAR (e.getBubbles().getBubbles()[0].bounds.getCentreX(), 42.0f + 0.5f * (float) e.getPlotBounds().getWidth(), 1.0f);

    // The band count and the display mode.
    EXPECT_EQ (toolbars.getBandResolutionIndex(), 2);
    EXPECT_FALSE (toolbars.getButton ("RTA")->getToggleState());
    EXPECT_TRUE (toolbars.getButton ("FFT")->getToggleState());
    EXPECT_FALSE (toolbars.getButton ("Bands")->isEnabled());

    // The toolbars' options, the display's and the tool options bar's.
    EXPECT_EQ (toolbars.getSignalSource(), SignalSource::left);
    EXPECT_TRUE (toolbars.getButton ("Left")->getToggleState());
    EXPECT_EQ (toolbars.getFftColourIndex(), 3);
    EXPECT_EQ (toolbars.getSourceColourIndex (SignalSource::left), 3);
    EXPECT_EQ (toolbars.getBandColourIndex(), 5);
    EXPECT_TRUE (toolbars.getButton ("Hold")->getToggleState());
    EXPECT_TRUE (e.getSpectrum().isHeld());
    EXPECT_EQ (toolbars.getDrWindowIndex(), 4);
    EXPECT_FLOAT_EQ (e.getSpectrum().getDrWindowSeconds(), 10.0f);
    EXPECT_EQ (toolbars.getTiltIndex(), 2);
    EXPECT_FALSE (toolbars.getButton ("Monitoring")->getToggleState());
    EXPECT_EQ (e.getToolOptionsBar().getDefaultDrawingMode(), 2);
    EXPECT_EQ (e.getLayer().getDefaultDrawingMode(), 2);

    // The panels list the loaded items once shown; the selection of a vanished item is gone, and
    // with it its options; the badges count the loaded items.
    e.getLayersPanel().setVisible (true);
    EXPECT_EQ (e.getLayersPanel().getContent().getRows().size(), 4) << "two headers, one meter, one drawing";
    EXPECT_TRUE (e.getLayer().getSelectedMeasurement().isNull());
    EXPECT_FALSE (toolbars.getButton ("Meter colour")->isVisible());
    EXPECT_EQ (toolbars.getButton ("Layers")->getBadgeText(), "2");

    EXPECT_EQ (rig.host.dirtyNotices, noticesBefore) << "the host restored it: no change to report";
}

TEST (QuelvistoEditor, ClosingLeavesNothingBehindAndReopeningStartsAfresh)
{
    EditorRig rig;
    rig.editor->getToolbars().onLayersToggled (true);
    rig.editor->getToolbars().onReferenceCurveToggled (true);
    rig.editor.reset();

    rig.editor = std::make_unique<QuelvistoEditor> (rig.processor);
    EXPECT_EQ (rig.editor->getCurrentSidePanel(), nullptr);
    EXPECT_FALSE (rig.editor->getLayersPanel().isVisible());
    EXPECT_FALSE (rig.editor->getSpectrum().isReferenceCurveVisible());
    EXPECT_EQ (rig.host.dirtyNotices, 0);
}

// A project reopened with a stroke in it: the stroke's polygons follow the music from the first
// ticks, with no pointer over the plot.
TEST (QuelvistoEditor, AnEditorOpenedOverAStrokeStepsItsEnvelopesAtOnce)
{
    EditorRig rig;
    const auto id = rig.addStroke (100.0f, 5000.0f, -30.0f).id;
    rig.editor.reset();
    rig.editor = std::make_unique<QuelvistoEditor> (rig.processor);
    const auto& layer = rig.editor->getLayer();

    EXPECT_TRUE (layer.isTimerRunning());
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return layer.findEnvelopeCache (id) != nullptr; }));
}

// A window's peer takes its graphics context from the look and feel of its top component, which
// inside a host's wrapper is the default: the editors' own while one is open, JUCE's after.
TEST (QuelvistoEditorLookAndFeel, IsTheDefaultWhileAnEditorIsOpenAndGivesWindowsTheCopyingRenderer)
{
    const auto editorsLook = [] { return dynamic_cast<EditorLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };
    ASSERT_FALSE (editorsLook());

    auto first = std::make_unique<EditorRig>();
    auto second = std::make_unique<EditorRig>();
    EXPECT_TRUE (editorsLook());

    juce::Image window (juce::Image::ARGB, 16, 16, true);
    const juce::Component wrapper; // a host's wrapper around the editor, with no look of its own
    const auto context = wrapper.getLookAndFeel().createGraphicsContext (window, {}, juce::RectangleList<int> (window.getBounds()));
    EXPECT_NE (dynamic_cast<CopyingSoftwareRenderer*> (context.get()), nullptr);

    first.reset();
    EXPECT_TRUE (editorsLook()) << "the other editor is still open";
    second.reset();
    EXPECT_FALSE (editorsLook());
}

// A window repaints a region that starts where the repainted part does (a side panel's repaint, at
// the panel's left edge), so the corner grip lands at any whole-pixel offset of a paint's image.
TEST (QuelvistoEditorLookAndFeel, TheCornerGripHasTheSamePixelsAtEveryOffsetOfAPaint)
{
    const EditorRig rig; // whose look is the default while it is open
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    constexpr int gripSizePx = 18;

    const auto gripAt = [&] (juce::Point<int> offset) {
        juce::Image target (juce::Image::ARGB, 1000, 2 * gripSizePx, true);
        {
            const auto context = look.createGraphicsContext (target, {}, juce::RectangleList<int> (target.getBounds()));
            juce::Graphics g (*context);
            g.setOrigin (offset);
            g.reduceClipRegion (0, 0, gripSizePx, gripSizePx);
            look.drawCornerResizer (g, gripSizePx, gripSizePx, false, false);
        }
        return target.getClippedImage ({ offset.x, offset.y, gripSizePx, gripSizePx }).createCopy();
    };

    const auto first = gripAt ({});
    ASSERT_GT (Pictures::differingPixels (first, juce::Image (juce::Image::ARGB, gripSizePx, gripSizePx, true)), 100) << "stripes drawn";

    for (int y = 0; y < gripSizePx; y += 5)
        for (int x = 0; x < 1000 - gripSizePx; ++x)
            ASSERT_EQ (Pictures::differingPixels (gripAt ({ x, y }), first), 0) << "at " << x << ", " << y;
}
