#include "WidgetTestSupport.h"

#include "support/MessageLoop.h"
#include "widgets/CogSelect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WidgetTestSupport::mouseEvent;
using WidgetTestSupport::wheelDetails;

constexpr float oneStep = 0.048828125f;

juce::Array<CogSelect::Option> optionList (std::initializer_list<CogSelect::Option> list)
{
    juce::Array<CogSelect::Option> result;

    for (const auto& option : list)
        result.add (option);

    return result;
}

// A host with a 24 px button at (100, 100) and a cog select on it. Mouse events go to the button
// first and then to the select, as JUCE delivers them to a component and its mouse listeners.
struct SelectFixture
{
    explicit SelectFixture (int options = 5)
        : button ("Choice", std::nullopt)
        , select (button, options)
    {
        host.setSize (240, 240);
        host.setVisible (true);
        host.addAndMakeVisible (button);
        button.setBounds (100, 100, 24, 24);
        select.setIcon (Icons::cogHubIcon);
        select.attachTo (host, 0);
        select.onChange = [this] (int id) { changes.push_back (id); };
        select.onBeginChange = [this] { ++beginChanges; };
    }

    juce::Component& buttonComponent() { return button; }

    void press (float y = 12.0f)
    {
        pressY = y;
        const auto e = mouseEvent (button, { 12.0f, y }, { 12.0f, y });
        buttonComponent().mouseDown (e);
        select.mouseDown (e);
    }

    void dragTo (float y)
    {
        // Not Button::mouseDrag: it asks the real mouse whether it is still over the button, and
        // headless it never is, so the press would not end as a click.
        select.mouseDrag (mouseEvent (button, { 12.0f, y }, { 12.0f, pressY }, juce::ModifierKeys::leftButtonModifier, true));
    }

    // Released over the button unless told otherwise.
    void release (float y = 12.0f)
    {
        const auto e = mouseEvent (button, { 12.0f, y }, { 12.0f, pressY }, {}, ! juce::exactlyEqual (y, pressY));
        buttonComponent().mouseUp (e);
        select.mouseUp (e);
    }

    void click()
    {
        press();
        release();
    }

    void scroll (float deltaY, bool smooth = true)
    {
        const auto e = mouseEvent (button, { 12, 12 }, { 12, 12 }, {});
        buttonComponent().mouseWheelMove (e, wheelDetails (deltaY, smooth));
        select.mouseWheelMove (e, wheelDetails (deltaY, smooth));
    }

    bool shown() { return select.shouldShow() && button.isLit() && select.getWheel().isOpen(); }
    bool hidden() { return ! select.shouldShow() && ! button.isLit() && ! select.getWheel().isOpen(); }

    juce::Component host;
    LedToolButton button;
    CogSelect select;
    std::vector<int> changes;
    int beginChanges = 0;
    float pressY = 0.0f;
};
} // namespace

TEST (CogSelect, ClickPinsAndASecondClickUnpins)
{
    SelectFixture f;
    EXPECT_TRUE (f.hidden());

    f.click();
    EXPECT_TRUE (f.select.isPinned());
    EXPECT_TRUE (f.shown());
    EXPECT_TRUE (f.select.getWheel().isVisible());
    EXPECT_TRUE (f.changes.empty());

    f.click();
    EXPECT_FALSE (f.select.isPinned());
    EXPECT_TRUE (f.hidden());
}

TEST (CogSelect, PressAndDragShowsWhileHeldAndTurnsThreeDegreesPerPixel)
{
    SelectFixture f;

    f.press();
    EXPECT_TRUE (f.shown());
    EXPECT_EQ (f.beginChanges, 1);

    f.dragTo (12.0f + 31.0f); // 93 degrees: index 3
    EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 93.0f);
    EXPECT_EQ (f.changes, std::vector<int>{ 3 });
    EXPECT_TRUE (f.shown());

    f.release (12.0f + 31.0f);
    EXPECT_TRUE (f.hidden());
    EXPECT_FALSE (f.select.isPinned());
    EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 90.0f); // snapped on release
    EXPECT_EQ (f.select.getSelectedId(), 3);

    // Dragging up turns back toward index 0 and stops there.
    f.press();
    f.dragTo (12.0f - 100.0f);
    f.release (12.0f - 100.0f);
    EXPECT_EQ (f.select.getSelectedId(), 0);
    EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 0.0f);
}

TEST (CogSelect, TwoPixelPressIsAClickAndThreePixelsStartADrag)
{
    {
        SelectFixture f;
        f.press();
        f.dragTo (14.0f);
        f.release (14.0f);
        EXPECT_TRUE (f.select.isPinned());
        EXPECT_TRUE (f.shown());
        EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 0.0f);
    }
    {
        SelectFixture f;
        f.press();
        f.dragTo (15.0f);
        EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 9.0f); // still index 0
        EXPECT_TRUE (f.button.swallowNextClick);
        f.release (15.0f);
        EXPECT_FALSE (f.select.isPinned());
        EXPECT_TRUE (f.hidden());
        EXPECT_TRUE (f.changes.empty());

        // The following plain click pins as usual.
        f.click();
        EXPECT_TRUE (f.select.isPinned());
    }
}

TEST (CogSelect, DragClampsWithoutWrapAround)
{
    SelectFixture f (5);
    f.press();
    f.dragTo (112.0f);
    EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 120.0f);
    EXPECT_EQ (f.select.getSelectedId(), 4);
    f.release (112.0f);

    // Steps past either end stop at it.
    f.scroll (-3.0f * oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 4);
    f.scroll (10.0f * oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 0);
    f.select.getWheel().setSelectedIndex (7, true);
    EXPECT_EQ (f.select.getSelectedId(), 4);
}

TEST (CogSelect, WrapAroundStepsPastTheEndsAndTurnsTheShortWay)
{
    SelectFixture f (10);
    f.select.setWrapAround (true);
    f.select.select (9);
    auto& wheel = f.select.getWheel();

    // No window, so turns do not advance: put the wheel where the turn to index 9 ends.
    wheel.setAngle (270.0f);
    f.changes.clear();

    f.scroll (-oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 0);
    EXPECT_EQ (f.changes, std::vector<int>{ 0 });
    EXPECT_TRUE (wheel.isTurnRunning());

    f.scroll (oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 9);

    // A drag past the last option wraps too.
    f.press();
    f.dragTo (12.0f + 10.0f); // from 270 degrees on to 300: index 0
    EXPECT_EQ (f.select.getSelectedId(), 0);
    f.release (22.0f);
}

TEST (CogSelect, MouseWheelStepsShowTheWheelAndCloseItAfterTheLastOne)
{
    SelectFixture f;

    f.scroll (-oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 1);
    EXPECT_EQ (f.beginChanges, 1);
    EXPECT_TRUE (f.shown());
    EXPECT_EQ (f.select.getTimerInterval(), 200);

    // Shown until 200 ms after the last step, which a loaded machine may let pass during a wait
    // of 120 ms: each step's time is taken before it.
    MessageLoop::runFor (120);
    const auto lastStepMs = Waiting::nowMs();
    f.scroll (-oneStep);
    EXPECT_EQ (f.beginChanges, 2);
    EXPECT_TRUE (f.shown());
    MessageLoop::runFor (120);
    EXPECT_TRUE (f.shown() || Waiting::nowMs() - lastStepMs >= 200.0); // 240 ms after the first step, 120 ms after the last

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return f.hidden(); }));
    EXPECT_GE (Waiting::nowMs() - lastStepMs, 200.0);
    EXPECT_EQ (f.select.getSelectedId(), 2);

    // A step over the open wheel's ring is a change of its own too, so that it can be undone alone.
    f.click();
    ASSERT_TRUE (f.shown());
    const auto before = f.beginChanges;
    auto& ring = static_cast<juce::Component&> (f.select.getWheel());
    ring.mouseWheelMove (mouseEvent (f.select.getWheel(), { 2.0f, 2.0f }, { 2.0f, 2.0f }), wheelDetails (-oneStep, true));
    EXPECT_EQ (f.select.getSelectedId(), 3);
    EXPECT_EQ (f.beginChanges, before + 1);
}

TEST (CogSelect, AMouseWheelNotchMovesOneOptionAndSmoothScrollingAccumulates)
{
    // One notch of a wheel arrives as 0.1953125 on Linux (four steps' worth): still one option.
    SelectFixture f (10);
    f.select.select (5);

    f.scroll (-0.1953125f, false);
    EXPECT_EQ (f.select.getSelectedId(), 6);
    f.scroll (0.1953125f, false);
    f.scroll (0.1953125f, false);
    EXPECT_EQ (f.select.getSelectedId(), 4);

    // Smooth deltas add up: 0.4 of a step does nothing, 0.8 rounds to one option.
    f.scroll (-0.4f * oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 4);
    f.scroll (-0.4f * oneStep);
    EXPECT_EQ (f.select.getSelectedId(), 5);

    // A large smooth delta turns by as many steps as it holds.
    f.scroll (-0.1953125f);
    EXPECT_EQ (f.select.getSelectedId(), 9);
}

TEST (CogSelect, FewerThanTwoOptionsTakeNoGestures)
{
    for (const auto count : { 0, 1 })
    {
        SelectFixture f (count);
        ASSERT_EQ (f.select.getOptions().size(), 1);
        EXPECT_EQ (f.select.getOptions()[0].id, 0);

        f.press();
        f.dragTo (60.0f);
        f.release (60.0f);
        EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), 0.0f);
        EXPECT_FALSE (f.button.swallowNextClick);

        f.scroll (-oneStep);
        EXPECT_FALSE (f.select.isTimerRunning());

        // The wheel itself cannot be grabbed.
        auto& wheel = f.select.getWheel();
        static_cast<juce::Component&> (wheel).mouseDown (mouseEvent (wheel, { 23, 5 }, { 23, 5 }));
        EXPECT_FALSE (wheel.isDragging());
        EXPECT_TRUE (f.changes.empty());
    }
}

TEST (CogSelect, DisabledButtonTakesNoGesture)
{
    // JUCE delivers mouse events to disabled components; none of them may open or turn the wheel.
    const std::vector<std::pair<const char*, std::function<void (SelectFixture&)>>> gestures{
        { "click", [] (SelectFixture& f) { f.click(); } },
        { "press and drag", [] (SelectFixture& f) { f.press(); f.dragTo (12.0f + 40.0f); f.release (12.0f + 40.0f); } },
        { "drag held", [] (SelectFixture& f) { f.press(); f.dragTo (12.0f + 40.0f); } },
        { "mouse wheel", [] (SelectFixture& f) { f.scroll (-oneStep, false); f.scroll (-oneStep, false); } },
    };

    for (const auto& [name, gesture] : gestures)
    {
        SelectFixture f;
        f.select.select (2);
        f.changes.clear();
        f.button.setEnabled (false);
        const auto angle = f.select.getWheel().getAngle();

        gesture (f);
        EXPECT_TRUE (f.hidden()) << name;
        EXPECT_FALSE (f.select.isPinned()) << name;
        EXPECT_EQ (f.select.getSelectedId(), 2) << name;
        EXPECT_FLOAT_EQ (f.select.getWheel().getAngle(), angle) << name;
        EXPECT_TRUE (f.changes.empty()) << name;
        EXPECT_EQ (f.beginChanges, 0) << name;

        // Enabled again, the same gesture works.
        f.release();
        f.button.setEnabled (true);
        gesture (f);
        EXPECT_TRUE (f.changes.size() > 0 || f.select.isPinned()) << name;
    }
}

TEST (CogSelect, SelectionCallsOnlyOnChangesAndIgnoresUnknownIds)
{
    SelectFixture f;
    f.select.select (2);
    f.select.select (2);
    f.select.selectId (42);
    f.select.select (-3);
    f.select.select (99);
    EXPECT_EQ (f.changes, (std::vector<int>{ 2, 0, 4 }));
    EXPECT_EQ (f.select.getWheel().getSelectedIndex(), 4);
    EXPECT_EQ (f.select.indexOfId (42), -1);
}

TEST (CogSelect, OptionsKeepTheSelectedIdAndTitlesFollowLabelsOrTheCaption)
{
    SelectFixture f (3);
    f.select.setCaption ("Band Resolution");
    EXPECT_EQ (f.select.getWheel().getTitle(), "Band Resolution");

    // The tilt wheel's reversed options: ids 2, 1, 0.
    f.select.setOptions (optionList ({ { 2, "4.5 dB/octave tilt" }, { 1, "3.0 dB/octave tilt" }, { 0, "No Tilt" } }));
    EXPECT_EQ (f.select.getCurrentIndex(), 2); // id 0 is kept
    EXPECT_EQ (f.select.getWheel().getTitle(), "No Tilt");
    f.select.selectId (2);
    EXPECT_EQ (f.select.getCurrentIndex(), 0);
    EXPECT_EQ (f.select.getWheel().getTitle(), "4.5 dB/octave tilt");

    // The selected id gone: the index is kept within the new list.
    f.select.select (2);
    f.select.setOptions (optionList ({ { 7, "X" }, { 8, "Y" } }));
    EXPECT_EQ (f.select.getCurrentIndex(), 1);
    EXPECT_EQ (f.select.getSelectedId(), 8);
    EXPECT_EQ (f.select.getWheel().getNumOptions(), 2);

    f.select.setOptions ({});
    EXPECT_EQ (f.select.getOptions().size(), 1);
    EXPECT_EQ (f.select.getSelectedId(), 0);
}

TEST (CogSelect, MirroredWheelGrowsToTheLeftAndKeepsItsHubOnTheButton)
{
    SelectFixture f;
    auto& wheel = f.select.getWheel();
    f.select.setCaption ("Colour");
    wheel.setAnchor ({ 112, 112 });

    EXPECT_EQ (wheel.getX(), 112 - 23);
    EXPECT_GT (wheel.getWidth(), 46);
    EXPECT_EQ (wheel.getBounds().getCentreY(), 112);

    f.select.setMirrored (true);
    EXPECT_EQ (wheel.getRight(), 112 + 23);
    EXPECT_EQ (wheel.getEffectiveLabelSide(), CogWheel::labelLeft);
    EXPECT_EQ ((wheel.getHubCentre() + wheel.getPosition().toFloat()), juce::Point<float> (112, 112));

    f.select.setLabelSide (CogWheel::labelAbove);
    EXPECT_EQ (wheel.getWidth(), 46);
    EXPECT_EQ (wheel.getBottom(), 112 + 23);
    EXPECT_EQ ((wheel.getHubCentre() + wheel.getPosition().toFloat()), juce::Point<float> (112, 112));
}

TEST (CogSelect, RingDragTurnsByTheGainAndMirroringReversesIt)
{
    for (const auto mirrored : { false, true })
    {
        SelectFixture f (10);
        f.select.setMirrored (mirrored);
        f.select.select (5);
        auto& wheel = f.select.getWheel();
        wheel.setAngle (150.0f); // where the turn to index 5 ends; turns do not run headless
        wheel.setAnchor ({ 112, 112 });
        auto& asComponent = static_cast<juce::Component&> (wheel);
        const auto hub = wheel.getHubCentre();

        // From straight right of the hub a quarter turn clockwise on screen, in small moves.
        const auto at = [&] (float degrees) {
            const auto radians = juce::degreesToRadians (degrees);
            return hub + juce::Point<float> (std::cos (radians), std::sin (radians)) * 18.0f;
        };

        asComponent.mouseDown (mouseEvent (wheel, at (0), at (0)));
        EXPECT_TRUE (wheel.isDragging());

        for (int d = 10; d <= 90; d += 10)
            asComponent.mouseDrag (mouseEvent (wheel, at ((float) d), at (0), juce::ModifierKeys::leftButtonModifier, true));

        const auto turned = 90.0f * 1.2042773f * (mirrored ? -1.0f : 1.0f);
        EXPECT_NEAR (wheel.getAngle(), 150.0f + turned, 0.01f) << mirrored;
        asComponent.mouseUp (mouseEvent (wheel, at (90), at (0), {}, true));
        EXPECT_FALSE (wheel.isDragging());
        EXPECT_EQ (f.select.getSelectedId(), mirrored ? 1 : 9);
        EXPECT_FLOAT_EQ (wheel.getAngle(), mirrored ? 30.0f : 270.0f);
        EXPECT_EQ (f.beginChanges, 1);
    }
}

TEST (CogSelect, HiddenButtonClosesItsWheelAtTheNextReposition)
{
    SelectFixture f;
    f.click();
    ASSERT_TRUE (f.shown());

    f.button.setVisible (false);
    f.select.reposition();
    EXPECT_TRUE (f.hidden());
    EXPECT_FALSE (f.select.isPinned());
}

TEST (CogSelect, DestructionUnlightsAndDetachesFromTheButton)
{
    juce::Component host;
    LedToolButton button ("Choice", std::nullopt);
    host.addAndMakeVisible (button);

    {
        CogSelect select (button, 4);
        select.attachTo (host, 1);
        EXPECT_EQ (host.getChildComponent (host.getNumChildComponents() - 1), &select.getWheel());
        select.reveal();
        EXPECT_TRUE (button.isLit());
        EXPECT_NE (button.onClick, nullptr);
    }

    EXPECT_FALSE (button.isLit());
    EXPECT_EQ (button.onClick, nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 2); // the button and its halo layer
}
