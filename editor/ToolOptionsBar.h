#pragma once

#include "display/ToolMode.h"
#include "theme/Theme.h"
#include "widgets/CogSelect.h"
#include "widgets/LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small pill that floats at the plot's right edge with "Undo" and "Redo" and, while the pencil
// is the active tool, the "Default drawing mode" button whose wheel sets the mode of new strokes.
// The editor tells it the active tool, the default mode and whether undo and redo are possible,
// lays it out at its preferred size and hosts the mode wheel (setWheelHost), so the wheel can
// reach past the bar's own bounds.
//
// Message thread only, like every component.
class ToolOptionsBar : public juce::Component,
                       public Theme::Listener
{
public:
    ToolOptionsBar();
    ~ToolOptionsBar() override;

    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void (int mode)> onDefaultModeChosen; // 0..4, from the mode wheel

    // The mode wheel becomes a child of the host, in front of its other children, centred on the
    // mode button. Call repositionWheel() whenever the bar moves within the host.
    void setWheelHost (juce::Component& host);
    void repositionWheel();
    void closeWheel();

    // Shows the mode button exactly for the pencil and closes the wheel for any other tool. The
    // bar does not resize itself: lay it out again at getPreferredWidth().
    void setActiveTool (ToolMode tool);
    ToolMode getActiveTool() const noexcept { return activeTool; }

    void setUndoRedoEnabled (bool canUndo, bool canRedo);

    // Clamped to 0..4; selects that option on the wheel, which reports it when the selection moved.
    void setDefaultDrawingMode (int mode);
    int getDefaultDrawingMode() const noexcept { return defaultDrawingMode; }

    // 97 px with the pencil, 64 px otherwise; 36 px high.
    int getPreferredWidth() const;
    int getPreferredHeight() const;

    int getSeparatorX() const noexcept { return separatorX; }

    LedToolButton& getUndoButton() noexcept { return undoButton; }
    LedToolButton& getRedoButton() noexcept { return redoButton; }
    LedToolButton& getModeButton() noexcept { return modeButton; }
    CogSelect& getModeWheel() noexcept { return modeWheel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    void updateModeButton (int mode);

    LedToolButton undoButton{ "Undo", std::nullopt };
    LedToolButton redoButton{ "Redo", std::nullopt };
    LedToolButton modeButton{ "Default drawing mode", std::nullopt };
    CogSelect modeWheel{ modeButton, 5 }; // declared after the buttons: it goes first
    ToolMode activeTool = ToolMode::select;
    int defaultDrawingMode = 0;
    int separatorX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolOptionsBar)
};
