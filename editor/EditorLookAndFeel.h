#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's look, with windows painted through a renderer that copies opaque layers straight in.
//
// A window's peer asks the look and feel of its top component for its graphics context, and a
// host's window holds the editor inside JUCE's own wrapper, whose look and feel is the default.
// So while any editor of this plug-in is open, this look and feel is the default: its own, since
// each plug-in binary has its own copy of JUCE. Editors share one through a
// juce::SharedResourcePointer; when the last goes, the default falls back to JUCE's.
//
// Message thread only.
class EditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();

    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                          juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& initialClip) override;

    // JUCE's stripes, with the same pixels wherever a paint puts the grip. JUCE's rasteriser steps
    // an edge once or twice a pixel row as its slope reads just under or over 45 degrees, so the
    // stripes' anti-aliased edges changed with the whole-pixel offset of the region a window
    // repainted (a side panel's repaint starts at the panel's left edge). Here every corner lies
    // on the rasteriser's 1/256 px grid, where whole-pixel offsets are exact and a 45 degree edge
    // stays one.
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
