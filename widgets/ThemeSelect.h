#pragma once

#include "theme/Theme.h"
#include "widgets/CogSelect.h"

#include <functional>

// The theme chooser: a CogSelect of "Light", "Dark" and "System" that applies the chosen mode
// and follows changes made elsewhere (another instance, or the operating system in system mode)
// by turning its wheel only.
//
// Message thread only.
class ThemeSelect : public Theme::Listener
{
public:
    explicit ThemeSelect (LedToolButton& button);
    ~ThemeSelect() override;

    // Told the mode after it was applied; the editor saves it.
    std::function<void (Theme::ThemeMode)> onThemeModeChosen;
    std::function<void()> onBeginChange;

    void attachTo (juce::Component& host, int layer);
    void reposition();
    void setIcon (Icons::IconFunction iconFunction);
    void setLabelSide (int side);
    void close();

    CogSelect& getSelect() noexcept { return select; }

    void themeChanged() override;

private:
    void modeChosen (int id);

    CogSelect select;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeSelect)
};
