#include "display/CopyingSoftwareRenderer.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <functional>

// An opaque image drawn through the copying renderer leaves exactly the pixels that JUCE's own
// renderer leaves, in every drawing state: copied where the state allows, drawn through JUCE
// where it does not.
namespace
{
constexpr int targetWidth = 96, targetHeight = 64;

// Every pixel differs from its neighbours, so a row copied one pixel off shows.
juce::Image patterned (juce::Image::PixelFormat format, int width, int height, juce::uint32 seed)
{
    juce::Image image (format, width, height, false);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto value = (juce::uint32) (x * 37 + y * 11) * seed;
            image.setPixelAt (x, y, juce::Colour (0xff000000u | (value & 0xffffffu)));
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

// The image drawn over a patterned target: through JUCE's renderer, or through the copying one.
Picture draw (const DrawState& state, juce::Image::PixelFormat targetFormat, const juce::Image& image, juce::Point<int> at, bool copying)
{
    Picture picture{ patterned (targetFormat, targetWidth, targetHeight, 7919u) };
    const auto context = contextFor (picture.target, copying);

    {
        juce::Graphics g (*context);
        state.arrange (g);
        picture.copied = CopyingSoftwareRenderer::drawOpaqueImageAt (g, image, at.x, at.y);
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
