#include "display/CopyingSoftwareRenderer.h"
#include "editor/EditorTestRig.h"
#include "support/MessageLoop.h"
#include "support/Pictures.h"
#include "support/RepaintRecorder.h"
#include "support/ThemedPictures.h"
#include "display/SnapshotOpacity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The plot's still layers (the spectrum's backdrop and snapshot layers, the grid, the annotation
// layer's bands and snapshot strokes) are kept in images. Each view's picture from its images is
// set against the same picture drawn directly, over a document that holds every kind of item:
// in both themes and at the smallest, default and largest window; then after each change that an
// image must follow, made once the images are drawn, and a tick.
namespace
{
// An image holds the very pixels drawn directly; a change that must show moves more than this.
constexpr int maximumChannelDifference = 1;

// A falling spectrum with a tone, moved by an offset, so that frames and snapshots differ.
std::vector<float> shapedLevels (float offsetDb)
{
    std::vector<float> levels ((size_t) EditorRig::order13Bins);

    for (size_t k = 0; k < levels.size(); ++k)
    {
        const auto hz = (double) k * EditorRig::sampleRateHz / EditorRig::order13FftSize;
        levels[k] = (float) (-35.0 - 12.0 * std::log10 (1.0 + hz / 200.0)) + offsetDb + 3.0f * (float) std::sin ((double) k * 0.02);
    }

    levels[levels.size() / 24] = -8.0f + offsetDb; // 1 kHz
    return levels;
}

struct BusyEditor
{
    explicit BusyEditor (bool withReference)
    {
        auto& e = *rig.editor;
        auto& model = rig.model();
        rig.processor.displayMode.fftVisible = true;
        rig.processor.displayMode.notifyListeners();

        for (const auto hz : { 90.0f, 1000.0f, 6000.0f })
            rig.addMeasurement (hz);

        model.measurements.getLast()->labelVisible = false;

        // One stroke in every drawing mode, each in its own part of the plot.
        for (int mode = 0; mode < 5; ++mode)
        {
            auto& stroke = rig.addStroke (60.0f * std::pow (3.0f, (float) mode), 150.0f * std::pow (3.0f, (float) mode), -70.0f + 6.0f * (float) mode);
            stroke.drawingMode = mode;
            stroke.colour = AnnotationModel::paletteColour (mode + 2);
        }

        auto* levelBand = model.bands.add (new AnnotationBand());
        levelBand->isVolume = true;
        levelBand->value1 = -20.0f;
        levelBand->value2 = -28.0f;
        levelBand->note = "a level band with a long note";
        auto* frequencyBand = model.bands.add (new AnnotationBand());
        frequencyBand->value1 = 3000.0f;
        frequencyBand->value2 = 5000.0f;
        frequencyBand->colour = AnnotationModel::paletteColour (6);
        auto* modification = model.modifications.add (new BandModification());
        modification->bandId = levelBand->id;
        modification->delta = 4.0f;
        modification->nearText = "near";
        modification->farText = "far";
        model.notifyListeners();

        if (withReference)
            e.getSpectrum().setReferenceCurveVisible (true);

        settle (0.0f);

        // A snapshot at every opacity step, each of another spectrum, with the strokes' frozen curves.
        for (int step = 0; step < 6; ++step)
        {
            settle (-6.0f * (float) step, 8);
            e.takeSnapshot();
            auto* snapshot = model.snapshots.getLast();
            snapshot->opacity = step;
            snapshot->colour = AnnotationModel::paletteColour (step);
            model.notifyListeners();
        }

        // The live jittered line moves every 45 ms, faster than a large picture is drawn twice:
        // it is left out of the live strokes (their copies in the snapshots stay still).
        model.strokes[3]->labelVisible = false;
        model.notifyListeners();
        settle (2.0f);
    }

    // Frames of one spectrum on both analyzers, with the annotation layer's ticks beside them.
    void settle (float offsetDb, int frames = 40)
    {
        const auto levels = shapedLevels (offsetDb);

        for (int i = 0; i < frames; ++i)
            tick (levels);
    }

    void tick (const std::vector<float>& levels)
    {
        for (auto* analyzer : { &rig.processor.mainAnalyzer, &rig.processor.rightAnalyzer })
            SpectrumAnalyzerTestAccess::publishFrame (*analyzer, levels, EditorRig::order13FftSize);

        rig.editor->getSpectrum().timerCallback();
        rig.editor->getLayer().timerCallback();
    }

    void resize (int width, int height)
    {
        rig.editor->setSize (width, height);
        // The editor renders its background again once the resize pause has run out.
        MessageLoop::runUntil ([this] { return ! rig.editor->isResizePauseRunning(); });
    }

    EditorRig rig;
};

struct View
{
    const char* name;
    std::function<juce::Component&(QuelvistoEditor&)> component;
    std::function<void (QuelvistoEditor&, juce::Graphics&)> paintDirectly;
};

const std::vector<View> views{
    { "spectrum", [] (QuelvistoEditor& e) -> juce::Component& { return e.getSpectrum(); }, [] (QuelvistoEditor& e, juce::Graphics& g) { e.getSpectrum().paintUncached (g); } },
    { "grid", [] (QuelvistoEditor& e) -> juce::Component& { return e.getGrid(); }, [] (QuelvistoEditor& e, juce::Graphics& g) { e.getGrid().paintUncached (g); } },
    { "annotation layer", [] (QuelvistoEditor& e) -> juce::Component& { return e.getLayer(); }, [] (QuelvistoEditor& e, juce::Graphics& g) { e.getLayer().paintUncached (g); } },
};

// From the images through the window's renderer, whose shortcuts they take; directly through a
// plain context.
juce::Image pictureOf (QuelvistoEditor& editor, const View& view, bool fromImages)
{
    auto& component = view.component (editor);
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    CopyingSoftwareRenderer renderer (image, {}, juce::RectangleList<int> (image.getBounds()));
    juce::Graphics copying (renderer);
    juce::Graphics plain (image);
    auto& g = fromImages ? copying : plain;

    if (fromImages)
        component.paintEntireComponent (g, true);
    else
        view.paintDirectly (editor, g);

    return image;
}

struct Difference
{
    int largest = 0;
    juce::Point<int> at;
    juce::Colour first, second;
};

// The largest difference of any channel between two pictures, and the first pixel that shows it.
// Channels are compared premultiplied, as the pictures hold and composite them: unpremultiplied,
// one level of a nearly transparent pixel reads as dozens.
Difference channelDifference (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y);
            const auto cb = pb.getPixelColour (x, y);
            const auto pixelA = ca.getPixelARGB();
            const auto pixelB = cb.getPixelARGB();
            const auto largest = std::max ({ std::abs (pixelA.getRed() - pixelB.getRed()),
                                             std::abs (pixelA.getGreen() - pixelB.getGreen()),
                                             std::abs (pixelA.getBlue() - pixelB.getBlue()),
                                             std::abs (pixelA.getAlpha() - pixelB.getAlpha()) });

            if (largest > difference.largest)
                difference = { largest, { x, y }, ca, cb };
        }
    }

    return difference;
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b) { return channelDifference (a, b).largest; }

// The view's picture from its images against the one drawn directly.
Difference differenceFromDirectDrawing (QuelvistoEditor& editor, const View& view)
{
    return channelDifference (pictureOf (editor, view, true), pictureOf (editor, view, false));
}

void expectImagesMatchDirectDrawing (QuelvistoEditor& editor, const juce::String& what)
{
    for (const auto& view : views)
    {
        const auto difference = differenceFromDirectDrawing (editor, view);
        EXPECT_EQ (difference.largest, 0) << view.name << ", " << what << ", at " << difference.at.toString() << ": " << difference.first.toDisplayString (true) << " against " << difference.second.toDisplayString (true);

        if (difference.largest > 0)
        {
            Pictures::writePng (pictureOf (editor, view, true), "editor", "still-layer-from-image-" + juce::String (view.name).replace (" ", "-"));
            Pictures::writePng (pictureOf (editor, view, false), "editor", "still-layer-drawn-" + juce::String (view.name).replace (" ", "-"));
        }
    }
}

juce::Image editorPicture (QuelvistoEditor& editor)
{
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

class StillLayerPictures : public ThemedPictureTest
{
};

TEST_P (StillLayerPictures, ImagesEqualTheLayersDrawnDirectlyAtEverySize)
{
    BusyEditor busy (true);
    auto& editor = *busy.rig.editor;
    ASSERT_TRUE (editor.getSpectrum().getReferenceModel().hasData);

    struct Size
    {
        int width, height;
    };

    for (const auto size : { Size{ 600, 401 }, Size{ 900, 568 }, Size{ 1800, 1068 } })
    {
        busy.resize (size.width, size.height);
        busy.settle (2.0f, 2);
        const auto name = juce::String (size.width) + "x" + juce::String (size.height);
        editorPicture (editor); // draws the images
        expectImagesMatchDirectDrawing (editor, name);
        Pictures::writePng (editorPicture (editor), "editor", "still-layers-" + name + "-" + themeName());
    }
}

// The shortcuts that are exact only under JUCE's software rasteriser run under the window's
// renderer alone. Through any other context the editor draws with JUCE's plain calls over its
// still images and takes none of them, both when it renders the images and when it draws from
// them; here that context is JUCE's own software renderer, so the pictures are the same.
TEST_P (StillLayerPictures, ShortcutsRunUnderTheWindowsRendererAloneAndLeaveItsPicture)
{
    BusyEditor busy (false);
    auto& editor = *busy.rig.editor;

    const auto paintThrough = [&editor] (bool windowsRenderer, int& shortcuts) {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        const juce::RectangleList<int> whole (image.getBounds());
        const auto context = windowsRenderer ? editor.getLookAndFeel().createGraphicsContext (image, {}, whole)
                                             : std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image, juce::Point<int>(), whole);
        juce::Graphics g (*context);
        const auto before = CopyingSoftwareRenderer::getShortcutsTaken();
        editor.paintEntireComponent (g, true);
        shortcuts = CopyingSoftwareRenderer::getShortcutsTaken() - before;
        return image;
    };

    int shortcuts = 0;
    paintThrough (false, shortcuts); // renders the still images
    EXPECT_EQ (shortcuts, 0) << "rendering the images";
    const auto plain = paintThrough (false, shortcuts);
    EXPECT_EQ (shortcuts, 0) << "drawing from the images";

    busy.rig.model().notifyListeners(); // the still images are rendered again, under the window's renderer
    paintThrough (true, shortcuts);
    const auto window = paintThrough (true, shortcuts);
    EXPECT_GT (shortcuts, 0);
    EXPECT_EQ (Pictures::differingPixels (plain, window), 0);
}

QUELVISTO_IN_BOTH_THEMES (StillLayerPictures);

//==============================================================================
struct Invalidation
{
    const char* name;
    std::function<void (BusyEditor&)> change;
};

// A stored curve's values raised, as a new sequence of the same length.
template <typename Curve>
std::vector<float> raisedBy (const Curve& curve, float db)
{
    std::vector<float> raised (curve.begin(), curve.end());

    for (auto& level : raised)
        level += db;

    return raised;
}

const std::vector<Invalidation> invalidations{
    { "a snapshot's opacity", [] (BusyEditor& b) { b.rig.model().snapshots[0]->opacity = 4; b.rig.model().notifyListeners(); } },
    { "a snapshot's colour", [] (BusyEditor& b) { b.rig.model().snapshots[1]->colour = AnnotationModel::paletteColour (8); b.rig.model().notifyListeners(); } },
    { "a snapshot hidden", [] (BusyEditor& b) { b.rig.model().snapshots[2]->visible = false; b.rig.model().notifyListeners(); } },
    { "a snapshot's trace hidden", [] (BusyEditor& b) { b.rig.model().snapshots[3]->fftLayerVisible = false; b.rig.model().notifyListeners(); } },
    { "a snapshot's trace given other values of its length", [] (BusyEditor& b) {
         auto& snapshot = *b.rig.model().snapshots[0];
         const auto raised = raisedBy (snapshot.fftMagnitudes, 12.0f);
         snapshot.fftMagnitudes = raised; // copied, not moved, into the field
         b.rig.model().notifyListeners();
     } },
    { "a snapshot's stroke given other frozen curves of their length", [] (BusyEditor& b) {
         auto& stroke = b.rig.model().snapshots[0]->strokes[0];
         const auto upper = raisedBy (stroke.frozenDrUpper, 15.0f);
         const auto levelEdge = raisedBy (stroke.frozenLevelEdge, 15.0f);
         stroke.frozenDrUpper = upper;
         stroke.frozenLevelEdge = levelEdge;
         b.rig.model().notifyListeners();
     } },
    { "a snapshot's stroke hidden", [] (BusyEditor& b) { b.rig.model().snapshots[0]->strokes[0].visible = false; b.rig.model().notifyListeners(); } },
    { "snapshots hidden", [] (BusyEditor& b) { b.rig.model().snapshotsVisible = false; b.rig.model().notifyListeners(); } },
    { "a snapshot removed", [] (BusyEditor& b) { b.rig.model().removeSnapshot (b.rig.model().snapshots[0]->id); } },
    { "a snapshot taken", [] (BusyEditor& b) { b.settle (9.0f, 8); b.rig.editor->takeSnapshot(); } },
    { "a snapshot taken, another hidden", [] (BusyEditor& b) {
         b.settle (9.0f, 8);
         b.rig.editor->takeSnapshot();
         b.rig.model().snapshots[4]->visible = false;
         b.rig.model().notifyListeners();
     } },
    { "a measurement moved", [] (BusyEditor& b) { b.rig.model().measurements[1]->freq = 2000.0f; b.rig.model().notifyListeners(); } },
    { "a band moved", [] (BusyEditor& b) { b.rig.model().bands[0]->value1 = -10.0f; b.rig.model().notifyListeners(); } },
    { "a band removed, then back by undo", [] (BusyEditor& b) {
         b.rig.model().pushUndoState();
         b.rig.model().modifications.clear();
         b.rig.model().notifyListeners();
         b.rig.model().pushUndoState();
         b.rig.model().bands.remove (1);
         b.rig.model().notifyListeners();
         b.rig.model().undo();
     } },
    { "layers hidden", [] (BusyEditor& b) { b.rig.model().layersVisible = false; b.rig.model().notifyListeners(); } },
    { "the frequency range", [] (BusyEditor& b) { b.rig.processor.viewportRange.setFreqRange (40.0f, 12000.0f); } },
    { "the level range", [] (BusyEditor& b) { b.rig.processor.viewportRange.setDbRange (-80.0f, -5.0f); } },
    { "the bars hidden", [] (BusyEditor& b) { b.rig.processor.displayMode.bandsVisible = false; b.rig.processor.displayMode.notifyListeners(); } },
    { "the band count", [] (BusyEditor& b) { b.rig.processor.displayMode.bandCount = 62; b.rig.processor.displayMode.notifyListeners(); } },
    { "the FFT trace hidden", [] (BusyEditor& b) { b.rig.processor.displayMode.fftVisible = false; b.rig.processor.displayMode.notifyListeners(); } },
    { "the theme", [] (BusyEditor&) { Theme::setThemeMode (Theme::isDark() ? Theme::ThemeMode::light : Theme::ThemeMode::dark); } },
    { "the window's size", [] (BusyEditor& b) { b.resize (1000, 640); } },
    { "a side panel open", [] (BusyEditor& b) { b.rig.editor->getToolbars().getButton ("Layers")->triggerClick(); MessageLoop::runFor (400); } },
};

TEST (StillLayerCache, EveryChangeShowsOnTheNextFrame)
{
    for (const auto& invalidation : invalidations)
    {
        ScopedThemeArrangement theme;
        ScopedThemeArrangement::arrange (Theme::ThemeMode::dark);
        BusyEditor busy (false);
        auto& editor = *busy.rig.editor;
        const auto before = editorPicture (editor);

        // Each view's images as the check below draws them (its renderer's format differs from the
        // editor picture's), so that the check sees whether the change drew them again.
        for (const auto& view : views)
            pictureOf (editor, view, true);

        invalidation.change (busy);
        busy.tick (shapedLevels (2.0f));

        expectImagesMatchDirectDrawing (editor, invalidation.name);
        const auto after = editorPicture (editor);
        EXPECT_GT (after.getBounds() != before.getBounds() ? 255 : largestChannelDifference (before, after), maximumChannelDifference)
            << invalidation.name << " changes the picture";
    }
}

// The busy editor as a window without a screen shows it, painted whole once: then each paint
// draws only what was asked to repaint, as a peer's does.
struct BusyWindow
{
    BusyWindow()
    {
        editor.repaint();
        recorder.paintPending (window);
    }

    BusyEditor busy{ false };
    QuelvistoEditor& editor = *busy.rig.editor;
    RepaintRecorder& recorder = RepaintRecorder::installOn (editor);
    juce::Image window{ juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true }; // as the X11 peer paints
};

// A tick repaints only where the live layer and the live strokes were drawn or now draw. Through
// frames that rise past the top, fall to the floor and move the strokes' envelopes, the window it
// leaves equals the whole picture drawn afresh.
TEST (StillLayerCache, TicksRepaintWhereTheLiveContentWasOrIsAndLeaveTheWholePicture)
{
    BusyWindow busyWindow;
    auto& [busy, editor, recorder, window] = busyWindow;
    const auto plot = editor.getPlotBounds();
    auto narrowestTop = plot.getY();
    editor.getSpectrum().setDrWindowSeconds (0.01f); // the bars' envelopes fall with the frames

    struct Frames
    {
        float offsetDb;
        int ticks;
    };

    for (const auto [offsetDb, ticks] : { Frames{ 0.0f, 5 }, { 30.0f, 5 }, { -40.0f, 30 }, { 8.0f, 5 }, { -70.0f, 30 }, { -20.0f, 5 } })
    {
        for (int i = 0; i < ticks; ++i)
        {
            busy.tick (shapedLevels (offsetDb));
            ASSERT_FALSE (recorder.getPending().isEmpty());
            narrowestTop = std::max (narrowestTop, recorder.getPending().getBounds().getY());
            recorder.paintPending (window);
            const auto difference = channelDifference (window, editorPicture (editor));
            ASSERT_EQ (difference.largest, 0) << "frames at " << offsetDb << " dB, tick " << i << ", at " << difference.at.toString();
        }
    }

    EXPECT_GT (narrowestTop, plot.getY() + plot.getHeight() / 4) << "a quiet frame repaints the plot's lower part";
}

TEST (StillLayerCache, TicksKeepTheImagesAndNothingChangingAsksForNoPaint)
{
    BusyWindow busyWindow;
    auto& [busy, editor, recorder, window] = busyWindow;

    const auto renders = [&editor] {
        return std::vector<int>{ editor.getSpectrum().getStillLayerRenderCount(), editor.getGrid().getRenderCount(), editor.getLayer().getStillLayerRenderCount() };
    };
    const auto rendersBefore = renders();

    for (int i = 0; i < 30; ++i)
    {
        busy.tick (shapedLevels ((float) (i % 2)));
        ASSERT_FALSE (recorder.getPending().isEmpty()) << "a new frame shows";
        EXPECT_TRUE (editor.getPlotBounds().contains (recorder.getPending().getBounds())) << "only the plot repaints on a tick";
        recorder.paintPending (window);
    }

    EXPECT_EQ (renders(), rendersBefore) << "ticks draw no still layer again";

    // On hold, with the envelopes settled and no pointer in the window, a tick asks for nothing.
    editor.getSpectrum().setHold (true);

    for (int i = 0; i < 200; ++i)
        busy.tick (shapedLevels (0.0f));

    recorder.forget();
    busy.tick (shapedLevels (0.0f));
    EXPECT_TRUE (recorder.getPending().isEmpty()) << recorder.getPending().getBounds().toString();
}

// A change draws again only the still layers whose content it touches: a measurement or a stroke
// dragged draws no snapshot and no band, a snapshot taken draws that snapshot alone (and its
// strokes), a selection draws no band that no one can select. Each change is seen in a paint of
// the window after each step, as the peer paints it.
TEST (StillLayerCache, AChangeDrawsOnlyTheLayersItTouches)
{
    struct Renders
    {
        int snapshots, snapshotStrokes, bandLayers;
        bool operator== (const Renders& o) const { return snapshots == o.snapshots && snapshotStrokes == o.snapshotStrokes && bandLayers == o.bandLayers; }
    };

    const auto rendersOf = [] (QuelvistoEditor& e) {
        return Renders{ e.getSpectrum().getSnapshotRenderCount(), e.getLayer().getSnapshotStrokeRenderCount(), e.getLayer().getBandLayerRenderCount() };
    };

    struct Change
    {
        const char* name;
        std::function<void (BusyEditor&, int step)> step;
        Renders expected;
    };

    const Change changes[] = {
        { "a measurement dragged", [] (BusyEditor& b, int i) { b.rig.model().measurements[0]->freq = 90.0f * (1.0f + 0.05f * (float) i); b.rig.model().notifyListeners(); }, { 0, 0, 0 } },
        { "a stroke dragged", [] (BusyEditor& b, int i) {
             for (auto& point : b.rig.model().strokes[0]->points)
                 point.y += 0.5f * (float) (i % 2 == 0 ? 1 : -1);
             b.rig.model().notifyListeners();
         },
          { 0, 0, 0 } },
        { "measurements selected in turn", [] (BusyEditor& b, int i) { b.rig.editor->getLayer().selectMeasurement (b.rig.model().measurements[i % 3]->id); }, { 0, 0, 0 } },
        { "a snapshot's note typed", [] (BusyEditor& b, int i) { b.rig.model().snapshots[2]->note << juce::String (i); b.rig.model().notifyListeners(); }, { 0, 0, 0 } },
        { "a band moved", [] (BusyEditor& b, int i) { b.rig.model().bands[0]->value1 = -10.0f - (float) i; b.rig.model().notifyListeners(); }, { 0, 0, 4 } },
        { "snapshots taken", [] (BusyEditor& b, int) { b.settle (1.0f, 4); b.rig.editor->takeSnapshot(); }, { 4, 4, 0 } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        BusyWindow busyWindow;
        auto& [busy, editor, recorder, window] = busyWindow;
        const auto before = rendersOf (editor);

        for (int i = 0; i < 4; ++i)
        {
            change.step (busy, i);
            busy.tick (shapedLevels (2.0f));
            recorder.paintPending (window);
        }

        const auto after = rendersOf (editor);
        const Renders drawn{ after.snapshots - before.snapshots, after.snapshotStrokes - before.snapshotStrokes, after.bandLayers - before.bandLayers };
        EXPECT_TRUE (drawn == change.expected) << "snapshots drawn " << drawn.snapshots << ", snapshots' strokes " << drawn.snapshotStrokes << ", band layers " << drawn.bandLayers;
        const auto difference = channelDifference (window, editorPicture (editor));
        EXPECT_EQ (difference.largest, 0) << "the window equals a fresh picture, at " << difference.at.toString();
    }
}

// Each snapshot is faded in a transparency layer of its own box, not of the whole view: the
// picture is the one that layers over the whole view give, in the image and drawn directly.
TEST (StillLayerCache, SnapshotLayersOfTheirOwnBoxEqualLayersOverTheWholeView)
{
    BusyEditor busy (false);
    auto& spectrum = busy.rig.editor->getSpectrum();
    auto& model = busy.rig.model();
    model.snapshots[1]->bandDrMin = {}; // bars of a top line alone
    model.snapshots[2]->measurements.clear();
    model.snapshots[3]->fftLayerVisible = false;
    model.layersVisible = false; // no live meters over the snapshots
    model.notifyListeners();
    busy.rig.processor.displayMode.fftVisible = false;
    busy.rig.processor.displayMode.bandsVisible = false; // no live layer over the snapshots
    busy.rig.processor.displayMode.notifyListeners();
    busy.settle (0.0f, 2);
    const auto fromImage = pictureOf (*busy.rig.editor, views[0], true); // renders the editor's background too
    const auto direct = pictureOf (*busy.rig.editor, views[0], false);

    juce::Image wholeViewLayers (juce::Image::ARGB, spectrum.getWidth(), spectrum.getHeight(), true);
    {
        juce::Graphics g (wholeViewLayers);
        g.fillAll (Theme::background());
        g.drawImageAt (busy.rig.editor->getChromeBackground().getImage(), -spectrum.getX(), -spectrum.getY());
        const auto mapping = spectrum.plotMapping ((float) spectrum.getWidth(), (float) spectrum.getHeight());

        for (const auto* snapshot : model.snapshots)
        {
            g.beginTransparencyLayer (SnapshotOpacity::stepFor (snapshot->opacity).opacity);
            spectrum.paintSnapshotContents (g, mapping, *snapshot);
            g.endTransparencyLayer();
        }
    }

    const auto imageDifference = channelDifference (fromImage, wholeViewLayers);
    EXPECT_EQ (imageDifference.largest, 0) << "at " << imageDifference.at.toString();
    EXPECT_EQ (channelDifference (direct, wholeViewLayers).largest, 0);
}

// A view painted at a display scale, as its window's peer paints it: scaled from the top-level
// component's origin, clipped to the view and moved to its place.
juce::Image pictureAtScale (QuelvistoEditor& editor, const View& view, float scale, bool fromImages)
{
    auto& component = view.component (editor);
    const auto onDevice = component.getBounds().toFloat() * scale;
    juce::Image image (juce::Image::ARGB, (int) std::ceil (onDevice.getRight()) + 1, (int) std::ceil (onDevice.getBottom()) + 1, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (component.getBounds());
    g.setOrigin (component.getPosition());

    if (fromImages)
        component.paintEntireComponent (g, true);
    else
        view.paintDirectly (editor, g);

    return image;
}

// At display scales that put a view's origin between device pixels (a host's zoom, a desktop at
// 125 %), each still layer is rendered on the device pixels it lands on: its image equals the
// layer drawn directly within a level. Only device pixels wholly inside the view are compared:
// on the partly covered edge, the clip blends the one picture of an image where drawing directly
// blends each shape.
TEST (StillLayerCache, ImagesLandOnTheDevicePixelsAtEveryScaleAndOrigin)
{
    BusyEditor busy (false);
    auto& editor = *busy.rig.editor;
    const auto plot = editor.getPlotBounds();

    for (const auto origin : { juce::Point<int> (41, 33), juce::Point<int> (40, 32) })
    {
        for (auto* component : { static_cast<juce::Component*> (&editor.getSpectrum()), static_cast<juce::Component*> (&editor.getGrid()), static_cast<juce::Component*> (&editor.getLayer()) })
            component->setBounds (plot.withPosition (origin));

        for (const auto scale : { 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f })
        {
            for (const auto& view : views)
            {
                const auto fromImages = pictureAtScale (editor, view, scale, true);
                const auto direct = pictureAtScale (editor, view, scale, false);
                const auto onDevice = plot.withPosition (origin).toFloat() * scale;
                const auto inside = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (onDevice.getX()), (int) std::ceil (onDevice.getY()), (int) std::floor (onDevice.getRight()), (int) std::floor (onDevice.getBottom()));
                const auto difference = channelDifference (fromImages.getClippedImage (inside), direct.getClippedImage (inside));
                EXPECT_LE (difference.largest, maximumChannelDifference) << view.name << " at scale " << scale << ", origin " << origin.toString() << ", at " << difference.at.toString()
                                                                         << ": " << difference.first.toDisplayString (true) << " against " << difference.second.toDisplayString (true);
            }
        }
    }
}

// On hold no new frame moves the traces, but a change of what the held traces are drawn from shows
// on the next tick all the same. The plot holds no strokes, whose repaints would cover the traces.
TEST (StillLayerCache, OnHoldAChangeOfTheHeldTracesShowsOnTheNextTick)
{
    const std::pair<const char*, std::function<void (EditorRig&)>> changes[] = {
        { "a click on the lit source button (the traces restart)", [] (EditorRig& rig) { rig.editor->getToolbars().getButton ("Stereo")->triggerClick(); } },
        { "another sample rate", [] (EditorRig& rig) {
             for (auto* analyzer : { &rig.processor.mainAnalyzer, &rig.processor.rightAnalyzer })
                 analyzer->setSampleRate (96000.0);
         } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        EditorRig rig;
        auto& editor = *rig.editor;
        rig.processor.displayMode.fftVisible = true;
        rig.processor.displayMode.notifyListeners();
        rig.addMeasurement (1000.0f);
        const auto tick = [&] {
            for (auto* analyzer : { &rig.processor.mainAnalyzer, &rig.processor.rightAnalyzer })
                SpectrumAnalyzerTestAccess::publishFrame (*analyzer, shapedLevels (0.0f), EditorRig::order13FftSize);

            editor.getSpectrum().timerCallback();
        };

        for (int i = 0; i < 40; ++i)
            tick();

        auto& recorder = RepaintRecorder::installOn (editor);
        juce::Image window (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        editor.repaint();
        recorder.paintPending (window);
        editor.getSpectrum().setHold (true);
        tick();
        recorder.paintPending (window);
        const auto before = editorPicture (editor);

        change (rig);
        MessageLoop::runFor (30);
        tick();
        recorder.paintPending (window);

        const auto fresh = editorPicture (editor);
        ASSERT_GT (largestChannelDifference (before, fresh), maximumChannelDifference) << "the change shows";
        const auto difference = channelDifference (window, fresh);
        EXPECT_EQ (difference.largest, 0) << "at " << difference.at.toString();
    }
}
} // namespace
