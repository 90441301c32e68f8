#include "support/Pictures.h"
#include "support/ThemedPictures.h"
#include "window/TestWindow.h"

#include "theme/ThemeTestSupport.h"
#include "widgets/CogSelect.h"

#include <gtest/gtest.h>

// The cog wheels' part of the widget gallery (widgets/gallery-wheels-*.png): open wheels can only
// be pictured once their fade has run, which needs a window. One row per label side and mirroring,
// at rest and while turned by a drag, in both themes.

namespace
{
struct WheelRow : juce::Component
{
    WheelRow()
    {
        setSize (760, 130);
        setOpaque (true);

        for (int i = 0; i < 5; ++i)
        {
            auto* button = buttons.add (new LedToolButton ("Choice", std::nullopt));
            addAndMakeVisible (button);
            button->setBounds (70 + 150 * i, 53, 24, 24);
            button->setGlyph (i == 4 ? "Aa" : "1/3");

            auto* select = selects.add (new CogSelect (*button, 6));
            select->setIcon (Icons::cogHubIcon);
            select->attachTo (*this, 0);
            select->setOptions (CogSelect::optionsFromLabels ({ ".4 s", "1 s", "3 s", "6 s", "10 s", "30 s" }));
            select->select (2);

            if (i < 4)
                select->setLabelSide (i);
            else
                select->setMirrored (true); // default side: left
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (Theme::background()); }

    juce::OwnedArray<LedToolButton> buttons;
    juce::OwnedArray<CogSelect> selects;
};
} // namespace

class WidgetGalleryWindow : public ThemedPictureTest
{
};

TEST_P (WidgetGalleryWindow, RendersOpenCogWheels)
{
    WheelRow row;
    TestWindow window (row);
    ASSERT_TRUE (window.isShowing());

    // Revealed and held so: a reveal's close comes on the clock, however many of the fade's
    // refreshes a loaded machine has delivered by then.
    for (auto* select : row.selects)
    {
        select->reveal();
        select->stopTimer();
    }

    for (auto* select : row.selects)
        select->getWheel().setOpen (true);

    ASSERT_TRUE (TestWindow::waitFor ([&] { return std::all_of (row.selects.begin(), row.selects.end(), [] (CogSelect* s) { return s->getWheel().getOpacity() >= 1.0f && ! s->getWheel().isTurnRunning(); }); }));

    juce::Image sheet (juce::Image::ARGB, row.getWidth(), row.getHeight() * 2, true);
    juce::Graphics g (sheet);
    g.drawImageAt (row.createComponentSnapshot (row.getLocalBounds()), 0, 0);

    // The same wheels held in a turn gesture: the active tone, turned a little past option 2.
    for (auto* select : row.selects)
    {
        select->getWheel().beginDrag();
        select->getWheel().setAngle (72.0f);
    }

    TestWindow::settle (50);
    g.drawImageAt (row.createComponentSnapshot (row.getLocalBounds()), 0, row.getHeight());

    for (auto* select : row.selects)
        select->getWheel().endDrag();

    Pictures::writePng (sheet, "widgets", "gallery-wheels-" + themeName());
}

QUELVISTO_IN_BOTH_THEMES (WidgetGalleryWindow);
