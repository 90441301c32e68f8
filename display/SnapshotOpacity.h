#pragma once

#include <algorithm>
#include <array>

// The snapshot opacity steps: the opacity at which a snapshot layer is drawn, with the labels of
// the toolbar's opacity wheel. Step 0 is labelled full but drawn at 0.9. Constant; any thread.
struct SnapshotOpacityStep
{
    float opacity;
    const char* label;
    const char* shortLabel;
};

namespace SnapshotOpacity
{
inline constexpr std::array<SnapshotOpacityStep, 6> snapshotOpacitySteps{ {
    { 0.9f, "100% - full", "100" },
    { 0.75f, "75%", "75" },
    { 0.5f, "50%", "50" },
    { 0.25f, "25%", "25" },
    { 0.1f, "10%", "10" },
    { 0.05f, "5% - very dim", "5" },
} };

// A stored opacity step clamped to the table, so a value from a stored state never reads past it.
inline const SnapshotOpacityStep& stepFor (int storedStep) noexcept
{
    return snapshotOpacitySteps[(size_t) std::clamp (storedStep, 0, (int) snapshotOpacitySteps.size() - 1)];
}
} // namespace SnapshotOpacity
