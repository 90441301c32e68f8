#include "display/CopyingSoftwareRenderer.h"

#include "display/PixelBlending.h"
#include "display/ShapeRecording.h"

#include <algorithm>
#include <cstring>

namespace
{
using RectangleClip = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
using EdgeTableClip = juce::RenderingHelpers::SoftwareRendererSavedState::EdgeTableRegionType;

// What JUCE's solid colour filler does to an ARGB image, the runs of pixels blended by
// PixelBlending: a run the colour covers fully at full alpha is set, any other blended.
class SolidColourBlend
{
public:
    SolidColourBlend (const juce::Image::BitmapData& target, juce::PixelARGB colour)
        : pixels (target)
        , sourceColour (colour)
    {
    }

    void setEdgeTableYPos (int y) noexcept { line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y)); }
    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { line[x].blend (sourceColour, (juce::uint32) alphaLevel); }
    void handleEdgeTablePixelFull (int x) const noexcept { line[x].blend (sourceColour); }
    void handleEdgeTableLineFull (int x, int width) const noexcept { fillRun (line + x, sourceColour, width); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        auto colour = sourceColour;
        colour.multiplyAlpha (alphaLevel);
        fillRun (line + x, colour, width);
    }

private:
    static void fillRun (juce::PixelARGB* run, juce::PixelARGB colour, int width) noexcept
    {
        if (colour.getAlpha() >= 0xff)
            std::fill (run, run + width, colour);
        else
            PixelBlending::blendColour (run, colour, width);
    }

    const juce::Image::BitmapData& pixels;
    juce::PixelARGB sourceColour;
    juce::PixelARGB* line = nullptr;
};

// As JUCE fills a path: the edge table over the clip's bounds, cut by the clip, handed to iterate.
// False where the clip left a region other than an edge table, which JUCE must fill itself.
template <typename Iterate>
bool withClippedEdges (juce::RenderingHelpers::SoftwareRendererSavedState& state, const juce::Path& shape, const juce::AffineTransform& toTarget, Iterate&& iterate)
{
    const auto clipBounds = state.clip->getClipBounds();

    if (! shape.getBoundsTransformed (toTarget).getSmallestIntegerContainer().intersects (clipBounds))
        return true;

    const auto clipped = state.clip->applyClipTo (*new EdgeTableClip (clipBounds, shape, toTarget));

    if (auto* edges = dynamic_cast<EdgeTableClip*> (clipped.get()))
    {
        iterate (edges->edgeTable);
        return true;
    }

    return clipped == nullptr; // clipped away
}

// Passes an edge table's iteration on to a filler and keeps it.
template <typename Filler>
class RecordingFiller
{
public:
    RecordingFiller (Filler& filler, ShapeRecording& kept)
        : inner (filler)
        , recording (kept)
    {
    }

    void setEdgeTableYPos (int newY)
    {
        y = newY;
        inner.setEdgeTableYPos (y);
    }

    void handleEdgeTablePixel (int x, int alphaLevel)
    {
        recording.add ({ Kind::pixel, y, x, 1, alphaLevel });
        inner.handleEdgeTablePixel (x, alphaLevel);
    }

    void handleEdgeTablePixelFull (int x)
    {
        recording.add ({ Kind::pixelFull, y, x, 1, 255 });
        inner.handleEdgeTablePixelFull (x);
    }

    void handleEdgeTableLine (int x, int width, int alphaLevel)
    {
        recording.add ({ Kind::line, y, x, width, alphaLevel });
        inner.handleEdgeTableLine (x, width, alphaLevel);
    }

    void handleEdgeTableLineFull (int x, int width)
    {
        recording.add ({ Kind::lineFull, y, x, width, 255 });
        inner.handleEdgeTableLineFull (x, width);
    }

private:
    using Kind = ShapeRecording::Run::Kind;

    Filler& inner;
    ShapeRecording& recording;
    int y = 0;
};
} // namespace

CopyingSoftwareRenderer* CopyingSoftwareRenderer::of (juce::Graphics& g) noexcept
{
    return dynamic_cast<CopyingSoftwareRenderer*> (&g.getInternalContext());
}

std::optional<juce::Image::PixelFormat> CopyingSoftwareRenderer::copyFormatOf (juce::Graphics& g)
{
    if (auto* renderer = of (g))
        if (const auto format = renderer->stack->image.getFormat(); format == juce::Image::ARGB || format == juce::Image::RGB)
            return format;

    return std::nullopt;
}

bool CopyingSoftwareRenderer::drawOpaqueImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (auto* renderer = of (g); renderer != nullptr && renderer->drawRows (image, { x, y }, Rows::copied))
    {
        countShortcut();
        return true;
    }

    g.drawImageAt (image, x, y);
    return false;
}

bool CopyingSoftwareRenderer::drawTranslucentImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (auto* renderer = of (g); renderer != nullptr && image.getFormat() == juce::Image::ARGB && renderer->drawRows (image, { x, y }, Rows::blended))
    {
        countShortcut();
        return true;
    }

    g.drawImageAt (image, x, y);
    return false;
}

void CopyingSoftwareRenderer::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    auto& state = *stack.operator->();

    if (state.clip == nullptr || ! state.fillType.isColour() || state.image.getFormat() != juce::Image::ARGB)
    {
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
        return;
    }

    const auto filled = withClippedEdges (state, path, state.transform.getTransformWith (transform), [&] (const juce::EdgeTable& edges) {
        const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
        SolidColourBlend filler (target, state.fillType.colour.getPixelARGB());
        edges.iterate (filler);
        countShortcut();
    });

    if (! filled)
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
}

bool CopyingSoftwareRenderer::fillRecorded (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType* stroke, ShapeRecording& recording)
{
    auto* renderer = of (g);

    if (renderer == nullptr || ! renderer->fillRecordedShape (path, stroke, recording))
        return false;

    countShortcut();
    return true;
}

bool CopyingSoftwareRenderer::fillRecordedShape (const juce::Path& path, const juce::PathStrokeType* stroke, ShapeRecording& recording)
{
    auto& state = *stack.operator->();
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

    if (state.clip == nullptr || path.isEmpty())
        return true; // JUCE would draw nothing either

    if (rectangles == nullptr || ! state.fillType.isColour() || state.image.getFormat() != juce::Image::ARGB)
        return false;

    const auto toTarget = state.transform.getTransform();
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    SolidColourBlend filler (target, state.fillType.colour.getPixelARGB());

    const auto unchanged = recording.isOf (path, stroke, toTarget, rectangles->clip);

    if (unchanged && recording.holdsRuns())
    {
        recording.replay (filler);
        return true;
    }

    // As Graphics::strokePath makes the outline, and fillPath fills it.
    juce::Path outline;

    if (stroke != nullptr)
        stroke->createStrokedPath (outline, path, {}, getPhysicalPixelScaleFactor());

    const auto& shape = stroke != nullptr ? outline : path;
    recording.start (path, stroke, toTarget, rectangles->clip, unchanged);

    const auto filled = withClippedEdges (state, shape, toTarget, [&] (const juce::EdgeTable& edges) {
        if (unchanged)
        {
            RecordingFiller<SolidColourBlend> recorder (filler, recording);
            edges.iterate (recorder);
        }
        else
        {
            edges.iterate (filler);
        }
    });

    if (! filled)
    {
        recording.forget();
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (shape, {});
    }

    return true;
}

bool CopyingSoftwareRenderer::drawRows (const juce::Image& image, juce::Point<int> topLeft, Rows rows)
{
    auto& state = *stack.operator->(); // the current state: inside a transparency layer, the layer's

    if (! image.isValid() || image.getFormat() != state.image.getFormat())
        return false;

    if (state.clip == nullptr)
        return true; // nothing of the image would show

    // JUCE blends an image at the fill's alpha: only at full alpha are these rows the same.
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff)
        return false;

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);

    if (source.pixelStride != target.pixelStride)
        return false;

    const auto origin = topLeft + state.transform.offset;
    const auto area = image.getBounds().withPosition (origin).getIntersection (state.image.getBounds());

    for (const auto& rectangle : rectangles->clip)
    {
        const auto piece = rectangle.getIntersection (area);
        const auto rowBytes = (size_t) (piece.getWidth() * target.pixelStride);

        for (int y = piece.getY(); y < piece.getBottom(); ++y)
        {
            auto* to = target.getPixelPointer (piece.getX(), y);
            const auto* from = source.getPixelPointer (piece.getX() - origin.x, y - origin.y);

            if (rows == Rows::copied)
                std::memcpy (to, from, rowBytes);
            else
                PixelBlending::blendRow (reinterpret_cast<juce::PixelARGB*> (to), reinterpret_cast<const juce::PixelARGB*> (from), piece.getWidth());
        }
    }

    return true;
}
