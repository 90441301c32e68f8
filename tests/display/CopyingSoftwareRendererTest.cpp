#include "display/CopyingSoftwareRenderer.h"
#include "display/ShapeRecording.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

// An opaque image drawn through the copying renderer leaves exactly the pixels that JUCE's own
// renderer leaves, in every drawing state: copied where the state allows, drawn through JUCE
// where it does not.
namespace
{
constexpr int targetWidth = 96, targetHeight = 64;

enum class Alpha
{
    opaque,
    varied // every alpha from none to full, the colours premultiplied as JUCE stores them
};

// Every pixel differs from its neighbours, so a row copied one pixel off shows.
juce::Image patterned (juce::Image::PixelFormat format, int width, int height, juce::uint32 seed, Alpha alpha = Alpha::opaque)
{
    juce::Image image (format, width, height, false);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto value = (juce::uint32) (x * 37 + y * 11) * seed;
            const auto pixelAlpha = alpha == Alpha::opaque ? 0xffu : std::array{ 0u, 0xffu, value >> 24 }[(size_t) (x + y) % 3];
            image.setPixelAt (x, y, juce::Colour ((pixelAlpha << 24) | (value & 0xffffffu)));
        }
    }

    return image;
}

struct DrawState
{
    const char* name;
    std::function<void (juce::Graphics&)> arrange;
    bool copies;
    std::function<void (juce::Graphics&)> finish = [] (juce::Graphics&) {};
    bool drawsOnLayer = false; // an ARGB image of its own, so only an ARGB image is copied into it
};

const std::vector<DrawState> states{
    { "as it stands", [] (juce::Graphics&) {}, true },
    { "moved by a whole-pixel origin", [] (juce::Graphics& g) { g.setOrigin ({ 7, -5 }); }, true },
    { "under a clip of rectangles with a hole", [] (juce::Graphics& g) {
         juce::RectangleList<int> clip ({ 3, 2, 60, 40 });
         clip.add ({ 50, 30, 40, 30 });
         g.reduceClipRegion (clip);
         g.excludeClipRegion ({ 20, 10, 9, 9 });
     },
      true },
    { "under a clip that leaves nothing", [] (juce::Graphics& g) { g.reduceClipRegion ({ 200, 200, 5, 5 }); }, true },
    { "inside a transparency layer", [] (juce::Graphics& g) {
         g.reduceClipRegion ({ 10, 4, 50, 50 });
         g.beginTransparencyLayer (0.6f); }, true, [] (juce::Graphics& g) { g.endTransparencyLayer(); }, true },
    { "under a clip of a path", [] (juce::Graphics& g) {
         juce::Path ellipse;
         ellipse.addEllipse (5.0f, 5.0f, 70.0f, 45.0f);
         g.reduceClipRegion (ellipse);
     },
      false },
    { "at an opacity below full", [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
    { "scaled", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
    { "moved by part of a pixel", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.25f)); }, false },
};

struct Picture
{
    juce::Image target;
    bool copied = false;
};

// A paint of the whole target, through the copying renderer or JUCE's.
std::unique_ptr<juce::LowLevelGraphicsContext> contextFor (juce::Image& target, bool copying)
{
    const juce::RectangleList<int> wholeTarget (target.getBounds());

    if (copying)
        return std::make_unique<CopyingSoftwareRenderer> (target, juce::Point<int>(), wholeTarget);

    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (target, juce::Point<int>(), wholeTarget);
}

using DrawImage = bool (*) (juce::Graphics&, const juce::Image&, int, int);

// The image drawn over a patterned target: through JUCE's renderer, or through the copying one.
Picture draw (const DrawState& state, juce::Image::PixelFormat targetFormat, const juce::Image& image, juce::Point<int> at, bool copying, DrawImage drawImage = &CopyingSoftwareRenderer::drawOpaqueImageAt)
{
    Picture picture{ patterned (targetFormat, targetWidth, targetHeight, 7919u, drawImage == &CopyingSoftwareRenderer::drawOpaqueImageAt ? Alpha::opaque : Alpha::varied) };
    const auto context = contextFor (picture.target, copying);

    {
        juce::Graphics g (*context);
        state.arrange (g);
        picture.copied = drawImage (g, image, at.x, at.y);
        state.finish (g);
    }

    return picture;
}

struct Placement
{
    const char* name;
    juce::Point<int> at;
};

const std::vector<Placement> placements{ { "inside", { 9, 6 } }, { "over the top left edges", { -20, -15 } }, { "over the bottom right edges", { 60, 40 } } };

TEST (CopyingSoftwareRenderer, LeavesJucesOwnPixelsInEveryDrawingState)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        const auto image = patterned (format, 70, 50, 104729u);

        for (const auto& state : states)
        {
            for (const auto& [where, at] : placements)
            {
                const auto juces = draw (state, format, image, at, false);
                const auto copied = draw (state, format, image, at, true);
                const auto what = juce::String (state.name) + ", " + where + (format == juce::Image::ARGB ? ", ARGB" : ", RGB");

                EXPECT_EQ (copied.copied, state.copies && (format == juce::Image::ARGB || ! state.drawsOnLayer)) << what;
                EXPECT_EQ (Pictures::differingPixels (juces.target, copied.target), 0) << what;
            }
        }
    }
}

// A translucent image over a translucent target: blended where the opaque one is copied, and only
// onto an ARGB target. Its rows of 70 pixels end in a part of four.
TEST (CopyingSoftwareRenderer, BlendsTranslucentImagesAsJuceDoesInEveryDrawingState)
{
    const auto image = patterned (juce::Image::ARGB, 70, 50, 104729u, Alpha::varied);
    const auto drawTranslucent = &CopyingSoftwareRenderer::drawTranslucentImageAt;

    for (const auto targetFormat : { juce::Image::ARGB, juce::Image::RGB })
    {
        for (const auto& state : states)
        {
            for (const auto& [where, at] : placements)
            {
                const auto juces = draw (state, targetFormat, image, at, false, drawTranslucent);
                const auto blended = draw (state, targetFormat, image, at, true, drawTranslucent);
                const auto what = juce::String (state.name) + ", " + where + (targetFormat == juce::Image::ARGB ? ", onto ARGB" : ", onto RGB");

                EXPECT_EQ (blended.copied, state.copies && (targetFormat == juce::Image::ARGB || state.drawsOnLayer)) << what;
                EXPECT_EQ (Pictures::differingPixels (juces.target, blended.target), 0) << what;
            }
        }
    }
}

// Paths in solid colours, filled and stroked, in every drawing state, onto both formats, and one
// in a gradient, which JUCE fills: the pixels JUCE's own renderer leaves.
// A line across the target and beyond its edges, and the area beneath it.
juce::Path wavePath (float raisedPx = 0.0f)
{
    juce::Path wave;
    wave.startNewSubPath (-10.0f, 30.0f - raisedPx);

    for (int i = 1; i <= 40; ++i)
        wave.lineTo ((float) i * 3.0f - 10.0f, 30.0f - raisedPx + 20.0f * std::sin ((float) i * 0.5f));

    return wave;
}

juce::Path areaBeneath (const juce::Path& wave)
{
    juce::Path polygon (wave);
    polygon.lineTo (110.0f, 70.0f);
    polygon.lineTo (-10.0f, 70.0f);
    polygon.closeSubPath();
    return polygon;
}

TEST (CopyingSoftwareRenderer, FillsAndStrokesPathsAsJuceDoes)
{
    const auto wave = wavePath();
    const auto polygon = areaBeneath (wave);
    juce::Path ellipse;
    ellipse.addEllipse (20.3f, 10.7f, 41.5f, 33.2f);

    struct Paint
    {
        const char* name;
        std::function<void (juce::Graphics&)> paint;
    };

    const std::vector<Paint> paints{
        { "a polygon at part alpha", [&] (juce::Graphics& g) { g.setColour (juce::Colour (0x2eff6b6b)); g.fillPath (polygon); } },
        { "an opaque ellipse", [&] (juce::Graphics& g) { g.setColour (juce::Colour (0xff00c9db)); g.fillPath (ellipse); } },
        { "a stroke with curved joints and rounded ends", [&] (juce::Graphics& g) {
             g.setColour (juce::Colour (0xd9ff6b6b));
             g.strokePath (wave, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
         } },
        { "a polygon in a gradient", [&] (juce::Graphics& g) {
             g.setGradientFill (juce::ColourGradient (juce::Colour (0x8000c9db), 0.0f, 0.0f, juce::Colour (0x10ff6b6b), 0.0f, 64.0f, false));
             g.fillPath (polygon);
         } },
    };

    for (const auto targetFormat : { juce::Image::ARGB, juce::Image::RGB })
    {
        for (const auto& state : states)
        {
            for (const auto& [name, paint] : paints)
            {
                std::array<juce::Image, 2> pictures;

                for (const auto copying : { false, true })
                {
                    auto& target = pictures[copying ? 1 : 0];
                    target = patterned (targetFormat, targetWidth, targetHeight, 7919u, Alpha::varied);
                    const auto context = contextFor (target, copying);
                    juce::Graphics g (*context);
                    state.arrange (g);
                    paint (g);
                    state.finish (g);
                }

                EXPECT_EQ (Pictures::differingPixels (pictures[0], pictures[1]), 0) << name << ", " << state.name << (targetFormat == juce::Image::ARGB ? ", onto ARGB" : ", onto RGB");
            }
        }
    }
}

// Successive window paints that fill a shape through one recording leave the pixels of fresh
// fills, whether the paint blends the recorded runs again or the shape, its clip or its
// transform changed since; the colour may change freely.
TEST (CopyingSoftwareRenderer, RecordedShapesLeaveThePixelsOfFreshFills)
{
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    struct Fill
    {
        juce::Path path;
        const juce::PathStrokeType* stroke;
        juce::Colour colour;
    };

    const std::vector<std::pair<const char*, std::vector<Fill>>> sequences{
        { "a stroke, again in other colours", { { wavePath(), &stroke, juce::Colour (0xd9ff6b6b) }, { wavePath(), &stroke, juce::Colour (0x8000c9db) }, { wavePath(), &stroke, juce::Colour (0xff00c9db) } } },
        { "a stroke, again, then moved", { { wavePath(), &stroke, juce::Colour (0xd9ff6b6b) }, { wavePath(), &stroke, juce::Colour (0xd9ff6b6b) }, { wavePath (0.5f), &stroke, juce::Colour (0xd9ff6b6b) } } },
        { "a polygon, again", { { areaBeneath (wavePath()), nullptr, juce::Colour (0x2eff6b6b) }, { areaBeneath (wavePath()), nullptr, juce::Colour (0x2eff6b6b) }, { areaBeneath (wavePath()), nullptr, juce::Colour (0xff00c9db) } } },
        { "a polygon, then the stroke of its path", { { wavePath(), nullptr, juce::Colour (0x2eff6b6b) }, { wavePath(), nullptr, juce::Colour (0x2eff6b6b) }, { wavePath(), &stroke, juce::Colour (0x2eff6b6b) } } },
    };

    // The first two paints of a sequence under one state, which keep the runs of a shape that
    // stayed the same, the third under each state in turn, so that the clip and transform change
    // before some replays and not before others.
    for (const auto& [sequenceName, fills] : sequences)
    {
        for (const auto& first : states)
        {
            for (const auto& later : states)
            {
                std::array<juce::Image, 2> pictures;
                ShapeRecording recording;

                for (const auto copying : { false, true })
                {
                    auto& target = pictures[copying ? 1 : 0];
                    target = patterned (juce::Image::ARGB, targetWidth, targetHeight, 7919u, Alpha::varied);

                    for (size_t paint = 0; paint < fills.size(); ++paint)
                    {
                        const auto& fill = fills[paint];
                        const auto& state = paint < 2 ? first : later;
                        const auto context = contextFor (target, copying);
                        juce::Graphics g (*context);
                        state.arrange (g);
                        g.setColour (fill.colour);

                        if (! copying || ! CopyingSoftwareRenderer::fillRecorded (g, fill.path, fill.stroke, recording))
                            fill.stroke != nullptr ? g.strokePath (fill.path, *fill.stroke) : g.fillPath (fill.path);

                        state.finish (g);
                    }
                }

                EXPECT_EQ (Pictures::differingPixels (pictures[0], pictures[1]), 0) << sequenceName << ", first " << first.name << ", then " << later.name;
            }
        }
    }
}

// Which fills keep their runs, and what a recording tells apart; where the target is not ARGB, the
// fill is left to JUCE.
TEST (CopyingSoftwareRenderer, BlendsARecordedShapeAgainOnlyWhereItCan)
{
    const auto wave = wavePath();
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Image target (juce::Image::ARGB, targetWidth, targetHeight, true);
    const juce::RectangleList<int> whole (target.getBounds());
    ShapeRecording recording;
    const auto paint = [&] (const juce::Path& path) {
        CopyingSoftwareRenderer renderer (target, {}, whole);
        juce::Graphics g (renderer);
        g.setColour (juce::Colours::white);
        EXPECT_TRUE (CopyingSoftwareRenderer::fillRecorded (g, path, &stroke, recording));
    };

    // A shape keeps its runs from its second fill unchanged on, and while it stays so.
    const std::vector<std::pair<const juce::Path, bool>> fills{ { wave, false }, { wave, true }, { wave, true }, { wavePath (0.5f), false }, { wave, false } };

    for (const auto& [path, runsHeld] : fills)
    {
        paint (path);
        EXPECT_TRUE (recording.isOf (path, &stroke, {}, whole));
        EXPECT_EQ (recording.holdsRuns(), runsHeld);
    }

    EXPECT_FALSE (recording.isOf (wave, nullptr, {}, whole));
    EXPECT_FALSE (recording.isOf (wave, &stroke, juce::AffineTransform::translation (1.0f, 0.0f), whole));
    EXPECT_FALSE (recording.isOf (wave, &stroke, {}, juce::RectangleList<int> ({ 0, 0, 10, 10 })));
    EXPECT_FALSE (recording.isOf (wavePath (0.5f), &stroke, {}, whole));

    juce::Image rgb (juce::Image::RGB, targetWidth, targetHeight, true);
    CopyingSoftwareRenderer renderer (rgb, {}, whole);
    juce::Graphics g (renderer);
    EXPECT_FALSE (CopyingSoftwareRenderer::fillRecorded (g, wave, &stroke, recording));
}

TEST (CopyingSoftwareRenderer, DrawsThroughJuceWhereFormatsDifferOrTheContextIsAnother)
{
    const auto argb = patterned (juce::Image::ARGB, 70, 50, 104729u);
    const auto rgb = patterned (juce::Image::RGB, 70, 50, 104729u);

    // An RGB image onto an ARGB target, and the reverse, are converted pixel by pixel.
    for (const auto& [image, targetFormat] : { std::pair (rgb, juce::Image::ARGB), std::pair (argb, juce::Image::RGB) })
    {
        const auto juces = draw (states[0], targetFormat, image, { 9, 6 }, false);
        const auto copied = draw (states[0], targetFormat, image, { 9, 6 }, true);
        EXPECT_FALSE (copied.copied);
        EXPECT_EQ (Pictures::differingPixels (juces.target, copied.target), 0);
    }

    juce::Image target (juce::Image::ARGB, 8, 8, true);
    juce::Graphics plain (target);
    EXPECT_FALSE (CopyingSoftwareRenderer::copyFormatOf (plain).has_value());

    const juce::RectangleList<int> whole (target.getBounds());
    CopyingSoftwareRenderer renderer (target, {}, whole);
    juce::Graphics copying (renderer);
    EXPECT_EQ (CopyingSoftwareRenderer::copyFormatOf (copying), juce::Image::ARGB);
}
} // namespace
