/*
 * Draws a gallery of every icon, the tool button's faces in every state, left and right notch
 * strips, and the chrome panel styles into PNG files, in both themes. Each sheet is drawn by hand
 * onto an image: small components are built off screen, put into a state, and painted through a
 * scaled transform. The only assertion is that one of the files exists.
 */
#include "WidgetTestSupport.h"

#include "support/ThemedPictures.h"
#include "widgets/ChromeBackground.h"
#include "widgets/ChromePanel.h"
#include "widgets/Icons.h"
#include "widgets/NotchToolbar.h"

#include <gtest/gtest.h>

// Renders every widget in its states and every icon, in both themes, into PNG files under the
// test output folder (widgets/gallery-*.png), for a person to look at. The cog wheels' open
// states need their fade to run, so they are drawn by the windowed tests
// (widgets/gallery-wheels-*.png). The checks here only make sure that the pictures were made;
// the other widget tests check their pixels.

namespace
{
using WidgetTestSupport::mouseEvent;
using WidgetTestSupport::writePng;

// Button cells are drawn three times their real size.
constexpr float zoom = 3.0f;

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.setColour (Theme::textMuted());
    g.setFont (juce::FontOptions (9.0f));
    g.drawText (text, area, juce::Justification::centred, true);
}

// Paints a component and its children (and the halos that its buttons paint beside them),
// magnified, with its top left at a point of the sheet.
void paintMagnified (juce::Graphics& g, juce::Component& component, juce::Point<float> at, float scale = zoom)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (scale).translated (at));
    component.paintEntireComponent (g, true);
}

juce::Image iconSheet()
{
    constexpr int cell = 56;
    constexpr int iconSize = 40;
    constexpr int columns = 8;
    const auto& icons = Icons::allIcons();
    // Rows round up: for example 20 icons in 8 columns need 3 rows.
    const auto rows = ((int) icons.size() + columns - 1) / columns;
    const juce::Colour tints[] = { Theme::buttonIconIdle(), Theme::buttonIconActive() };

    // Two bands of rows, idle tint above and active tint below, with 8 px between them.
    juce::Image sheet (juce::Image::ARGB, columns * cell, rows * cell * 2 + 8, true);
    juce::Graphics g (sheet);
    g.fillAll (Theme::background());

    for (int band = 0; band < 2; ++band)
    {
        for (size_t i = 0; i < icons.size(); ++i)
        {
            const auto column = (int) i % columns;
            const auto row = (int) i / columns;
            // Each 40 px icon is centred across its 56 px cell (8 px each side) and set 4 px down.
            // The band offset moves the second band below the first band and its gap.
            const auto area = juce::Rectangle<float> ((float) (column * cell + (cell - iconSize) / 2),
                                                      (float) (band * (rows * cell + 8) + row * cell + 4),
                                                      (float) iconSize,
                                                      (float) iconSize);
            g.setColour (Theme::textFaint().withMultipliedAlpha (0.4f));
            g.drawRect (area); // the view box

            // An icon whose factory returns nothing still gets its frame and name.
            if (const auto drawable = icons[i].make (tints[band]))
                Icons::drawFitted (g, *drawable, area);

            drawLabel (g, icons[i].name, { (float) (column * cell), area.getBottom(), (float) cell, 10.0f });
        }
    }

    return sheet;
}

// One button in a cell with room for its halo, in one state.
struct ButtonCell
{
    // Face 0 shows an icon, 1 a glyph and 2 a swatch disc with a set colour. The state numbers
    // follow buttonSheet's list, from idle to disabled on.
    ButtonCell (int face, int state)
        : button ("Button", face == 2 ? std::optional<juce::Colour> (juce::Colour (0xff00c9db)) : std::nullopt)
    {
        cell.setSize (44, 44);
        cell.setVisible (true);
        cell.addAndMakeVisible (button);
        // The 10 px margin on each side of the 44 px cell leaves room for the halo.
        button.setBounds (10, 10, 24, 24);

        switch (face)
        {
            case 0: button.setIcon (Icons::pencilIcon); break;
            case 1: button.setGlyph ("RTA"); break;
            default:
                button.setIcon ([] (juce::Colour tint) { return Icons::swatchDiscIcon (tint); });
                break;
        }

        // The cast reaches the mouse handlers through Component, so the states can be set by
        // calling them directly.
        auto& asComponent = static_cast<juce::Component&> (button);
        const auto inside = mouseEvent (button, { 12, 12 }, { 12, 12 }, {});

        switch (state)
        {
            case 1: asComponent.mouseEnter (inside); break;
            case 2: asComponent.mouseDown (mouseEvent (button, { 12, 12 }, { 12, 12 })); break;
            case 3: button.setToggleState (true, juce::dontSendNotification); break;
            case 4: button.setLit (true); break;
            case 5: button.setEnabled (false); break;
            case 6:
                button.setToggleState (true, juce::dontSendNotification);
                button.setEnabled (false);
                break;
            default: break;
        }
    }

    juce::Component cell;
    LedToolButton button;
};

juce::Image buttonSheet()
{
    const juce::StringArray states{ "idle", "hover", "pressed", "on", "lit", "disabled", "disabled on" };
    const juce::StringArray faces{ "icon", "glyph", "swatch" };
    const auto cellSize = 44.0f * zoom;
    const auto labelWidth = 50.0f;

    // The sheet has a 50 px label column plus one 132 px cell per state. Its height is a 16 px
    // header row plus one cell row per face: 974 by 412.
    juce::Image sheet (juce::Image::ARGB, (int) (labelWidth + cellSize * (float) states.size()), (int) (16.0f + cellSize * 3.0f), true);
    juce::Graphics g (sheet);
    g.fillAll (Theme::background());

    for (int s = 0; s < states.size(); ++s)
        drawLabel (g, states[s], { labelWidth + cellSize * (float) s, 0, cellSize, 16 });

    for (int f = 0; f < faces.size(); ++f)
    {
        drawLabel (g, faces[f], { 0, 16.0f + cellSize * (float) f, labelWidth, cellSize });

        for (int s = 0; s < states.size(); ++s)
        {
            ButtonCell cell (f, s);
            paintMagnified (g, cell.cell, { labelWidth + cellSize * (float) s, 16.0f + cellSize * (float) f });
        }
    }

    return sheet;
}

// Left and right strips as the toolbars build them, over the window background.
struct StripsScene : juce::Component
{
    StripsScene()
        : left (1, true)
        , right (1, false)
        , background (*this)
    {
        setSize (200, 400);
        setVisible (true);
        addAndMakeVisible (left);
        addAndMakeVisible (right);
        left.setBounds (0, 0, 36, 400);
        // The right strip fills the last 36 px of the 200 px scene, at x 164.
        right.setBounds (164, 0, 36, 400);

        auto* display = left.addNotch (0, NotchToolbar::startGroup, false);
        display->addButton ("FFT")->setGlyph ("FFT");
        display->addButton ("FFT colour")->setIcon ([] (juce::Colour) { return Icons::swatchDiscIcon (juce::Colour (0xff00c9db)); });
        auto* rta = left.addNotch (0, NotchToolbar::startGroup, false);
        auto* rtaButton = rta->addButton ("RTA");
        rtaButton->setGlyph ("RTA");
        rtaButton->setToggleState (true, juce::dontSendNotification);
        rta->addButton ("Bands")->setGlyph ("1/3");
        rta->addButton ("Window")->setGlyph ("3");
        auto* tilt = left.addNotch (0, NotchToolbar::centreGroup, false);
        tilt->addButton ("Tilt")->setIcon (Icons::tiltGentleIcon);
        auto* sources = left.addNotch (0, NotchToolbar::endGroup, false);
        auto* stereo = sources->addButton ("Stereo");
        stereo->setIcon (Icons::stereoIcon);
        stereo->setSwatchColour (juce::Colour (0xff00c9db));
        stereo->setToggleState (true, juce::dontSendNotification);
        auto* leftSource = sources->addButton ("Left");
        leftSource->setGlyph ("L");
        leftSource->setSwatchColour (juce::Colour (0xffff6b6b));
        auto* monitoring = left.addNotch (1, NotchToolbar::endGroup, true);
        auto* in = monitoring->addButton ("Monitoring");
        in->setGlyph ("IN");
        in->setToggleState (true, juce::dontSendNotification);

        auto* panels = right.addNotch (1, NotchToolbar::centreGroup, true);
        panels->addButton ("Layers")->setIcon (Icons::layersIcon);
        panels->getButtons()[0]->setBadgeText ("3");
        panels->addButton ("Snapshots")->setIcon (Icons::snapshotsIcon);
        panels->getButtons()[1]->setBadgeText ("12");
        auto* tools = right.addNotch (0, NotchToolbar::startGroup, false);
        tools->addButton ("Hold")->setIcon (Icons::holdIcon);
        tools->addButton ("Select")->setIcon (Icons::selectIcon);
        auto* measure = tools->addButton ("Measure");
        measure->setIcon (Icons::measureIcon);
        measure->setToggleState (true, juce::dontSendNotification);
        tools->addButton ("Pencil")->setIcon (Icons::pencilIcon);
        right.addButton (NotchToolbar::endGroup, "Appearance")->setIcon (Icons::appearanceIcon);
        right.addButton (NotchToolbar::endGroup, "Help")->setIcon (Icons::helpIcon);

        // Each strip is laid out again once all items are added, so that the layout takes them all
        // into account.
        left.resized();
        right.resized();
    }

    // The scene's background comes from ChromeBackground, which was made with a reference to this
    // scene.
    void paint (juce::Graphics& g) override { background.paint (g); }

    NotchToolbar left, right;
    ChromeBackground background;
};

struct PanelSample : ChromePanel
{
    explicit PanelSample (int style)
        : ChromePanel (style)
    {
        // Each style gets its own 90 by 60 panel, with its style number drawn in the top 20 px.
        setSize (90, 60);
    }

    void paintHeader (juce::Graphics& g) override
    {
        g.setColour (Theme::textBody());
        g.setFont (juce::FontOptions (11.0f, juce::Font::bold));
        g.drawText ("Style " + juce::String (getFillStyle()), getLocalBounds().removeFromTop (20), juce::Justification::centred);
    }
};
} // namespace

class WidgetGallery : public ThemedPictureTest
{
};

TEST_P (WidgetGallery, RendersEveryIconAndWidget)
{
    const auto name = WidgetTestSupport::themeName();

    writePng (iconSheet(), "gallery-icons-" + name);
    writePng (buttonSheet(), "gallery-buttons-" + name);

    StripsScene strips;
    // The canvas is twice the 200 by 400 scene, to match the scale of 2 used below.
    juce::Image stripImage (juce::Image::ARGB, 400, 800, true);
    {
        // The braces end the Graphics before the image is written out.
        juce::Graphics g (stripImage);
        paintMagnified (g, strips, {}, 2.0f);
    }
    writePng (stripImage, "gallery-strips-" + name);

    juce::Component chrome;
    chrome.setSize (900, 568);
    ChromeBackground background (chrome);
    juce::Image window (juce::Image::ARGB, 900, 568, true);
    {
        juce::Graphics g (window);
        background.paint (g);

        for (int style = 0; style < 3; ++style)
        {
            PanelSample panel (style);
            juce::Graphics::ScopedSaveState state (g);
            // The three panels sit 100 px apart from x 300, at y 254, on the painted window
            // background.
            g.setOrigin ({ 300 + 100 * style, 254 });
            panel.paintEntireComponent (g, true);
        }
    }
    writePng (window, "gallery-chrome-" + name);

    // Only the strip sheet is checked for existence. The pixels themselves are checked by the
    // other widget tests.
    EXPECT_TRUE (WidgetTestSupport::outputFolder().getChildFile ("gallery-strips-" + name + ".png").existsAsFile());
}

QUELVISTO_IN_BOTH_THEMES (WidgetGallery);
