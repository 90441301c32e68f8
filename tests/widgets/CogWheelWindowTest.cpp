#include "window/TestWindow.h"

#include "support/Pictures.h"

#include "theme/ThemeTestSupport.h"
#include "widgets/CogSelect.h"
#include "widgets/NotchToolbar.h"

#include <gtest/gtest.h>

#include <vector>

// Cog wheels, LED halos and notch strips in real windows: the fade and turn animations only
// advance there, and the pointer goes through the X server.

namespace
{
// A plot stand-in with a left tool strip over it and a choice wheel behind the strip, as the
// toolbars arrange them. It records the areas it is asked to repaint.
struct Scene : juce::Component
{
    explicit Scene (int options)
        : strip (1, true)
    {
        setSize (240, 200);
        setOpaque (true);
        notch = strip.addNotch (0, NotchToolbar::startGroup, false);
        button = notch->addButton ("Choice");
        button->setGlyph ("1/3");
        toggle = notch->addButton ("Toggle");
        toggle->setIcon (Icons::holdIcon);
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (strip);
        strip.setBounds (0, 0, 36, 200);
        select = std::make_unique<CogSelect> (*button, options);
        select->setIcon (Icons::cogHubIcon);
        select->setCaption ("Band Resolution");
        select->attachTo (*this, 0);
        select->onChange = [this] (int id) { changes.push_back (id); };
    }

    void paint (juce::Graphics& g) override
    {
        repainted = repainted.getUnion (g.getClipBounds());
        g.fillAll (juce::Colour (0xff202020));
    }

    juce::Point<float> buttonCentre() const { return getLocalArea (button, button->getLocalBounds()).toFloat().getCentre(); }
    CogWheel& wheel() { return select->getWheel(); }

    NotchToolbar strip;
    Notch* notch = nullptr;
    LedToolButton* button = nullptr;
    LedToolButton* toggle = nullptr;
    std::unique_ptr<CogSelect> select;
    std::vector<int> changes;
    juce::Rectangle<int> repainted;
};

struct WindowedScene
{
    explicit WindowedScene (int options = 5)
        : scene (options)
        , window (scene)
    {
    }

    ScopedThemeArrangement theme;
    Scene scene;
    TestWindow window;
};
} // namespace

TEST (CogWheelWindow, ClickFadesTheWheelInAndASecondClickFadesItOut)
{
    WindowedScene w;
    ASSERT_TRUE (w.window.isShowing());
    auto& wheel = w.scene.wheel();
    std::vector<float> seen;

    // The press shows the wheel; it is followed from there, before the click's other steps use
    // up refreshes of the fade.
    w.window.move (w.scene.buttonCentre());
    XServer::pressButton (1);
    ASSERT_TRUE (TestWindow::waitFor ([&] { seen.push_back (wheel.getOpacity()); return wheel.getOpacity() >= 1.0f && ! wheel.isFadeRunning(); }));
    EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [] (float o) { return o > 0.05f && o < 0.95f; }))
        << "faded, not popped in";

    w.window.release (w.scene.buttonCentre());
    ASSERT_TRUE (w.scene.select->isPinned());
    EXPECT_TRUE (wheel.isVisible());

    // Shown and opaque: the ring takes the pointer, the button in the middle keeps its own.
    const auto hub = (wheel.getHubCentre() + wheel.getPosition().toFloat());
    EXPECT_EQ (w.scene.getComponentAt (hub + juce::Point<float> (8, -14)), &wheel);
    EXPECT_EQ (w.scene.getComponentAt (hub), w.scene.button);

    seen.clear();
    w.window.click (w.scene.buttonCentre());
    EXPECT_FALSE (w.scene.select->isPinned());
    ASSERT_TRUE (TestWindow::waitFor ([&] { seen.push_back (wheel.getOpacity()); return ! wheel.isVisible(); }));
    EXPECT_FLOAT_EQ (wheel.getOpacity(), 0.0f);
    EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [] (float o) { return o > 0.05f && o < 0.95f; }));
}

TEST (CogWheelWindow, FadingWheelIsDrawnAtItsOpacity)
{
    WindowedScene w;
    auto& wheel = w.scene.wheel();
    const auto centreInScene = (wheel.getHubCentre() + wheel.getPosition().toFloat()).roundToInt();
    const auto background = juce::Colour (0xff202020);

    // The brightest difference from the background over the cog's ring, in a snapshot.
    const auto cogStrength = [&] {
        const auto image = w.scene.createComponentSnapshot (w.scene.getLocalBounds());
        auto most = 0;

        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = 14; dx <= 20; ++dx)
            {
                const auto p = image.getPixelAt (centreInScene.x + dx, centreInScene.y + dy);
                most = juce::jmax (most, std::abs (p.getGreen() - background.getGreen()));
            }

        return most;
    };

    // The pointer rests on the button, as it does when a user opens the wheel, so the ring is in
    // its pointed-at tone throughout (that tone follows the pointer, not the fade).
    w.window.move (w.scene.buttonCentre());
    TestWindow::settle (50);

    // Revealed and held so: a reveal's close comes on the clock, however many of the fade's
    // refreshes a loaded machine has delivered by then.
    w.scene.select->reveal();
    w.scene.select->stopTimer();
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.getOpacity() > 0.25f && wheel.getOpacity() < 0.75f; }));
    const auto midway = cogStrength();
    const auto midOpacity = wheel.getOpacity();
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.getOpacity() >= 1.0f; }));
    const auto full = cogStrength();

    EXPECT_GT (full, 20);
    EXPECT_LT (midway, full - 5) << "at opacity " << midOpacity;
    EXPECT_GT (midway, 0);
}

TEST (CogWheelWindow, TitleSitsOnItsLabelSide)
{
    struct Plain : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }
    };

    ScopedThemeArrangement theme;
    Plain scene;
    scene.setSize (300, 200);
    CogWheel wheel;
    scene.addChildComponent (wheel);
    wheel.setIcon (Icons::cogHubIcon);
    wheel.setTitle ("Band");
    wheel.setAnchor ({ 150, 100 });
    TestWindow window (scene);
    wheel.setOpen (true);
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.getOpacity() >= 1.0f && ! wheel.isFadeRunning(); }));

    // Where the title's text lies for each side: beyond the cog's 23 px radius and its 8 px gap.
    const juce::Rectangle<int> places[]{
        { 150 - 31 - 40, 100 - 8, 38, 16 },  // left
        { 150 + 33, 100 - 8, 38, 16 },       // right
        { 150 - 16, 100 - 31 - 16, 32, 14 }, // above
        { 150 - 16, 100 + 33, 32, 14 },      // below
    };
    const auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> box) {
        auto ink = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                ink += std::abs (image.getPixelAt (x, y).getBrightness() - juce::Colour (0xff202020).getBrightness()) > 0.2f ? 1 : 0;
        return ink;
    };

    for (const auto side : { CogWheel::labelLeft, CogWheel::labelRight, CogWheel::labelAbove, CogWheel::labelBelow })
    {
        wheel.setLabelSide (side);
        TestWindow::settle (30);
        ASSERT_EQ ((wheel.getHubCentre() + wheel.getPosition().toFloat()), juce::Point<float> (150, 100)) << side;
        const auto image = scene.createComponentSnapshot (scene.getLocalBounds());
        Pictures::writePng (image, "widgets", "cog-title-side-" + juce::String (side));

        for (int place = 0; place < 4; ++place)
        {
            if (place == side)
                EXPECT_GT (inkIn (image, places[place]), 10) << "side " << side;
            else
                EXPECT_EQ (inkIn (image, places[place]), 0) << "side " << side << ", place " << place;
        }
    }
}

TEST (CogWheelWindow, TurnAnimatesToTheSelectedOptionAndSnaps)
{
    WindowedScene w;
    auto& wheel = w.scene.wheel();
    std::vector<float> seen;

    w.scene.select->select (3);
    EXPECT_TRUE (wheel.isTurnRunning());
    ASSERT_TRUE (TestWindow::waitFor ([&] { seen.push_back (wheel.getAngle()); return ! wheel.isTurnRunning() && juce::exactlyEqual (wheel.getAngle(), 90.0f); }));
    EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [] (float a) { return a > 5.0f && a < 85.0f; }));
}

TEST (CogWheelWindow, WrapAroundTurnsTheShortWay)
{
    WindowedScene w (10);
    auto& wheel = w.scene.wheel();
    w.scene.select->select (9);
    ASSERT_TRUE (TestWindow::waitFor ([&] { return ! wheel.isTurnRunning(); }));
    ASSERT_FLOAT_EQ (wheel.getAngle(), 270.0f);
    w.scene.select->setWrapAround (true);

    // One notch down on the button: index 0, reached by turning 30 degrees forward.
    std::vector<float> seen;
    w.window.wheelNotch (w.scene.buttonCentre(), false);
    EXPECT_EQ (w.scene.select->getSelectedId(), 0);
    ASSERT_TRUE (TestWindow::waitFor ([&] { seen.push_back (wheel.getAngle()); return ! wheel.isTurnRunning(); }));
    EXPECT_FLOAT_EQ (wheel.getAngle(), 300.0f);

    for (const auto angle : seen)
        EXPECT_GE (angle, 270.0f) << "never turned back through the other options";

    // From index 0 a selection of index 9 turns 30 degrees back, to 270 again.
    w.scene.select->select (9);
    ASSERT_TRUE (TestWindow::waitFor ([&] { return ! wheel.isTurnRunning(); }));
    EXPECT_FLOAT_EQ (wheel.getAngle(), 270.0f);
}

TEST (CogWheelWindow, WheelNotchesStepOneOptionEachAndCloseAfterTheLast)
{
    WindowedScene w;
    const auto at = w.scene.buttonCentre();

    w.window.wheelNotch (at, false);
    EXPECT_EQ (w.scene.changes, std::vector<int>{ 1 });
    EXPECT_TRUE (w.scene.button->isLit());
    w.window.wheelNotch (at, false);
    w.window.wheelNotch (at, true);
    EXPECT_EQ (w.scene.changes, (std::vector<int>{ 1, 2, 1 }));

    EXPECT_TRUE (TestWindow::waitFor ([&] { return ! w.scene.button->isLit(); }));
    EXPECT_TRUE (TestWindow::waitFor ([&] { return ! w.scene.wheel().isVisible(); }));
}

TEST (CogWheelWindow, PressAndDragOnTheButtonTurnsAndAShortMoveIsAClick)
{
    WindowedScene w;
    const auto at = w.scene.buttonCentre();

    // 2 px and release: a click, which pins.
    w.window.press (at);
    w.window.move (at + juce::Point<float> (0, 2));
    w.window.release (at + juce::Point<float> (0, 2));
    EXPECT_TRUE (w.scene.select->isPinned());
    w.window.click (at);
    EXPECT_FALSE (w.scene.select->isPinned());

    // 20 px down: 60 degrees, index 2, shown while held, hidden on release, not pinned.
    w.window.press (at);
    w.window.move (at + juce::Point<float> (0, 10));
    w.window.move (at + juce::Point<float> (0, 20));
    EXPECT_TRUE (w.scene.button->isLit());
    EXPECT_EQ (w.scene.select->getSelectedId(), 2);
    w.window.release (at + juce::Point<float> (0, 20));
    EXPECT_FALSE (w.scene.select->isPinned());
    EXPECT_FALSE (w.scene.button->isLit());
    EXPECT_FLOAT_EQ (w.scene.wheel().getAngle(), 60.0f);
}

TEST (CogWheelWindow, ClickDuringATurnLeavesTheWheelOnTheSelectedOption)
{
    WindowedScene w;
    auto& wheel = w.scene.wheel();
    const auto at = w.scene.buttonCentre();
    w.window.move (at);

    // Pressed early in the 140 ms turn to option 3 (90 degrees), where option 1 or 2 lies nearest.
    w.scene.select->select (3);
    ASSERT_TRUE (wheel.isTurnRunning());
    w.window.press (at);
    const auto stoppedAt = wheel.getAngle();
    ASSERT_GT (std::abs (stoppedAt - 90.0f), 15.0f) << "the press came after the turn";
    w.window.release (at);

    EXPECT_FLOAT_EQ (wheel.getAngle(), 90.0f) << "stopped at " << stoppedAt;
    EXPECT_EQ (w.scene.select->getSelectedId(), 3);
    EXPECT_EQ (w.scene.changes, std::vector<int>{ 3 });
    EXPECT_TRUE (w.scene.select->isPinned());

    // A drag started during a turn still settles where it was dragged to.
    w.window.click (at);
    w.scene.select->select (0);
    w.window.press (at);
    w.window.move (at + juce::Point<float> (0, 10));
    w.window.release (at + juce::Point<float> (0, 10));
    EXPECT_FLOAT_EQ (std::fmod (wheel.getAngle(), 30.0f), 0.0f);
    EXPECT_EQ (wheel.getAngle(), (float) w.scene.select->getSelectedId() * 30.0f);
}

TEST (CogWheelWindow, DisabledButtonTakesNoPressDragOrWheel)
{
    WindowedScene w;
    const auto at = w.scene.buttonCentre();
    w.scene.select->select (2);
    ASSERT_TRUE (TestWindow::waitFor ([&] { return ! w.scene.wheel().isTurnRunning(); }));
    w.scene.changes.clear();
    w.scene.button->setEnabled (false);

    w.window.click (at);
    w.window.press (at);
    w.window.move (at + juce::Point<float> (0, 20));
    EXPECT_FALSE (w.scene.button->isLit());
    w.window.release (at + juce::Point<float> (0, 20));
    w.window.wheelNotch (at, false);
    w.window.wheelNotch (at, true);
    w.window.wheelNotch (at, true);
    TestWindow::settle (60);

    EXPECT_TRUE (w.scene.changes.empty());
    EXPECT_EQ (w.scene.select->getSelectedId(), 2);
    EXPECT_FALSE (w.scene.select->isPinned());
    EXPECT_FALSE (w.scene.wheel().isVisible());

    w.scene.button->setEnabled (true);
    w.window.wheelNotch (at, false);
    EXPECT_EQ (w.scene.changes, std::vector<int>{ 3 });
}

TEST (CogWheelWindow, RingShowingThroughTheNotchHoleTakesAGrab)
{
    WindowedScene w (10);
    auto& wheel = w.scene.wheel();
    w.window.click (w.scene.buttonCentre());
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.getOpacity() >= 1.0f; }));

    // Above the button, inside the notch hole: the strip lets the press through to the wheel.
    const auto hub = wheel.getHubCentre() + wheel.getPosition().toFloat();
    const auto grab = hub + juce::Point<float> (8, -14);
    ASSERT_TRUE (w.scene.strip.getBounds().toFloat().contains (grab));
    EXPECT_EQ (w.scene.getComponentAt (grab), &wheel);

    w.window.press (grab);
    EXPECT_TRUE (wheel.isDragging());
    EXPECT_EQ (wheel.getTint(), Theme::wheelActiveMuted());

    // Round the hub, clockwise on screen: the index rises.
    for (const auto degrees : { -45.0f, -20.0f, 0.0f, 20.0f })
    {
        const auto r = juce::degreesToRadians (degrees);
        w.window.move (hub + juce::Point<float> (std::cos (r), std::sin (r)) * 16.0f);
    }

    w.window.release (hub + juce::Point<float> (std::cos (0.35f), std::sin (0.35f)) * 16.0f);
    EXPECT_FALSE (wheel.isDragging());
    EXPECT_GT (w.scene.select->getSelectedId(), 0);
    EXPECT_FLOAT_EQ (std::fmod (wheel.getAngle(), 30.0f), 0.0f);
    EXPECT_TRUE (w.scene.select->isPinned());

    // Hovering the shown wheel tints it; moving away rests it.
    w.window.move (hub + juce::Point<float> (0, 20));
    EXPECT_EQ (wheel.getTint(), Theme::wheelActiveMuted());
    w.window.move ({ 200, 180 });
    EXPECT_EQ (wheel.getTint(), Theme::wheelToneDisabled());
}

TEST (CogWheelWindow, HiddenButtonClosesItsWheelOnReposition)
{
    WindowedScene w;
    w.window.click (w.scene.buttonCentre());
    w.scene.select->reposition();
    EXPECT_TRUE (w.scene.select->isPinned()) << "a showing button keeps its wheel";

    w.scene.strip.setButtonVisible (w.scene.button, false);
    w.scene.select->reposition();
    EXPECT_FALSE (w.scene.select->isPinned());
    EXPECT_FALSE (w.scene.wheel().isOpen());
}

TEST (LedToolButtonWindow, HaloAreaIsRepaintedWhenTheGlowComesAndGoes)
{
    WindowedScene w;
    auto* button = w.scene.toggle;
    const auto halo = w.scene.getLocalArea (button, button->getLocalBounds()).expanded (LedToolButton::glowMarginFor (Theme::ledGlowRadius()));
    const auto haloInStrip = halo.getIntersection (w.scene.notch->getBounds());

    for (const auto on : { true, false })
    {
        TestWindow::settle (60);
        w.scene.repainted = {};
        button->setToggleState (on, juce::dontSendNotification);
        ASSERT_TRUE (TestWindow::waitFor ([&] { return ! w.scene.repainted.isEmpty(); }));
        TestWindow::settle (60);
        EXPECT_TRUE (w.scene.repainted.contains (haloInStrip)) << on << ": repainted " << w.scene.repainted.toString() << ", halo " << haloInStrip.toString();
    }

    // Setting what is already set repaints nothing.
    button->setSwatchColour (juce::Colour (0xff00c9db));
    button->setBadgeText ("3");
    TestWindow::settle (60);

    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void()>>>{ { "same swatch", [&] { button->setSwatchColour (juce::Colour (0xff00c9db)); } },
                                                                                                  { "same badge", [&] { button->setBadgeText ("3"); } },
                                                                                                  { "same lit state", [&] { button->setLit (false); } } })
    {
        w.scene.repainted = {};
        change();
        TestWindow::settle (60);
        EXPECT_TRUE (w.scene.repainted.isEmpty()) << what << ": " << w.scene.repainted.toString();
    }

    w.scene.repainted = {};
    button->setBadgeText ("4");
    EXPECT_TRUE (TestWindow::waitFor ([&] { return ! w.scene.repainted.isEmpty(); }));
}
