#include "display/AnnotationLayerTestRig.h"
#include "display/SpectrumBins.h"

#include <gtest/gtest.h>

#include <cmath>

// The layer in a real window, with input injected at its peer so that JUCE's own hit-testing and
// mouse routing decide which component hears it. Runs only with an X display (see
// tests/window/with-xvfb.sh); skipped otherwise.
namespace
{
struct LayerWindow
{
    LayerWindow()
    {
        window.setSize (AnnotationLayerRig::widthPx + 40, AnnotationLayerRig::heightPx + 40);
        window.addAndMakeVisible (rig.layer);
        rig.layer.setTopLeftPosition (20, 20);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~LayerWindow() { window.removeFromDesktop(); }

    // A click at a point of the layer, delivered to the window's peer as the system would.
    void clickAt (juce::Point<float> layerPoint)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = layerPoint + rig.layer.getPosition().toFloat();
        const auto send = [&] (juce::ModifierKeys mods) {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis() + (timeStep += 400));
        };

        send ({});
        send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send ({});
    }

    AnnotationLayerRig rig;
    juce::Component window;
    juce::int64 timeStep = 0;
};
} // namespace

TEST (AnnotationLayerWindow, PeerClicksReachTheLayerThroughRealHitTesting)
{
    LayerWindow window;
    int presses = 0;
    window.rig.layer.onMouseDown = [&] { ++presses; };
    window.rig.layer.visibleBandCount = [] { return 31; };

    window.clickAt (window.rig.at (1000.0f, -40.0f));
    EXPECT_EQ (presses, 1);
    ASSERT_EQ (window.rig.model.measurements.size(), 1);
    EXPECT_NEAR (window.rig.model.measurements[0]->freq, 987.59f, 0.01f);

    // With the keyboard focus the layer takes Ctrl+Z from the peer and undoes the meter.
    window.rig.layer.grabKeyboardFocus();
    ASSERT_TRUE (window.rig.layer.hasKeyboardFocus (false));
    EXPECT_TRUE (window.window.getPeer()->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (window.rig.model.measurements.size(), 0);
    window.rig.model.redo();

    // Outside the layer (on the window's margin) the layer hears nothing.
    window.clickAt ({ -10.0f, -10.0f });
    EXPECT_EQ (presses, 1);

    // The pointer read-out follows moves routed by the peer.
    window.rig.layer.setToolMode (ToolMode::pencil);
    window.clickAt (window.rig.at (2000.0f, -30.0f));
    EXPECT_EQ (window.rig.layer.readoutLines().size(), 1);
}
