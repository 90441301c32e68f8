#include "WidgetTestSupport.h"

#include "widgets/Icons.h"

#include <gtest/gtest.h>

// Renders every widget in its states and every icon, in both themes, into PNG files under the
// test output folder ("widgets/gallery-..."), for a person to look at. The checks here only make
// sure that the pictures were made; the other widget tests check their pixels.

namespace
{
using WidgetTestSupport::writePng;

juce::Image iconSheet()
{
    constexpr int cell = 56;
    constexpr int iconSize = 40;
    constexpr int columns = 8;
    const auto& icons = Icons::allIcons();
    const auto rows = ((int) icons.size() + columns - 1) / columns;
    const auto tints = { Theme::buttonIconIdle(), Theme::buttonIconActive() };

    juce::Image sheet (juce::Image::ARGB, columns * cell, rows * cell * 2 + 8, true);
    juce::Graphics g (sheet);
    g.fillAll (Theme::background());

    auto band = 0;

    for (const auto tint : tints)
    {
        for (size_t i = 0; i < icons.size(); ++i)
        {
            const auto column = (int) i % columns;
            const auto row = (int) i / columns;
            const auto area = juce::Rectangle<float> ((float) (column * cell + (cell - iconSize) / 2),
                                                      (float) (band * (rows * cell + 8) + row * cell + 4),
                                                      (float) iconSize,
                                                      (float) iconSize);
            g.setColour (Theme::hairline().withAlpha (0.15f));
            g.drawRect (area);

            if (const auto drawable = icons[i].make (tint))
                Icons::drawFitted (g, *drawable, area);

            g.setColour (Theme::textMuted());
            g.setFont (juce::FontOptions (8.0f));
            g.drawText (icons[i].name, juce::Rectangle<float> ((float) (column * cell), area.getBottom(), (float) cell, 10.0f), juce::Justification::centred, true);
        }

        ++band;
    }

    return sheet;
}
} // namespace

TEST (WidgetGallery, RendersEveryIconInBothThemes)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);

    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        theme.set (mode);
        const auto sheet = iconSheet();
        ASSERT_TRUE (sheet.isValid());
        writePng (sheet, "gallery-icons-" + WidgetTestSupport::themeName());
    }
}
