/*
 * Checks NotePopover's static title and placement helpers and how it edits each kind of item. It
 * also covers the order of its callbacks on hide and close, its layout, recolouring on a theme
 * change, and a rendered picture. Editing cases use NotePopoverRig, whose type helper waits for
 * the editor's change message. Each case's log shows which callbacks fired and in what order.
 */
#include "NotePopoverTestRig.h"

#include "support/ThemedPictures.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Log = std::vector<std::string>;

// Every point sits at -20 with the given frequency as x. The titles below span the lowest to the
// highest x.
FreehandStroke strokeOver (std::vector<float> frequencies)
{
    FreehandStroke stroke;

    for (const auto f : frequencies)
        stroke.points.push_back ({ f, -20.0f });

    return stroke;
}

AnnotationBand band (bool isVolume, float value1, float value2)
{
    AnnotationBand b;
    b.isVolume = isVolume;
    b.value1 = value1;
    b.value2 = value2;
    return b;
}
} // namespace

TEST (NotePopover, TitlesOfEveryKind)
{
    const auto measured = [] (float hz) {
        FrequencyMeasurement m;
        m.freq = hz;
        return NotePopover::titleFor (m);
    };

    // Below 1 kHz the frequency is cut to a whole number: 999.9 gives 999 and 20.7 gives 20. From
    // 1 kHz up it shows one decimal of kHz: 12345 gives 12.3k and 19999 gives 20.0k. Volume bands
    // round half to even, so 2.5 gives 2 and 3.5 gives 4. A range whose ends come out the same
    // shows one value, and an empty stroke shows no title.
    const std::vector<std::pair<juce::String, juce::String>> cases{
        { measured (999.9f), "999 Hz" },
        { measured (1000.0f), "1.0k Hz" },
        { measured (12345.0f), "12.3k Hz" },
        { measured (20.7f), "20 Hz" },
        { measured (19999.0f), "20.0k Hz" },
        { NotePopover::titleFor (band (true, -12.4f, -3.6f)), "-12 - -4 dB" },
        { NotePopover::titleFor (band (true, 2.5f, 3.5f)), "2 - 4 dB" }, // halves to even
        { NotePopover::titleFor (band (false, 440.0f, 440.005f)), "440 Hz" },
        { NotePopover::titleFor (band (false, 100.0f, 2500.0f)), "100 Hz - 2.5k Hz" },
        { NotePopover::titleFor (strokeOver ({ 100.3f, 100.0f, 100.2f })), "100 Hz" },
        { NotePopover::titleFor (strokeOver ({ 2000.0f, 150.0f, 900.0f })), "150 Hz - 2.0k Hz" },
        { NotePopover::titleFor (strokeOver ({})), "" },
        { NotePopover::titleFor (AnnotationSnapshot()), "Snapshot" },
    };

    for (const auto& [title, expected] : cases)
        EXPECT_EQ (title, expected);
}

TEST (NotePopover, BubbleIsPlacedBesideTheClickInsideTheArea)
{
    struct Case
    {
        const char* name;
        juce::Point<int> click;
        juce::Rectangle<int> area;
        juce::Point<int> bubble; // the visible bubble's top-left
    };

    const juce::Rectangle<int> plot (64, 0, 800, 534);

    // The visible bubble is 220 by 160. For a click at (400, 300), x is 400 - 110 = 290 and y is
    // 300 - 160 - 12 = 128. When the bubble would go above the top, it goes 12 px below the click.
    // It is kept 2 px inside the area: a click at x 164 gives 66, and at x 860 gives 864 - 2 - 220
    // = 642. In the short area, below the click would give 602, which is clamped to 600 - 2 - 160
    // = 438.
    for (const auto& c : { Case{ "above the click", { 400, 300 }, plot, { 290, 128 } },
                           Case{ "near the top: below the click", { 400, 100 }, plot, { 290, 112 } },
                           Case{ "100 px from the left edge", { 164, 300 }, plot, { 66, 128 } },
                           Case{ "at the right edge", { 860, 300 }, plot, { 642, 128 } },
                           Case{ "at the bottom edge", { 400, 530 }, plot, { 290, 358 } },
                           Case{ "top-left corner", { 64, 0 }, plot, { 66, 12 } },
                           Case{ "low in a short area: not corrected further", { 400, 590 }, { 0, 500, 800, 100 }, { 290, 438 } } })
    {
        const auto bounds = NotePopover::boundsFor (c.click, c.area);
        // The bounds add a 14 px margin around the bubble: 220 + 28 = 248 and 160 + 28 = 188.
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.bubble.x - 14, c.bubble.y - 14, 248, 188)) << c.name;
    }

    // Opening uses the same placement in the parent's coordinates.
    NotePopoverRig r;
    r.popover.openForStroke (&r.stroke(), { 164, 100 }, plot);
    // For the click (164, 100), the bubble's top-left is (66, 112), and minus the margin that
    // gives (52, 98).
    EXPECT_EQ (r.popover.getBounds(), juce::Rectangle<int> (52, 98, 248, 188));
}

TEST (NotePopover, OpeningShowsTheNoteWithoutWritingAndTypingWritesEveryKeystroke)
{
    NotePopoverRig r;
    r.openStroke();
    EXPECT_TRUE (r.popover.isVisible());
    // The rig's stroke runs from 100 Hz to 2000 Hz.
    EXPECT_EQ (r.popover.getTitle(), "100 Hz - 2.0k Hz");
    EXPECT_EQ (r.popover.getTextEditor().getText(), "stroke note");
    // Lets any pending change message run, to show that opening alone writes nothing into the
    // note.
    MessageLoop::runFor (30);
    EXPECT_EQ (r.stroke().note, "stroke note");
    EXPECT_TRUE (r.log.empty());

    r.type ("!");
    EXPECT_EQ (r.stroke().note, "stroke note!");
    r.type ("?");
    EXPECT_EQ (r.stroke().note, "stroke note!?");
    EXPECT_TRUE (r.log.empty()) << "no notification until the popover hides";

    // Retargeting to another item fires nothing and edits only the new one.
    r.popover.openForMeasurement (&r.measurement(), { 300, 200 }, r.parent.getLocalBounds());
    EXPECT_EQ (r.popover.getTitle(), "1.0k Hz");
    EXPECT_TRUE (r.popover.isShowingMeasurement (r.measurement().id));
    EXPECT_FALSE (r.popover.isShowingStroke (r.stroke().id));
    r.type ("+");
    EXPECT_EQ (r.measurement().note, "meter note+");
    EXPECT_EQ (r.stroke().note, "stroke note!?");
    EXPECT_TRUE (r.log.empty());

    // A band has no query of its own, but its note is edited all the same.
    r.popover.openForBand (&r.band(), { 300, 200 }, r.parent.getLocalBounds());
    EXPECT_EQ (r.popover.getTitle(), "100 Hz - 200 Hz");
    r.type ("#");
    EXPECT_EQ (r.band().note, "band note#");

    // A null item changes nothing at all.
    const auto bounds = r.popover.getBounds();
    // A null item is ignored: the bounds, the title and the target all stay, so typing still
    // reaches the band.
    r.popover.openForSnapshot (nullptr, { 10, 10 }, r.parent.getLocalBounds());
    EXPECT_EQ (r.popover.getBounds(), bounds);
    EXPECT_EQ (r.popover.getTitle(), "100 Hz - 200 Hz");
    r.type ("$");
    EXPECT_EQ (r.band().note, "band note#$");
}

// The text editor's own undo (Ctrl+Z while the note has the focus) stays with the note it was typed
// in, even when the next note holds the same text.
TEST (NotePopover, TextUndoDoesNotCarryIntoTheNextNote)
{
    NotePopoverRig r;
    // Both notes now hold the same text, so the editor's text alone cannot tell them apart.
    r.stroke().note = r.measurement().note;
    r.openStroke();
    auto& text = r.popover.getTextEditor();
    r.type (" and a private remark");
    text.setHighlightedRegion ({ r.measurement().note.length(), text.getTotalNumChars() });
    // Erasing the typed text brings the note back to its original text, but the editor's undo
    // history still holds the remark.
    text.insertTextAtCaret ({}); // typed, then erased again
    MessageLoop::runFor (30);
    ASSERT_EQ (r.stroke().note, r.measurement().note);

    r.popover.openForMeasurement (&r.measurement(), { 300, 200 }, r.parent.getLocalBounds());
    // Retargeting clears the editor's undo history, so Ctrl+Z cannot bring the remark into the
    // measurement's note.
    EXPECT_FALSE (text.undo());
    MessageLoop::runFor (30);
    EXPECT_EQ (r.measurement().note, "meter note");
    EXPECT_EQ (text.getText(), "meter note");
}

TEST (NotePopover, HideAndCloseFireTheirCallbacksInOrder)
{
    struct Case
    {
        const char* name;
        bool shown;
        bool close;
        Log expected;
    };

    // hide fires noteChanged only if a note was shown. close always fires close, and after
    // noteChanged when both fire.
    for (const auto& c : { Case{ "hide shown", true, false, { "noteChanged" } },
                           Case{ "hide hidden", false, false, {} },
                           Case{ "close shown", true, true, { "noteChanged", "close" } },
                           Case{ "close hidden", false, true, { "close" } } })
    {
        NotePopoverRig r;

        if (c.shown)
            r.openStroke();

        EXPECT_EQ (r.popover.isShowingStroke (r.stroke().id), c.shown) << c.name;

        if (c.close)
            r.popover.close();
        else
            r.popover.hide();

        EXPECT_EQ (r.log, c.expected) << c.name;
        EXPECT_FALSE (r.popover.isVisible()) << c.name;
        EXPECT_FALSE (r.popover.isShowingStroke (r.stroke().id)) << c.name;

        // Forgotten: typing no longer reaches the item.
        r.type ("x");
        EXPECT_EQ (r.stroke().note, "stroke note") << c.name;
    }

    // The callbacks fire after the popover is hidden and its target forgotten.
    NotePopoverRig r;
    r.openStroke();
    const auto id = r.stroke().id;
    // Records what the popover reports at the moment the callback runs, which shows it was hidden
    // and had forgotten its target first.
    r.popover.onNoteChanged = [&] { r.log.push_back (r.popover.isVisible() || r.popover.isShowingStroke (id) ? "still shown" : "noteChanged"); };
    r.popover.close();
    EXPECT_EQ (r.log, (Log{ "noteChanged", "close" }));

    // Unset callbacks are skipped.
    r.popover.onNoteChanged = nullptr;
    r.popover.onClose = nullptr;
    r.openStroke();
    r.popover.close();
    EXPECT_FALSE (r.popover.isVisible());
}

TEST (NotePopover, ClosesOnEscapeAndOnItsCloseButton)
{
    for (const auto viaEscape : { true, false })
    {
        NotePopoverRig r;
        r.openStroke();

        // The close button's triggerClick acts asynchronously, so both branches wait for the
        // message loop before checking.
        if (viaEscape)
            r.popover.getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            r.popover.getCloseButton().triggerClick();

        MessageLoop::runFor (30);
        EXPECT_EQ (r.log, (Log{ "noteChanged", "close" })) << viaEscape;
        EXPECT_FALSE (r.popover.isVisible());
    }
}

TEST (NotePopover, LayoutOfTheBubble)
{
    NotePopoverRig r;
    EXPECT_EQ (r.popover.getBounds().getWidth(), 248);
    EXPECT_EQ (r.popover.getBounds().getHeight(), 188);
    // 14 px margin plus 8 px padding gives 22. The button is at 248 - 22 - 22 = 204. The editor's
    // height is 188 - 22 - 48 = 118.
    EXPECT_EQ (r.popover.getCloseButton().getBounds(), juce::Rectangle<int> (204, 22, 22, 22));
    EXPECT_EQ (r.popover.getTextEditor().getBounds(), juce::Rectangle<int> (22, 48, 204, 118));
    EXPECT_EQ (r.popover.getCloseButton().getEdgeIndent(), 5);
    EXPECT_FALSE (r.popover.getCloseButton().getWantsKeyboardFocus());
    EXPECT_TRUE (r.popover.getTextEditor().isMultiLine());
    EXPECT_TRUE (r.popover.getTextEditor().getReturnKeyStartsNewLine());
    // The close button is the first child.
    EXPECT_EQ (r.popover.getChildComponent (0), &r.popover.getCloseButton());

    // Shrunk below its content the parts clamp at zero.
    r.popover.setSize (30, 20);
    EXPECT_EQ (r.popover.getCloseButton().getWidth(), 0);
    EXPECT_EQ (r.popover.getTextEditor().getHeight(), 0);
}

TEST (NotePopover, ThemeChangeRecoloursTheTextItAlreadyHolds)
{
    ScopedThemeArrangement arrangement;
    Theme::setThemeMode (Theme::ThemeMode::light);
    NotePopoverRig r;
    r.stroke().note = "WWWW MMMM";
    r.openStroke();

    // The text pixel that stands out most from the editor's background.
    const auto textColour = [&] {
        const auto image = WidgetTestSupport::render (r.popover.getTextEditor());
        const auto background = Theme::panelFill();
        auto best = background;
        auto bestDistance = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const auto d = std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen()) + std::abs (p.getBlue() - background.getBlue());

                if (d > bestDistance)
                {
                    bestDistance = d;
                    best = p;
                }
            }

        return best;
    };

    const auto near = [] (juce::Colour a, juce::Colour b) {
        // The summed RGB difference must stay under 60. Alpha is ignored.
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) < 60;
    };

    // Switching dark, then light, then dark again checks recolouring of text already present in
    // both directions.
    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light, Theme::ThemeMode::dark })
    {
        Theme::setThemeMode (mode);
        const auto seen = textColour();
        EXPECT_TRUE (near (seen, Theme::textEmphasis().withAlpha (1.0f))) << (int) mode << ": " << seen.toDisplayString (true).toStdString()
                                                                          << " for " << Theme::textEmphasis().toDisplayString (true).toStdString();
        EXPECT_EQ (r.popover.getTextEditor().findColour (juce::TextEditor::backgroundColourId), Theme::panelFill());
    }
}

class NotePopoverPicture : public ThemedPictureTest
{
};

TEST_P (NotePopoverPicture, ShadowRuleAndTitle)
{
    Theme::setThemeMode (mode());
    NotePopoverRig r;
    // Long enough to wrap onto a second line.
    r.stroke().note = juce::String (juce::CharPointer_UTF8 ("Sibilance around 6 kHz \xe2\x80\x94 check the de-esser. A second line of text wraps here."));
    r.openStroke();

    // The image is the popover's full bounds, margin included, filled with the window background
    // so the shadow can be compared against it.
    juce::Image image (juce::Image::ARGB, 248, 188, true);
    {
        juce::Graphics g (image);
        g.fillAll (Theme::background());
        r.popover.paintEntireComponent (g, true);
    }
    Pictures::writePng (image, "editor", "note-popover-" + themeName());

    // The shadow darkens below the bubble; the corners of the margin stay background.
    EXPECT_EQ (image.getPixelAt (0, 0), Theme::background());
    // The bubble ends at y 174, so (124, 176) lies in the margin under its middle, where the
    // shadow falls.
    EXPECT_LT (image.getPixelAt (124, 176).getBrightness(), Theme::background().getBrightness());
    // The rule at y 45 and the title above it.
    EXPECT_NE (image.getPixelAt (100, 45), image.getPixelAt (100, 44));

    // An empty title draws only the rule.
    r.popover.openForStroke (r.model.strokes.add (new FreehandStroke()), { 300, 200 }, r.parent.getLocalBounds());
    // The new stroke has no points, so its title is empty.
    EXPECT_TRUE (r.popover.getTitle().isEmpty());
}

QUELVISTO_IN_BOTH_THEMES (NotePopoverPicture);
