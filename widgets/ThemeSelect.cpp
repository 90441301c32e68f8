/*
 * Binds a three-option CogSelect on the given button to the global theme mode. A user's choice
 * sets the mode and reports it, while a theme change from any source only turns the wheel to
 * match.
 */
#include "widgets/ThemeSelect.h"

namespace
{
// Option ids equal ThemeMode values; any mode outside 0 to 2 shows as option 0.
int optionIdOf (Theme::ThemeMode mode)
{
    const auto id = static_cast<int> (mode);
    return juce::isPositiveAndNotGreaterThan (id, 2) ? id : 0;
}
} // namespace

ThemeSelect::ThemeSelect (LedToolButton& button)
    : select (button, 3)
{
    select.setMirrored (false);
    select.setOptions (CogSelect::optionsFromLabels ({ "Light", "Dark", "System" })); // ids are the ThemeMode values
    select.onChange = [this] (int id) { modeChosen (id); };
    select.onBeginChange = [this] {
        if (onBeginChange != nullptr)
            onBeginChange();
    };
    // Shows the current mode before listening, so the wheel starts in step.
    select.selectId (optionIdOf (Theme::getThemeMode()));
    Theme::addListener (this);
}

ThemeSelect::~ThemeSelect()
{
    Theme::removeListener (this);
}

void ThemeSelect::attachTo (juce::Component& host, int layer) { select.attachTo (host, layer); }
void ThemeSelect::reposition() { select.reposition(); }
void ThemeSelect::setIcon (Icons::IconFunction iconFunction) { select.setIcon (std::move (iconFunction)); }
void ThemeSelect::setLabelSide (int side) { select.setLabelSide (side); }
void ThemeSelect::close() { select.close(); }

void ThemeSelect::modeChosen (int id)
{
    const auto mode = static_cast<Theme::ThemeMode> (juce::jlimit (0, 2, id));

    // Skips a choice equal to the current mode, so the reselection in themeChanged neither sets
    // the mode again nor calls onThemeModeChosen.
    if (mode == Theme::getThemeMode())
        return;

    Theme::setThemeMode (mode);

    if (onThemeModeChosen != nullptr)
        onThemeModeChosen (mode);
}

void ThemeSelect::themeChanged()
{
    // Reaches modeChosen, which does nothing: the mode is already the current one.
    select.selectId (optionIdOf (Theme::getThemeMode()));
}
