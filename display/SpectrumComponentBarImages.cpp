#include "display/SpectrumComponentBarImages.h"

#include "display/CopyingSoftwareRenderer.h"

#include <algorithm>

namespace
{
// JUCE's edge tables hold positions in 1/256 of a pixel.
constexpr int subPixels = 256;

int fixedPoint (float px) { return juce::roundToInt (px * (float) subPixels); }

// The pixel columns an edge table of the range touches: [first, end).
juce::Range<int> touchedColumns (juce::Range<float> columns)
{
    const auto left = fixedPoint (columns.getStart());
    const auto right = fixedPoint (columns.getEnd());
    return { left / subPixels, (right + subPixels - 1) / subPixels };
}

// Whether a fill of the area would blend a run of pixels at 254 of 255: there JUCE blends an
// image's pixels whole but a gradient's at that level, the one place where the two differ.
bool hasRunAtNearlyFull (juce::Rectangle<float> area)
{
    struct Probe
    {
        bool found = false;
        void setEdgeTableYPos (int) noexcept {}
        void handleEdgeTablePixel (int, int) noexcept {}
        void handleEdgeTablePixelFull (int) noexcept {}
        void handleEdgeTableLine (int, int, int level) noexcept { found = found || level == 0xfe; }
        void handleEdgeTableLineFull (int, int) noexcept {}
    } probe;

    juce::EdgeTable (area).iterate (probe);
    return probe.found;
}
} // namespace

bool SpectrumComponentBarImages::Key::operator== (const Key& other) const
{
    return format == other.format && widthPx == other.widthPx && heightPx == other.heightPx && stillVersion == other.stillVersion
           && std::equal (bars.begin(), bars.end(), other.bars.begin(), other.bars.end(), [] (const Bar& a, const Bar& b) {
                  return a.columns == b.columns && a.base == b.base && a.strong == b.strong;
              });
}

bool SpectrumComponentBarImages::ownTheirColumns (const std::vector<Bar>& bars)
{
    for (size_t j = 1; j < bars.size(); ++j)
        if (touchedColumns (bars[j - 1].columns).getEnd() > touchedColumns (bars[j].columns).getStart())
            return false;

    return true;
}

bool SpectrumComponentBarImages::prepare (const std::vector<Bar>& bars, juce::Image::PixelFormat format, int widthPx, int heightPx, int stillVersion, const std::function<void (juce::Graphics&)>& paintStill)
{
    Key wanted{ bars, format, widthPx, heightPx, stillVersion };

    if (ready && wanted == key)
        return true;

    ready = widthPx > 0 && heightPx > 0 && ownTheirColumns (bars);
    key = std::move (wanted);
    shared = {};
    gradientColumns.clear();

    if (! ready)
    {
        baseImage = strongImage = {};
        return false;
    }

    for (const auto& bar : key.bars)
        for (const auto* gradient : { &bar.base, &bar.strong })
            if (std::none_of (gradientColumns.begin(), gradientColumns.end(), [&] (const GradientColumn& known) { return known.gradient == *gradient; }))
                gradientColumns.push_back (columnOf (*gradient, heightPx));

    for (const auto kind : { Kind::base, Kind::strong })
    {
        auto& image = kind == Kind::base ? baseImage : strongImage;

        if (image.getWidth() != widthPx || image.getHeight() != heightPx || image.getFormat() != format)
            image = juce::Image (format, widthPx, heightPx, false);

        juce::Graphics g (image);
        paintStill (g);

        for (const auto& bar : key.bars)
            fillDirectly (g, kind == Kind::base ? bar.base : bar.strong, { bar.columns.getStart(), 0.0f, bar.columns.getLength(), (float) heightPx });
    }

    return true;
}

void SpectrumComponentBarImages::release()
{
    ready = false;
    key = {};
    baseImage = strongImage = {};
    gradientColumns.clear();
    shared = {};
}

void SpectrumComponentBarImages::fillDirectly (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> rect)
{
    g.setGradientFill (gradient);
    g.fillRect (rect);
}

SpectrumComponentBarImages::GradientColumn SpectrumComponentBarImages::columnOf (const juce::ColourGradient& gradient, int heightPx)
{
    // Over a transparent pixel, a full blend leaves the gradient's own pixel.
    juce::Image column (juce::Image::ARGB, 1, heightPx, true);
    juce::Graphics g (column);
    fillDirectly (g, gradient, { 0.0f, 0.0f, 1.0f, (float) heightPx });
    return { gradient, column };
}

void SpectrumComponentBarImages::fillEndRow (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> row) const
{
    // The column repeated across the row blends each pixel as the gradient would, without the
    // lookup table of the gradient's whole length that JUCE builds for every gradient fill.
    const auto known = std::find_if (gradientColumns.begin(), gradientColumns.end(), [&] (const GradientColumn& c) { return c.gradient == gradient; });

    // The column repeats downwards too, so a row beyond it would take another row's colour.
    if (known == gradientColumns.end() || row.getY() < 0.0f || row.getBottom() > (float) known->column.getHeight() || hasRunAtNearlyFull (row))
    {
        fillDirectly (g, gradient, row);
        return;
    }

    g.setFillType (juce::FillType (known->column, {}));
    g.fillRect (row);
}

juce::Rectangle<int> SpectrumComponentBarImages::wholeRowPiece (juce::Rectangle<float> rect) const
{
    const auto top = fixedPoint (rect.getY());
    const auto firstRow = top / subPixels;
    const auto endRow = fixedPoint (rect.getBottom()) / subPixels;

    if (! ready || rect.isEmpty() || top < 0 || firstRow == endRow)
        return {};

    // An edge table gives a rectangle's first row 255 - (top & 255) of 256, its last the
    // fraction of the row it covers and the rows between 255, which is full. Only the rows
    // between come from the image.
    const auto wholeFrom = (top % subPixels) != 0 ? firstRow + 1 : firstRow;
    const auto wholeEnd = shared.isEmpty() ? endRow : std::min (endRow, shared.getY());
    const auto columns = touchedColumns ({ rect.getX(), rect.getRight() });
    return juce::Rectangle<int> (columns.getStart(), wholeFrom, columns.getLength(), std::max (0, wholeEnd - wholeFrom)).getIntersection (baseImage.getBounds());
}

juce::Rectangle<int> SpectrumComponentBarImages::shareRowsCoveredByAll (const std::vector<juce::Rectangle<float>>& baseFills)
{
    shared = {};

    if (! ready || baseFills.empty())
        return {};

    auto rows = baseImage.getBounds().getVerticalRange();
    auto columns = wholeRowPiece (baseFills.front()).getHorizontalRange();

    for (const auto& rect : baseFills)
    {
        const auto piece = wholeRowPiece (rect);

        if (piece.isEmpty())
            return {};

        rows = rows.getIntersectionWith (piece.getVerticalRange());
        columns = columns.getUnionWith (piece.getHorizontalRange());
    }

    shared = juce::Rectangle<int> (columns.getStart(), rows.getStart(), columns.getLength(), rows.getLength());
    return shared;
}

void SpectrumComponentBarImages::drawShared (juce::Graphics& g) const
{
    if (ready)
        drawPiece (g, baseImage, shared);
}

void SpectrumComponentBarImages::drawPiece (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> piece)
{
    // Only the piece of the image is drawn: a whole image under a smaller clip would cost an
    // edge table of the image's height.
    if (piece.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    CopyingSoftwareRenderer::drawOpaqueImageAt (g, image.getClippedImage (piece), piece.getX(), piece.getY());
}

void SpectrumComponentBarImages::fill (juce::Graphics& g, Kind kind, const juce::ColourGradient& gradient, juce::Rectangle<float> rect) const
{
    const auto top = fixedPoint (rect.getY());
    const auto bottom = fixedPoint (rect.getBottom());
    const auto firstRow = top / subPixels;
    const auto endRow = bottom / subPixels;

    if (! ready || rect.isEmpty() || top < 0 || firstRow == endRow)
    {
        fillDirectly (g, gradient, rect);
        return;
    }

    CopyingSoftwareRenderer::countShortcut();

    // The end rows are drawn alone, as one-row rectangles with the coverage an edge table gives
    // them, over the still layers.
    if ((top % subPixels) != 0)
    {
        const auto rowEnd = (float) (firstRow * subPixels + subPixels - 1) / (float) subPixels;
        fillEndRow (g, gradient, { rect.getX(), rect.getY(), rect.getWidth(), rowEnd - rect.getY() });
    }

    drawPiece (g, kind == Kind::base ? baseImage : strongImage, wholeRowPiece (rect));

    if ((bottom % subPixels) != 0)
        fillEndRow (g, gradient, { rect.getX(), (float) endRow, rect.getWidth(), rect.getBottom() - (float) endRow });
}
