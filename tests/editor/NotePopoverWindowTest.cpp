#include "NotePopoverTestRig.h"
#include "window/TestWindow.h"

#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

// The popover in a real window: the keyboard focus, the click that takes it elsewhere and the
// check posted after the focus left only behave as in a host there.

namespace
{
// The editor stand-in: a plot that takes the keyboard focus when clicked, as the annotation
// layer does, under the popover.
struct PopoverScene : juce::Component
{
    PopoverScene()
    {
        setSize (600, 400);
        setOpaque (true);
        plot.setWantsKeyboardFocus (true);
        addAndMakeVisible (plot);
        plot.setBounds (getLocalBounds());
        addChildComponent (rig.popover);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    void open() { rig.popover.openForStroke (&rig.stroke(), { 300, 250 }, getLocalBounds()); }
    juce::Point<float> inPopover (juce::Component& child) { return getLocalArea (&child, child.getLocalBounds()).toFloat().getCentre(); }

    ScopedThemeArrangement theme;
    juce::Component plot;
    NotePopoverRig rig;
};

struct WindowedPopover
{
    PopoverScene scene;
    TestWindow window{ scene };

    NotePopoverRig& rig() { return scene.rig; }
    void key (const juce::KeyPress& press) { scene.getPeer()->handleKeyPress (press); }
};
} // namespace

TEST (NotePopoverWindow, OpeningTakesTheFocusAndKeysEditTheNote)
{
    WindowedPopover w;
    w.scene.open();
    ASSERT_TRUE (w.rig().popover.isShowing());
    ASSERT_TRUE (w.rig().popover.getTextEditor().hasKeyboardFocus (false));

    w.window.click (w.scene.inPopover (w.rig().popover.getTextEditor()));
    w.key (juce::KeyPress ('!', 0, '!'));
    w.key (juce::KeyPress (juce::KeyPress::returnKey));
    w.key (juce::KeyPress ('2', 0, '2'));
    TestWindow::settle (60);

    EXPECT_TRUE (w.rig().popover.isVisible()) << "a click inside keeps it open";
    EXPECT_TRUE (w.rig().stroke().note.endsWith ("!\n2")) << w.rig().stroke().note;
    EXPECT_TRUE (w.rig().log.empty());
}

TEST (NotePopoverWindow, EscapeCloseButtonAndAClickElsewhereCloseOnceInOrder)
{
    const std::vector<std::pair<const char*, std::function<void (WindowedPopover&)>>> ways{
        { "Escape", [] (WindowedPopover& w) { w.key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "close button", [] (WindowedPopover& w) { w.window.click (w.scene.inPopover (w.rig().popover.getCloseButton())); } },
        { "click elsewhere", [] (WindowedPopover& w) { w.window.click ({ 40.0f, 380.0f }); } },
    };

    for (const auto& [name, closeIt] : ways)
    {
        WindowedPopover w;
        w.scene.open();
        ASSERT_TRUE (w.rig().popover.getTextEditor().hasKeyboardFocus (false)) << name;
        w.key (juce::KeyPress ('x', 0, 'x'));
        TestWindow::settle (40);

        closeIt (w);
        TestWindow::settle (100);
        EXPECT_FALSE (w.rig().popover.isVisible()) << name;
        EXPECT_EQ (w.rig().log, (std::vector<std::string>{ "noteChanged", "close" })) << name;
        EXPECT_EQ (w.rig().stroke().note, "stroke notex") << name;
    }
}

TEST (NotePopoverWindow, FocusCheckWaitsForTheEventAndSurvivesThePopover)
{
    // The check runs after the current event: right after the focus moved the popover still shows.
    {
        WindowedPopover w;
        w.scene.open();
        w.scene.plot.grabKeyboardFocus();
        EXPECT_TRUE (w.rig().popover.isVisible());
        EXPECT_TRUE (w.rig().log.empty());
        TestWindow::settle (50);
        EXPECT_FALSE (w.rig().popover.isVisible());
        EXPECT_EQ (w.rig().log, (std::vector<std::string>{ "noteChanged", "close" }));
    }

    // Focus back inside before the check runs: it stays open.
    {
        WindowedPopover w;
        w.scene.open();
        w.scene.plot.grabKeyboardFocus();
        w.rig().popover.getTextEditor().grabKeyboardFocus();
        TestWindow::settle (50);
        EXPECT_TRUE (w.rig().popover.isVisible());
        EXPECT_TRUE (w.rig().log.empty());
    }

    // Hidden or destroyed before the check runs: the check does nothing.
    {
        AnnotationModel model;
        auto* stroke = model.strokes.add (new FreehandStroke());
        juce::Component plot;
        plot.setSize (600, 400);
        plot.setWantsKeyboardFocus (true);
        TestWindow window (plot);
        auto popover = std::make_unique<NotePopover> (model);
        auto closes = 0;
        popover->onClose = [&] { ++closes; };
        plot.addChildComponent (*popover);
        popover->openForStroke (stroke, { 300, 250 }, plot.getLocalBounds());
        ASSERT_TRUE (popover->getTextEditor().hasKeyboardFocus (false));

        plot.grabKeyboardFocus();
        popover.reset();
        TestWindow::settle (50);
        EXPECT_EQ (closes, 0);
    }
}

// Each note opens with the caret at its end, wherever the caret stood in the note shown before.
TEST (NotePopoverWindow, EachNoteOpensWithTheCaretAtItsEnd)
{
    WindowedPopover w;
    auto& popover = w.rig().popover;
    auto& text = popover.getTextEditor();

    popover.openForSnapshot (&w.rig().snapshot(), { 300, 250 }, w.scene.getLocalBounds());
    w.key (juce::KeyPress ('x', 0, 'x'));
    TestWindow::settle (40);
    EXPECT_EQ (w.rig().snapshot().note, "snapshot notex");

    // A click at the start of the first line puts the caret there.
    w.window.click (w.scene.getLocalPoint (&text, juce::Point<float> (2.0f, 8.0f)));
    ASSERT_EQ (text.getCaretPosition(), 0);
    w.key (juce::KeyPress ('y', 0, 'y'));
    TestWindow::settle (40);
    EXPECT_EQ (w.rig().snapshot().note, "ysnapshot notex");

    w.scene.open(); // the stroke's note, while the snapshot's caret stands after the "y"
    EXPECT_EQ (text.getCaretPosition(), w.rig().stroke().note.length());
    w.key (juce::KeyPress ('z', 0, 'z'));
    TestWindow::settle (40);
    EXPECT_EQ (w.rig().stroke().note, "stroke notez");
    EXPECT_EQ (w.rig().snapshot().note, "ysnapshot notex");
}
