#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// What one path fill in a solid colour blended: the runs of its edge table under its clip, as the
// window's renderer iterated them, with what they were made from. A shape filled unchanged under
// the same clip and transform at two paints in a row keeps its runs, and later paints that fill
// it still unchanged blend them again, skipping the stroker, the edge table and its sorting,
// which is most of what a thin shape costs; the pixels are the very ones a fresh fill gives. The
// runs hold coverage only, so the colour may change between paints.
// CopyingSoftwareRenderer::fillRecorded keeps and replays it.
//
// Message thread only, as the paints that use it.
class ShapeRecording
{
public:
    // One call of an edge table's iteration.
    struct Run
    {
        enum class Kind : std::uint8_t
        {
            pixel,
            pixelFull,
            line,
            lineFull
        };

        Kind kind;
        int y, x, width, level;
    };

    // True when the last fill was of this path (stroked when a stroke is given) under this
    // transform to the target's pixels and this clip in them.
    bool isOf (const juce::Path& path, const juce::PathStrokeType* stroke, const juce::AffineTransform& transform, const juce::RectangleList<int>& clip) const;
    // True when the runs of the last fill are held: its shape was filled unchanged twice in a row.
    bool holdsRuns() const noexcept { return runsHeld; }

    // A new fill of that shape, whose runs follow through add when keepRuns is set. Only a shape
    // that stayed the same since the last fill keeps them: one that changes at every paint would
    // pay for runs it never blends again.
    void start (const juce::Path& path, const juce::PathStrokeType* stroke, const juce::AffineTransform& transform, const juce::RectangleList<int>& clip, bool keepRuns);
    void add (Run run) { runs.push_back (run); }
    // A fill that could not be recorded: nothing is held.
    void forget();

    // Calls the filler as the recorded edge table's iteration called it.
    template <typename Filler>
    void replay (Filler& filler) const
    {
        auto row = std::numeric_limits<int>::min();

        for (const auto& run : runs)
        {
            if (run.y != row)
                filler.setEdgeTableYPos (row = run.y);

            switch (run.kind)
            {
                case Run::Kind::pixel:
                    filler.handleEdgeTablePixel (run.x, run.level);
                    break;
                case Run::Kind::pixelFull:
                    filler.handleEdgeTablePixelFull (run.x);
                    break;
                case Run::Kind::line:
                    filler.handleEdgeTableLine (run.x, run.width, run.level);
                    break;
                case Run::Kind::lineFull:
                    filler.handleEdgeTableLineFull (run.x, run.width);
                    break;
            }
        }
    }

private:
    bool valid = false;    // the shape below is that of the last fill
    bool runsHeld = false; // and its runs are held
    juce::Path path;
    std::optional<juce::PathStrokeType> stroke;
    juce::AffineTransform transform;
    std::vector<juce::Rectangle<int>> clip;
    std::vector<Run> runs;
};
