/*
 * Checks the options bar that sits over the plot: undo and redo buttons, plus a mode button with a
 * drawing-mode wheel that appears only for the pencil tool. The fixture places the bar in a host
 * component, wires its three callbacks to one integer log, and lays it out at its preferred size,
 * the way the editor does. The tests cover layout widths, enabled-gated undo and redo, clamping
 * and reporting of the default mode, and the wheel living in the host centred on the mode button.
 * A picture test checks the pill shape and the separator column.
 */
#include "editor/ToolOptionsBar.h"
#include "support/MessageLoop.h"
#include "support/ThemedPictures.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WidgetTestSupport::render;

// The bar in an editor stand-in that hosts its mode wheel, laid out at its preferred size as the
// editor does. Every callback is logged.
struct BarFixture
{
    // setWheelHost runs after the plot and the bar are added. The wheel test expects the wheel to
    // be the host's last, frontmost child.
    BarFixture()
    {
        host.setSize (300, 200);
        host.addAndMakeVisible (plot);
        plot.setBounds (host.getLocalBounds());
        host.addAndMakeVisible (bar);
        bar.onUndo = [this] { log.push_back (-1); };
        bar.onRedo = [this] { log.push_back (-2); };
        bar.onDefaultModeChosen = [this] (int mode) { log.push_back (mode); };
        bar.setWheelHost (host);
        layOut();
    }

    void layOut()
    {
        // Keeps the bar's right edge at x 260 and its top at 20, whatever its preferred width.
        // repositionWheel must follow every move so the wheel stays on the mode button.
        bar.setBounds (260 - bar.getPreferredWidth(), 20, bar.getPreferredWidth(), bar.getPreferredHeight());
        bar.repositionWheel();
    }

    // JUCE's triggerClick delivers the click through the message loop, so the loop runs briefly
    // for the callback to reach the log.
    void click (LedToolButton& button)
    {
        button.triggerClick();
        MessageLoop::runFor (20);
    }

    juce::Component host;
    juce::Component plot;
    ToolOptionsBar bar;
    // Mode indices are non-negative, so the negative codes cannot be mistaken for a chosen mode.
    std::vector<int> log; // -1 undo, -2 redo, 0..4 a chosen mode
};

// Whether the button's face is that icon: drawn the same as a button showing it.
bool showsIcon (LedToolButton& button, Icons::IconFunction icon)
{
    // The reference gets the same size and enabled state as the button, so the only possible
    // difference is the icon. Any pixel mismatch means a different face.
    LedToolButton reference ("Reference", std::nullopt);
    reference.setIcon (std::move (icon));
    reference.setBounds (button.getLocalBounds());
    reference.setEnabled (button.isEnabled());
    const auto a = render (button);
    const auto b = render (reference);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (ToolOptionsBar, ModeButtonAndWidthFollowTheActiveTool)
{
    BarFixture f;
    auto& mode = f.bar.getModeButton();
    EXPECT_EQ (f.bar.getActiveTool(), ToolMode::select);
    EXPECT_FALSE (mode.isVisible());
    // Two 24 px buttons with 6 px outer padding and a 4 px gap: 6 + 24 + 4 + 24 + 6 = 64 wide, and
    // 6 + 24 + 6 = 36 high.
    EXPECT_EQ (f.bar.getPreferredWidth(), 64);
    EXPECT_EQ (f.bar.getPreferredHeight(), 36);
    EXPECT_EQ (f.bar.getUndoButton().getBounds(), juce::Rectangle<int> (6, 6, 24, 24));
    EXPECT_EQ (f.bar.getRedoButton().getBounds(), juce::Rectangle<int> (34, 6, 24, 24));

    f.bar.setActiveTool (ToolMode::measure);
    f.layOut();
    EXPECT_FALSE (mode.isVisible());
    EXPECT_EQ (f.bar.getWidth(), 64);

    f.bar.setActiveTool (ToolMode::pencil);
    f.layOut();
    EXPECT_TRUE (mode.isVisible());
    // The separator sits at 58 + 4 = 62, and the mode button at 67 ends at 91, so the width is 91
    // + 6 = 97.
    EXPECT_EQ (f.bar.getWidth(), 97);
    EXPECT_EQ (f.bar.getSeparatorX(), 62);
    EXPECT_EQ (mode.getBounds(), juce::Rectangle<int> (67, 6, 24, 24));
    EXPECT_EQ (f.bar.getRedoButton().getBounds(), juce::Rectangle<int> (34, 6, 24, 24));

    // The pencil again changes nothing: an open wheel stays open.
    f.bar.getModeWheel().getButton().triggerClick();
    MessageLoop::runFor (20);
    // The wheel must be open before the test checks that choosing the pencil again leaves it open.
    ASSERT_TRUE (f.bar.getModeWheel().isPinned());
    f.bar.setActiveTool (ToolMode::pencil);
    EXPECT_TRUE (f.bar.getModeWheel().isPinned());
    EXPECT_TRUE (mode.isVisible());

    // Any other tool closes the wheel and hides the button; the separator keeps its place.
    f.bar.setActiveTool (ToolMode::select);
    f.layOut();
    EXPECT_FALSE (f.bar.getModeWheel().isPinned());
    EXPECT_FALSE (f.bar.getModeWheel().getWheel().isOpen());
    EXPECT_FALSE (mode.isVisible());
    EXPECT_EQ (f.bar.getWidth(), 64);
    EXPECT_EQ (f.bar.getSeparatorX(), 62);
    // Switching tools and closing the wheel fire none of the three callbacks.
    EXPECT_TRUE (f.log.empty());
}

TEST (ToolOptionsBar, UndoAndRedoReportOnlyWhileEnabled)
{
    struct Case
    {
        bool canUndo, canRedo;
        std::vector<int> expected;
    };

    // Each enabled combination on a fresh fixture: a disabled button's click must not reach the
    // log, and an enabled one adds its code.
    for (const auto& c : { Case{ false, false, {} }, Case{ true, false, { -1 } }, Case{ false, true, { -2 } }, Case{ true, true, { -1, -2 } } })
    {
        BarFixture f;
        f.bar.setUndoRedoEnabled (c.canUndo, c.canRedo);
        EXPECT_EQ (f.bar.getUndoButton().isEnabled(), c.canUndo);
        EXPECT_EQ (f.bar.getRedoButton().isEnabled(), c.canRedo);

        f.click (f.bar.getUndoButton());
        f.click (f.bar.getRedoButton());
        EXPECT_EQ (f.log, c.expected) << c.canUndo << c.canRedo;
    }

    // Unset callbacks are skipped.
    ToolOptionsBar bare;
    bare.getUndoButton().triggerClick();
    bare.getRedoButton().triggerClick();
    MessageLoop::runFor (20);
}

TEST (ToolOptionsBar, DefaultDrawingModeIsClampedShownAndReportedWhenItMoves)
{
    BarFixture f;
    f.bar.setActiveTool (ToolMode::pencil);
    f.layOut();
    EXPECT_TRUE (showsIcon (f.bar.getModeButton(), Icons::drawingModeIcon (0)));

    struct Case
    {
        int given, shown;
        std::vector<int> reported;
    };

    // The cases run in order on one bar. Setting 2 a second time reports nothing because the mode
    // did not change. 7 clamps to 4 and -1 clamps to 0, and each clamped value is reported, shown
    // on the wheel and drawn on the button.
    for (const auto& c : { Case{ 2, 2, { 2 } }, Case{ 2, 2, {} }, Case{ 7, 4, { 4 } }, Case{ -1, 0, { 0 } }, Case{ 3, 3, { 3 } } })
    {
        f.log.clear();
        f.bar.setDefaultDrawingMode (c.given);
        EXPECT_EQ (f.bar.getDefaultDrawingMode(), c.shown) << c.given;
        EXPECT_EQ (f.bar.getModeWheel().getSelectedId(), c.shown) << c.given;
        EXPECT_EQ (f.log, c.reported) << c.given;
        EXPECT_TRUE (showsIcon (f.bar.getModeButton(), Icons::drawingModeIcon (c.shown))) << c.given;
    }

    // A choice on the wheel itself.
    f.log.clear();
    // Choosing on the wheel goes through the same path as setDefaultDrawingMode: it reports,
    // stores the mode and redraws the icon.
    f.bar.getModeWheel().select (1);
    EXPECT_EQ (f.log, std::vector<int>{ 1 });
    EXPECT_EQ (f.bar.getDefaultDrawingMode(), 1);
    EXPECT_TRUE (showsIcon (f.bar.getModeButton(), Icons::drawingModeIcon (1)));
}

TEST (ToolOptionsBar, ModeWheelIsAHostChildInFrontCentredOnTheModeButton)
{
    BarFixture f;
    auto& select = f.bar.getModeWheel();
    auto& wheel = select.getWheel();
    EXPECT_EQ (wheel.getParentComponent(), &f.host);
    EXPECT_EQ (f.host.getIndexOfChildComponent (&wheel), f.host.getNumChildComponents() - 1);
    EXPECT_FALSE (wheel.isVisible());
    EXPECT_FALSE (wheel.hasKeyboardFocus (true));

    EXPECT_EQ (select.getOptions().size(), 5);
    EXPECT_EQ (wheel.getNumOptions(), 5);
    EXPECT_FALSE (wheel.isMirrored());
    EXPECT_FALSE (wheel.wrapsAround());
    // The wheel offers 5 unlabelled options, is not mirrored, does not wrap around, and uses label
    // side 3.
    EXPECT_EQ (wheel.getEffectiveLabelSide(), 3);

    for (const auto& option : select.getOptions())
        EXPECT_TRUE (option.label.isEmpty());

    f.bar.setActiveTool (ToolMode::pencil);
    f.layOut();
    const auto buttonCentre = f.host.getLocalArea (&f.bar.getModeButton(), f.bar.getModeButton().getLocalBounds()).getCentre();
    // The hub is in the wheel's own coordinates, so adding the wheel's position puts it in host
    // coordinates to compare with the button's centre.
    EXPECT_EQ ((wheel.getHubCentre() + wheel.getPosition().toFloat()).roundToInt(), buttonCentre);

    // Moved with the bar.
    f.bar.setTopLeftPosition (f.bar.getX() - 30, f.bar.getY() + 40);
    f.bar.repositionWheel();
    // After moving by (-30, 40) and calling repositionWheel, the hub lands exactly that offset
    // away.
    EXPECT_EQ ((wheel.getHubCentre() + wheel.getPosition().toFloat()).roundToInt(), buttonCentre + juce::Point<int> (-30, 40));
}

class ToolOptionsBarPicture : public ThemedPictureTest
{
};

TEST_P (ToolOptionsBarPicture, PaintsAPillAndTheSeparatorOnlyWithThePencil)
{
    for (const auto pencil : { false, true })
    {
        BarFixture f;
        f.bar.setActiveTool (pencil ? ToolMode::pencil : ToolMode::select);
        f.bar.setUndoRedoEnabled (true, false);
        f.layOut();
        const auto image = render (f.bar, Theme::background());
        const auto name = juce::String (pencil ? "pencil-" : "measure-") + themeName();
        // Scaled up three times with low resampling quality so each pixel stays a sharp block in
        // the written PNG.
        Pictures::writePng (image.rescaled (image.getWidth() * 3, image.getHeight() * 3, juce::Graphics::lowResamplingQuality),
                            "editor",
                            "tool-options-bar-" + name);

        const auto background = Theme::background();
        const auto w = image.getWidth();

        // A pill of radius 17.5: the corners stay background, the middle and the ends are filled.
        EXPECT_EQ (image.getPixelAt (2, 2), background) << name;
        EXPECT_EQ (image.getPixelAt (w - 3, 33), background) << name;
        EXPECT_NE (image.getPixelAt (3, 18), background) << name;
        EXPECT_NE (image.getPixelAt (w - 4, 18), background) << name;
        EXPECT_NE (image.getPixelAt (w / 2, 1), background) << name;

        // The separator: one column at x 62 from y 6 to 29, only with the mode button.
        const auto fill = image.getPixelAt (60, 18);

        if (! pencil)
        {
            // Without the pencil the separator column matches the pill fill sampled at x 60.
            EXPECT_EQ (image.getPixelAt (62, 18), fill) << name;
            continue;
        }

        // With the pencil, column 62 differs from column 64 exactly on rows 6 to 29, the height of
        // the buttons.
        for (int y = 0; y < 36; ++y)
            EXPECT_EQ (image.getPixelAt (62, y) != image.getPixelAt (64, y), y >= 6 && y < 30) << name << " y " << y;
    }
}

// Runs the bar picture test in both themes; themeName() names each file.
QUELVISTO_IN_BOTH_THEMES (ToolOptionsBarPicture);
