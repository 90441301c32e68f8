/*
 * Tests for NotchToolbar, a strip of notches (cut-outs that hold buttons) with loose buttons
 * placed in start, centre and end groups. The tests check where a notch opens, how long it is,
 * where its buttons sit, which items the strip hides when the length runs short, and the clockwise
 * outline with its corner radii. They also check the rounded path, the badge pills, and pixels
 * rendered over a red backdrop. Hit tests check that clicks fall through the strip body and the
 * notch holes to the backdrop.
 */
#include "WidgetTestSupport.h"

#include "support/ThemedPictures.h"
#include "widgets/NotchToolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Point = NotchToolbar::OutlinePoint;

// Matches two outlines point by point: coordinates may differ by up to 1e-4 and kinds must be
// equal, and lists of different length never match.
bool samePoints (const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i].x - b[i].x) > 1.0e-4f || std::abs (a[i].y - b[i].y) > 1.0e-4f || a[i].kind != b[i].kind)
            return false;

    return true;
}

// A plot stand-in behind a strip: it paints red and takes the clicks the strip lets through.
struct Backdrop : juce::Component
{
    // Solid red makes any pixel seen through a notch hole easy to check exactly.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
};

// The backdrop and the strip share the scene's full bounds. The strip is added second, so it is on
// top and getComponentAt reaches it first.
struct StripScene
{
    StripScene (int orientation, bool atStart, int width, int height)
        : strip (orientation, atStart)
    {
        scene.setSize (width, height);
        scene.setVisible (true);
        backdrop.setBounds (scene.getLocalBounds());
        strip.setBounds (scene.getLocalBounds());
        scene.addAndMakeVisible (backdrop);
        scene.addAndMakeVisible (strip);
    }

    juce::Component scene;
    Backdrop backdrop;
    NotchToolbar strip;
};

// Buttons are named "Button 0", "Button 1" and so on, so the failure messages that print component
// names can tell them apart.
Notch* notchWithButtons (NotchToolbar& strip, int placement, int group, bool recessed, int buttons)
{
    auto* notch = strip.addNotch (placement, group, recessed);

    for (int i = 0; i < buttons; ++i)
        notch->addButton ("Button " + juce::String (i));

    return notch;
}
} // namespace

// Orientation 1 is a vertical strip and 0 a horizontal one. On the far side of the plot every edge
// flips. The last row passes placement 7 and expects the edge the reverse rule gives for a nonzero
// placement.
TEST (Notch, EdgeFollowsPlacementAndTheSideTheStripSitsOn)
{
    const struct
    {
        int orientation;
        bool atStart;
        int placement;
        int edge;
    } cases[] = {
        { 1, true, 0, Notch::rightEdge }, // left strip, opening toward the plot
        { 1, true, 1, Notch::leftEdge },
        { 1, false, 0, Notch::leftEdge }, // right strip: the reverse
        { 1, false, 1, Notch::rightEdge },
        { 0, true, 0, Notch::bottomEdge },
        { 0, true, 1, Notch::topEdge },
        { 0, false, 0, Notch::topEdge },
        { 0, false, 7, Notch::bottomEdge },
    };

    for (const auto& c : cases)
    {
        NotchToolbar strip (c.orientation, c.atStart);
        EXPECT_EQ (strip.addNotch (c.placement, NotchToolbar::startGroup, false)->getEdge(), c.edge)
            << c.orientation << " " << c.atStart << " " << c.placement;
    }
}

// The preferred length is 6 px padding at each end, plus 24 px per visible button, plus a 4 px gap
// between buttons. Three buttons give 6 + 72 + 8 + 6 = 92, two give 64, and none gives 12.
TEST (Notch, LengthAreaAndButtonPlaces)
{
    NotchToolbar strip (1, true);
    strip.setSize (36, 400);
    auto* notch = notchWithButtons (strip, 0, NotchToolbar::startGroup, false, 3);
    strip.resized();

    EXPECT_EQ (notch->getPreferredLength(), 92);
    // The first start item sits 8 px in from the strip's start. On a 36 px thick strip the 30 px
    // cut at the right edge spans x 6 to 36.
    EXPECT_EQ (notch->getBounds(), juce::Rectangle<int> (0, 8, 36, 92));
    EXPECT_EQ (notch->getNotchArea(), juce::Rectangle<float> (6, 0, 30, 92));

    // Centred in the 30 px deep cut at the right edge: x = round (21 - 12) = 9.
    const auto& buttons = notch->getButtons();
    // Buttons step down by a pitch of 28 (24 + 4): y = 6, 34, 62.
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (9, 6, 24, 24));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (9, 34, 24, 24));
    EXPECT_EQ (buttons[2]->getBounds(), juce::Rectangle<int> (9, 62, 24, 24));

    // Hiding a button shortens the notch by one pitch and closes the gap.
    strip.setButtonVisible (buttons[1], false);
    EXPECT_EQ (notch->getPreferredLength(), 64);
    EXPECT_EQ (notch->getHeight(), 64);
    // The third button moves up into the second one's slot, y 34.
    EXPECT_EQ (buttons[2]->getBounds(), juce::Rectangle<int> (9, 34, 24, 24));

    strip.setButtonVisible (buttons[0], false);
    strip.setButtonVisible (buttons[2], false);
    EXPECT_EQ (notch->getPreferredLength(), 12);

    // At the left edge the buttons sit in the cut from x 0 to 30.
    auto* outer = notchWithButtons (strip, 1, NotchToolbar::endGroup, false, 1);
    strip.resized();
    // A single-button notch is 6 + 24 + 6 = 36 long. Its button is centred in the 30 px cut at x =
    // (30 - 24) / 2 = 3.
    EXPECT_EQ (outer->getNotchArea(), juce::Rectangle<float> (0, 0, 30, 36));
    EXPECT_EQ (outer->getButtons()[0]->getX(), 3);

    // A horizontal strip lays the buttons out along x.
    NotchToolbar bar (0, true);
    bar.setSize (300, 36);
    auto* row = notchWithButtons (bar, 0, NotchToolbar::startGroup, false, 2);
    bar.resized();
    // The axes swap: the cut runs along x for the 64 px length and spans y 6 to 36 at the bottom
    // edge. The second button sits at x 6 + 28 = 34.
    EXPECT_EQ (row->getNotchArea(), juce::Rectangle<float> (0, 6, 64, 30));
    EXPECT_EQ (row->getButtons()[1]->getBounds(), juce::Rectangle<int> (34, 9, 24, 24));
    EXPECT_EQ (bar.getPreferredThickness(), 36);
}

// Items are 8 px from the strip's ends with 9 px between them. At 400 the start group spans 8 to
// 117, and the end group runs back from 392 (e at 356, d at 323). The centre item sits at (400 -
// 36) / 2 = 182.
TEST (NotchToolbar, StripLayoutHidesWhatDoesNotFit)
{
    // start: notches of 2 and 1 buttons (64, 36); centre: 1 button (36); end: a loose button and a
    // notch of 1 button (24, 36). Positions are along the strip; -1 means hidden.
    const struct
    {
        int length;
        int a, b, c, d, e;
    } cases[] = {
        { 400, 8, 81, 182, 323, 356 }, // the centre is centred on the whole strip
        { 250, 8, 81, 126, 173, 206 }, // the centre moves toward the end to clear the start group
        { 240, 8, 81, -1, 163, 196 },  // ... until it would reach into the end group
        { 200, 8, 81, 126, -1, -1 },   // the end group would overlap the start group
        { 120, 8, -1, -1, -1, -1 },    // trailing start items go first
        { 60, -1, -1, 12, -1, -1 },
    };

    // Traces: at 250 the centred 107 would overlap the start group, so it moves to 117 + 9 = 126.
    // At 240 it would then end at 162 + 9 = 171, past d at 163, so it hides. At 200 d would start
    // at 123, before 126, so the end group hides. At 120 b would end at 117, past 112. At 60 even
    // a would overflow, leaving only the centred 12.
    for (const auto& c : cases)
    {
        NotchToolbar strip (1, true);
        strip.setSize (36, c.length);
        auto* a = notchWithButtons (strip, 0, NotchToolbar::startGroup, false, 2);
        auto* b = notchWithButtons (strip, 0, NotchToolbar::startGroup, false, 1);
        auto* cNotch = notchWithButtons (strip, 0, NotchToolbar::centreGroup, false, 1);
        auto* d = strip.addButton (NotchToolbar::endGroup, "Loose");
        auto* e = notchWithButtons (strip, 1, NotchToolbar::endGroup, true, 1);
        strip.resized();

        // The second value is the expected y along the strip, or -1 when the item must be hidden.
        const std::pair<juce::Component*, int> expected[] = { { a, c.a }, { b, c.b }, { cNotch, c.c }, { d, c.d }, { e, c.e } };

        for (const auto& [component, position] : expected)
        {
            EXPECT_EQ (component->isVisible(), position >= 0) << c.length << " " << component->getName();

            if (position >= 0)
            {
                EXPECT_EQ (component->getY(), position) << c.length;
            }
        }

        if (c.d >= 0)
        {
            // The y is zeroed so that only the cross-axis placement is compared: (36 - 24) / 2 =
            // 6.
            EXPECT_EQ (d->getBounds().withY (0), juce::Rectangle<int> (6, 0, 24, 24)) << "loose buttons are centred across";
        }
    }

    // With no start group the centre slides toward the start only as far as needed.
    NotchToolbar strip (1, false);
    strip.setSize (36, 100);
    auto* centre = notchWithButtons (strip, 0, NotchToolbar::centreGroup, false, 1);
    notchWithButtons (strip, 0, NotchToolbar::endGroup, false, 1);
    strip.resized();
    EXPECT_TRUE (centre->isVisible());
    // The end notch starts at 100 - 8 - 36 = 56. A centred 32 would end at 68, too close, so the
    // centre is pushed back until it ends 9 px before 56: 47 - 36 = 11.
    EXPECT_EQ (centre->getY(), 11);
}

TEST (NotchToolbar, HidingANotchRelaysTheStripOut)
{
    NotchToolbar strip (1, true);
    strip.setSize (36, 400);
    auto* first = notchWithButtons (strip, 0, NotchToolbar::startGroup, false, 2);
    auto* second = notchWithButtons (strip, 0, NotchToolbar::startGroup, false, 1);
    strip.resized();
    EXPECT_EQ (second->getY(), 81);

    strip.setNotchVisible (first, false);
    EXPECT_FALSE (first->isVisible());
    // With the first notch gone, the second takes the first slot at 8 instead of 8 + 64 + 9 = 81.
    EXPECT_EQ (second->getY(), 8);
    // The hidden state is also recorded on the strip's item list, not just on the component.
    EXPECT_FALSE (strip.getItems()[0].visible);

    strip.setNotchVisible (first, true);
    EXPECT_EQ (second->getY(), 81);
}

TEST (NotchToolbar, OutlineWalksClockwiseWithNotchCorners)
{
    const auto bounds = juce::Rectangle<float> (0, 0, 36, 300);
    const std::vector<NotchToolbar::NotchCut> cuts{ { Notch::rightEdge, { 6, 50, 30, 92 }, false },
                                                    { Notch::leftEdge, { 0, 200, 30, 40 }, true } };

    // The walk goes clockwise from the top left and goes down the right edge. The cut enters at y
    // 50 and leaves at 50 + 92 = 142, and its depth takes x from 36 to 6. Strip corners have kind
    // 0 and mouth corners have kinds 1 and 2; cut floor corners have kinds 3 and 4.
    EXPECT_TRUE (samePoints (NotchToolbar::buildOutline (bounds, cuts, false),
                             { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 50, 1 }, { 6, 50, 3 }, { 6, 142, 4 }, { 36, 142, 2 }, { 36, 300, 0 }, { 0, 300, 0 } }));

    // The left edge is walked upward, so its cut's far end comes first.
    EXPECT_TRUE (samePoints (NotchToolbar::buildOutline (bounds, cuts, true),
                             { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 50, 1 }, { 6, 50, 3 }, { 6, 142, 4 }, { 36, 142, 2 }, { 36, 300, 0 }, { 0, 300, 0 }, { 0, 240, 2 }, { 30, 240, 4 }, { 30, 200, 3 }, { 0, 200, 1 } }));

    const auto radii = NotchToolbar::computeCornerRadii (NotchToolbar::buildOutline (bounds, cuts, false));
    // Mouth corners get 4 and the corners at the bottom of the cut get 7, while the strip's own
    // corners stay at 0.
    EXPECT_EQ (radii, (std::vector<float>{ 0, 0, 4, 7, 7, 4, 0, 0 }));

    // Mouths 5 px apart share the distance: 4 and 4 become 2.5 each.
    const std::vector<NotchToolbar::NotchCut> close{ { Notch::rightEdge, { 6, 50, 30, 50 }, false },
                                                     { Notch::rightEdge, { 6, 105, 30, 50 }, false } };
    const auto closePoints = NotchToolbar::buildOutline (bounds, close, false);
    const auto closeRadii = NotchToolbar::computeCornerRadii (closePoints);
    ASSERT_EQ (closePoints.size(), 12u);
    // Point 5 is where the first cut leaves the edge (50 + 50 = 100). The next cut enters at 105.
    EXPECT_EQ (closePoints[5].y, 100.0f);
    // The two mouth radii of 4 would need 8 px but only 5 are free, so each gets half: 2.5. Mouths
    // with room to spare keep 4.
    EXPECT_FLOAT_EQ (closeRadii[5], 2.5f);
    EXPECT_FLOAT_EQ (closeRadii[6], 2.5f);
    EXPECT_FLOAT_EQ (closeRadii[2], 4.0f);

    // Zero-sized cuts are left out.
    EXPECT_EQ (NotchToolbar::buildOutline (bounds, { { Notch::rightEdge, { 6, 50, 0, 20 }, false } }, false).size(), 4u);
}

TEST (NotchToolbar, RoundedPathFilletsInnerCornersAndRoundsMouths)
{
    const auto outline = NotchToolbar::buildOutline ({ 0, 0, 36, 300 }, { { Notch::rightEdge, { 6, 50, 30, 92 }, false } }, false);
    const auto path = NotchToolbar::createRoundedPath (outline);

    // Points are chosen on each side of the cut, which spans x 6 to 36 and y 50 to 142.
    EXPECT_TRUE (path.contains (3, 100));        // the strip beside the notch
    EXPECT_FALSE (path.contains (20, 100));      // the notch hole
    EXPECT_TRUE (path.contains (6.8f, 50.8f));   // the inner corner's fillet (radius 7)
    EXPECT_FALSE (path.contains (35.6f, 49.6f)); // the mouth corner rounded away (radius 4)
    EXPECT_TRUE (path.contains (33, 46));
    EXPECT_TRUE (path.contains (35.9f, 0.1f)); // the strip's own corners stay square

    // A two-point outline encloses no area, so the path comes back empty.
    EXPECT_TRUE (NotchToolbar::createRoundedPath ({ { 0, 0, 0 }, { 1, 1, 0 } }).isEmpty());
}

TEST (NotchToolbar, BadgesArePillsOnTheTopEdgeOfTheIconBox)
{
    const juce::Rectangle<float> button (10, 20, 24, 24);
    const struct
    {
        const char* text;
        float width;
    } cases[] = { { "", 10 }, { "3", 10 }, { "12", 16 }, { "123", 19.2f } };

    for (const auto& c : cases)
    {
        // The pill is 10 px tall, at least 10 wide, and grows with the text: 16 for two characters
        // and 19.2 for three. Its right edge meets the button's right at 10 + 24 = 34, and its
        // centre is at 20 + 6 = 26.
        const auto pill = NotchToolbar::badgeBounds (c.text, button);
        EXPECT_FLOAT_EQ (pill.getWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ (pill.getHeight(), 10.0f);
        EXPECT_FLOAT_EQ (pill.getRight(), 34.0f);
        EXPECT_FLOAT_EQ (pill.getCentreY(), 26.0f); // 6 px below the button's top
    }
}

class NotchToolbarPicture : public ThemedPictureTest
{
};

TEST_P (NotchToolbarPicture, StripShowsHolesRecessesAndBadges)
{
    // Runs in both themes. The start notch is an open hole and the end notch at the outer edge is
    // recessed; a loose button sits in the centre.
    StripScene s (1, true, 36, 300);
    auto* tools = notchWithButtons (s.strip, 0, NotchToolbar::startGroup, false, 2);
    auto* bay = notchWithButtons (s.strip, 1, NotchToolbar::endGroup, true, 1);
    auto* loose = s.strip.addButton (NotchToolbar::centreGroup, "Loose");
    tools->getButtons()[0]->setIcon (Icons::holdIcon);
    tools->getButtons()[1]->setBadgeText ("12");
    bay->getButtons()[0]->setGlyph ("IN");
    loose->setIcon (Icons::helpIcon);
    s.strip.resized();

    const auto image = WidgetTestSupport::render (s.scene);
    WidgetTestSupport::writePng (image, "notch-strip-" + WidgetTestSupport::themeName());

    // The strip body is expected to show the panel fill overlaid with the tint at the theme's tint
    // alpha, within 1 per channel.
    const auto tinted = Theme::panelFill().overlaidWith (Theme::panelTint().withMultipliedAlpha (Theme::panelTintAlpha()));
    const auto body = image.getPixelAt (2, 150);
    EXPECT_TRUE (WidgetTestSupport::nearColour (body, tinted, 1)) << WidgetTestSupport::themeName();

    // The ordinary notch is a hole to the backdrop; the recessed one shows the plain fill.
    EXPECT_EQ (image.getPixelAt (32, 40), juce::Colours::red);
    // The bay's cut is at the left edge, so x 1 is inside the recess and x 34 is the tinted body
    // beyond it.
    const auto bayPixel = image.getPixelAt (1, bay->getY() + 2);
    EXPECT_TRUE (WidgetTestSupport::nearColour (bayPixel, Theme::panelFill(), 1)) << WidgetTestSupport::themeName();
    EXPECT_TRUE (WidgetTestSupport::nearColour (image.getPixelAt (34, bay->getY() + 2), tinted, 1));

    // The badge of the second button: 16 by 10, right-aligned, 6 px below its top.
    const auto second = tools->getButtons()[1]->getBounds() + tools->getPosition();
    EXPECT_EQ (image.getPixelAt (second.getRight() - 8, second.getY() + 2), Theme::notchActive());
    // 17 px left of the button's right edge lies just outside the 16 px pill.
    EXPECT_NE (image.getPixelAt (second.getRight() - 17, second.getY() + 6), Theme::notchActive());
}

QUELVISTO_IN_BOTH_THEMES (NotchToolbarPicture);

TEST (NotchToolbar, ClicksPassThroughTheStripAndItsNotchHoles)
{
    // The notch spans y 8 to 44 with its cut at x 6 to 36, and its button at x 15 to 39, y 14 to
    // 38 in the scene.
    StripScene s (1, true, 36, 300);
    auto* notch = notchWithButtons (s.strip, 0, NotchToolbar::startGroup, false, 1);
    s.strip.resized();
    auto* button = notch->getButtons()[0];

    const struct
    {
        juce::Point<int> at;
        juce::Component* expected;
        const char* what;
    } cases[] = {
        { { 2, 200 }, &s.backdrop, "empty strip area" },
        { { 2, 20 }, &s.backdrop, "beside the notch" },
        { { 33, 40 }, &s.backdrop, "notch hole below the button" },
        { { 20, 20 }, button, "the button" },
        { { 7, 20 }, &s.backdrop, "the halo beside the button" },
    };

    // Only the button itself takes a click. The tinted body, the hole, and the margin inside the
    // cut at x 7 all return the backdrop.
    for (const auto& c : cases)
        EXPECT_EQ (s.scene.getComponentAt (c.at), c.expected) << c.what;
}

TEST (NotchToolbar, ZeroSizedStripPaintsNothing)
{
    // One case has zero width and the other zero height. Painting either must leave every pixel of
    // a cleared image at alpha 0.
    for (const auto size : { juce::Point<int> (0, 300), juce::Point<int> (36, 0) })
    {
        NotchToolbar strip (1, true);
        strip.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        strip.paint (g);

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    }
}
