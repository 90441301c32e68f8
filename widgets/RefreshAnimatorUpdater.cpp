/*
 * Feeds each display refresh of the component to a JUCE AnimatorUpdater as a time in milliseconds,
 * either stepped by a shared fixed step or kept from running backwards.
 */
#include "widgets/RefreshAnimatorUpdater.h"

namespace
{
// Shared by every instance; 0 means each refresh uses its own timestamp.
double refreshStepMs = 0.0;
} // namespace

RefreshAnimatorUpdater::RefreshAnimatorUpdater (juce::Component* component)
    : refreshes (component, [this] (double timestampSec) { refreshed (timestampSec * 1000.0); })
{
}

void RefreshAnimatorUpdater::addAnimator (const juce::Animator& animator, std::function<void()> onComplete)
{
    updater.addAnimator (animator, std::move (onComplete));
}

void RefreshAnimatorUpdater::setRefreshStepMs (double stepMs)
{
    refreshStepMs = juce::jmax (0.0, stepMs);
}

void RefreshAnimatorUpdater::refreshed (double timestampMs)
{
    // The first refresh stands for its own time; with a 16 ms step, later ones stand for 16 and 32
    // ms after it.
    if (! lastMs.has_value())
        lastMs = timestampMs;
    else
        lastMs = refreshStepMs > 0.0 ? *lastMs + refreshStepMs : juce::jmax (*lastMs, timestampMs);

    updater.update (*lastMs);
}
