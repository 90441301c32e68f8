#include "window/TestWindow.h"

#include "BusyDocument.h"
#include "display/CopyingSoftwareRenderer.h"
#include "editor/QuelvistoEditor.h"
#include "host/ScreenImage.h"
#include "engine/QuelvistoProcessor.h"
#include "support/Pictures.h"
#include "support/SpectrumAnalyzerTestAccess.h"
#include "support/ThemedPictures.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

// The busy editor in a real window painted through another rasteriser than JUCE's software one:
// JUCE's OpenGL context (here Mesa's software OpenGL), as on a host that paints plug-ins through
// the graphics card. The window's picture read back from the X server is set against the same
// window painted by the software renderer, which takes the shortcuts that are exact only there.
namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int order = 13;
constexpr int fftSize = 4 << order;

// Two rasterisers agree on which pixels a shape covers (JUCE's OpenGL context fills the same edge
// tables as its software renderer) but not on the last bits of a blend: OpenGL blends and
// interpolates gradients in floating point and rounds, where the software renderer scales by
// 256 - alpha and truncates. That moves a channel by a level at each layer a pixel lies under
// (backdrop, snapshots, bars, polygons, read-outs), six or fewer here; a wrong or missing shape
// moves it by far more.
constexpr int channelTolerance = 8;
// Room for a driver that smooths a glyph's or a shape's edge another way: a few pixels, nowhere
// near a line.
constexpr double edgePixelShareAllowed = 0.001;
// A seam (a gap between two bars or image tiles, a row of a bar or tile drawn twice) runs along a
// line of pixels: no row or column may hold more than this many beyond the tolerance.
constexpr int linePixelsAllowed = 8;

// Counts the frames of the context: renderOpenGL runs at the start of each, before JUCE paints
// the editor's components over what it leaves.
struct FrameCounter : juce::OpenGLRenderer
{
    void newOpenGLContextCreated() override { rendererName = juce::String ((const char*) juce::gl::glGetString (juce::gl::GL_RENDERER)); }
    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colours::black);
        ++frames;
    }
    void openGLContextClosing() override {}

    std::atomic<int> frames{ 0 };
    juce::String rendererName; // written on the render thread before its first frame
};

// The benches' busy document (snapshots at every opacity step, measurements, strokes, trace and
// bars), with a stroke in the last drawing mode too.
struct BusyEditor
{
    explicit BusyEditor (int width, int height)
    {
        for (auto* analyzer : { &processor.mainAnalyzer, &processor.rightAnalyzer })
        {
            analyzer->setSampleRate (sampleRateHz);
            SpectrumAnalyzerTestAccess::setProducedOrder (*analyzer, order);
        }

        BusyDocument::buildInto (processor);
        auto& model = processor.annotationModel;
        auto* lastMode = model.strokes.add (new FreehandStroke (*model.strokes.getFirst()));
        lastMode->id = juce::Uuid();
        lastMode->drawingMode = 4;
        // The jittered line moves with the clock: its live copy is left out, its snapshot copies stay.
        model.strokes[3]->labelVisible = false;
        model.notifyListeners();

        editor.emplace (processor);
        editor->setSize (width, height);
        editor->getSpectrum().pauseUpdates(); // still, so that both rasterisers draw the same frame

        // Frames of a falling spectrum with a tone; the strokes' polygons follow the bands' read-out.
        std::vector<float> levels ((size_t) (2 << order) + 1);

        for (size_t k = 0; k < levels.size(); ++k)
            levels[k] = (float) (-30.0 - 10.0 * std::log10 (1.0 + (double) k * sampleRateHz / fftSize / 100.0));

        levels[levels.size() / 24] = -6.0f;

        for (int i = 0; i < 40; ++i)
        {
            for (auto* analyzer : { &processor.mainAnalyzer, &processor.rightAnalyzer })
                SpectrumAnalyzerTestAccess::publishFrame (*analyzer, levels, fftSize);

            editor->getSpectrum().timerCallback();
            editor->getLayer().timerCallback();
        }

        editor->getLayer().stopTimer(); // the envelopes stay where they are, as the spectrum does

        // Inside a host's wrapper, as a plug-in's editor is: a window's peer paints its top
        // component itself, and an OpenGL context takes over only the painting of a child.
        wrapper.setSize (width, height);
        wrapper.addAndMakeVisible (*editor);
    }

    QuelvistoProcessor processor;
    std::optional<QuelvistoEditor> editor;
    juce::Component wrapper;
};

int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

struct Comparison
{
    int beyondTolerance = 0; // pixels with a channel more than the tolerance apart
    int largest = 0;         // the largest channel difference
    int largestInRow = 0, worstRow = -1;
    int largestInColumn = 0, worstColumn = -1;
    juce::Image difference; // each pixel's largest channel difference, magnified
};

Comparison compare (const juce::Image& software, const juce::Image& openGL, juce::Rectangle<int> area)
{
    Comparison c;
    c.difference = juce::Image (juce::Image::RGB, software.getWidth(), software.getHeight(), true);
    std::vector<int> inColumn ((size_t) software.getWidth());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto inRow = 0;

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto d = channelDifference (software.getPixelAt (x, y), openGL.getPixelAt (x, y));
            c.difference.setPixelAt (x, y, juce::Colour::greyLevel (std::min (1.0f, (float) d / 32.0f)));
            c.largest = std::max (c.largest, d);

            if (d > channelTolerance)
            {
                ++c.beyondTolerance;
                ++inRow;
                ++inColumn[(size_t) x];
            }
        }

        if (inRow > c.largestInRow)
            std::tie (c.largestInRow, c.worstRow) = std::pair (inRow, y);
    }

    for (int x = area.getX(); x < area.getRight(); ++x)
        if (inColumn[(size_t) x] > c.largestInColumn)
            std::tie (c.largestInColumn, c.worstColumn) = std::pair (inColumn[(size_t) x], x);

    return c;
}

class OpenGLPainting : public ThemedPictureTest
{
};
} // namespace

TEST_P (OpenGLPainting, TheBusyEditorMatchesTheSoftwareRenderersPictureWithoutItsShortcuts)
{
    struct Size
    {
        int width, height;
    };

    for (const auto size : { Size{ 900, 568 }, Size{ 1800, 1068 } })
    {
        const auto name = juce::String (size.width) + "x" + juce::String (size.height) + "-" + themeName();
        BusyEditor busy (size.width, size.height);
        auto& editor = *busy.editor;
        XServer::movePointer (5, 5); // no hover read-out over the plot
        TestWindow window (busy.wrapper);
        TestWindow::waitFor ([&] { return ! editor.isResizePauseRunning(); });

        // The software renderer, as the window's peer paints through the look and feel.
        const auto shortcutsBefore = CopyingSoftwareRenderer::getShortcutsTaken();
        editor.repaint();
        TestWindow::settle (400);
        RefreshCount refreshes (editor);
        const auto refreshCount = [&] { return refreshes.get(); };
        const auto software = steadyScreenImage (editor.getScreenBounds(), refreshCount);
        EXPECT_GT (CopyingSoftwareRenderer::getShortcutsTaken(), shortcutsBefore) << name << ": the software renderer's shortcuts";

        FrameCounter counter;
        juce::OpenGLContext context;
        context.setRenderer (&counter);
        context.setComponentPaintingEnabled (true);
        context.setContinuousRepainting (false);
        const auto shortcutsUnderOpenGL = CopyingSoftwareRenderer::getShortcutsTaken();
        context.attachTo (editor);

        const auto drawn = TestWindow::waitFor ([&] { return counter.frames.load() >= 1; });

        if (! drawn)
        {
            context.detach();
            GTEST_SKIP() << "no OpenGL context could draw on this display";
        }

        // The still images rendered again under OpenGL, as a change of theme renders them (a
        // change of the document would start the strokes' envelopes afresh), and the whole editor
        // painted. A frame is counted as it starts: the one after shows the painted one swapped.
        editor.getSpectrum().themeChanged();
        editor.getLayer().themeChanged();

        for (const auto repaintEditor : { true, false })
        {
            const auto framesBefore = counter.frames.load();

            if (repaintEditor)
                editor.repaint();
            else
                context.triggerRepaint();

            ASSERT_TRUE (TestWindow::waitFor ([&] { return counter.frames.load() > framesBefore; })) << name;
        }

        TestWindow::settle (300);
        const auto openGL = steadyScreenImage (editor.getScreenBounds(), refreshCount);
        const auto shortcutsTaken = CopyingSoftwareRenderer::getShortcutsTaken() - shortcutsUnderOpenGL;
        context.detach();

        EXPECT_EQ (shortcutsTaken, 0) << name << ": no shortcut of the software renderer under " << counter.rendererName;
        ASSERT_EQ (openGL.getBounds(), software.getBounds()) << name;

        const auto whole = software.getBounds();
        const auto c = compare (software, openGL, whole);
        const auto pixels = (double) whole.getWidth() * whole.getHeight();
        EXPECT_LE (c.beyondTolerance, edgePixelShareAllowed * pixels) << name << " under " << counter.rendererName;
        EXPECT_LE (c.largestInRow, linePixelsAllowed) << name << ": row " << c.worstRow;
        EXPECT_LE (c.largestInColumn, linePixelsAllowed) << name << ": column " << c.worstColumn;

        Pictures::writePng (software, "editor", "opengl-software-" + name);
        Pictures::writePng (openGL, "editor", "opengl-" + name);
        Pictures::writePng (c.difference, "editor", "opengl-difference-" + name);
        std::printf ("%s under %s: channels at most %d apart, %d pixels beyond %d, at most %d in a row, %d in a column\n",
                     name.toRawUTF8(),
                     counter.rendererName.toRawUTF8(),
                     c.largest,
                     c.beyondTolerance,
                     channelTolerance,
                     c.largestInRow,
                     c.largestInColumn);
    }
}

QUELVISTO_IN_BOTH_THEMES (OpenGLPainting);
