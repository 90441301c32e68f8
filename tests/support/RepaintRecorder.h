#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a window without a screen would have to repaint: installed on a top-level component that
// has no peer, it collects every area that the component or any of its children asks to repaint,
// in the component's coordinates, as a peer would before its next paint. paintPending() then
// paints just that region, as the peer does, and forgets it. The component owns its recorder.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& installOn (juce::Component& topLevel)
    {
        auto* recorder = new RepaintRecorder (topLevel);
        topLevel.setCachedComponentImage (recorder);
        topLevel.setVisible (true); // repaints of the children stop at an invisible parent
        return *recorder;
    }

    const juce::RectangleList<int>& getPending() const noexcept { return pending; }
    void forget() { pending.clear(); }

    // Paints the pending region of the component into the image at the component's scale. An
    // image with alpha is cleared there first, as the X11 peer clears its ARGB image.
    void paintPending (juce::Image& image)
    {
        if (! pending.isEmpty())
        {
            if (image.hasAlphaChannel())
                for (const auto& area : pending)
                    image.clear (area);

            // The context comes from the look and feel, as the peer's does.
            const auto context = owner.getLookAndFeel().createGraphicsContext (image, {}, pending);
            juce::Graphics g (*context);
            owner.paintEntireComponent (g, true);
        }

        pending.clear();
    }

    // The recorder stands in for the peer's region; the owner paints as it always does.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, true); }
    bool invalidateAll() override
    {
        pending.add (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (owner.getLocalBounds()));
        return true;
    }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& topLevel)
        : owner (topLevel)
    {
    }

    juce::Component& owner;
    juce::RectangleList<int> pending;
};
