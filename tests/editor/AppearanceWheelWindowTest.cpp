#include "window/TestWindow.h"

#include "editor/EditorTestRig.h"
#include "host/ScreenImage.h"
#include "support/Pictures.h"
#include "support/ThemedPictures.h"

#include <gtest/gtest.h>

// The Appearance wheel at the foot of the right strip, pinned open by a click of the real pointer
// and read back from the X server: everything it shows, its label included, lies in the window.
namespace
{
// What the server shows of the component's window area.
juce::Image screenshotOf (juce::Component& component)
{
    return screenImage (component.getScreenBounds());
}

int pixelsThatDiffer (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    return count;
}

class AppearanceWheelWindow : public ThemedPictureTest
{
};
} // namespace

TEST_P (AppearanceWheelWindow, ItsLabelStandsLeftOfTheHubInsideTheWindow)
{
    EditorRig rig;
    auto& e = *rig.editor;
    TestWindow window (e);
    TestWindow::waitFor ([&] { return ! e.isResizePauseRunning(); });
    TestWindow::settle (200);

    auto& button = *e.getToolbars().getButton ("Appearance");
    auto& wheel = e.getToolbars().getThemeSelect().getSelect().getWheel();
    const auto closed = screenshotOf (e);

    // A plain click pins the wheel open and chooses nothing.
    window.click (e.getLocalArea (&button, button.getLocalBounds()).toFloat().getCentre());
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.isOpen() && wheel.getOpacity() >= 1.0f; }));
    TestWindow::settle (200);
    const auto open = screenshotOf (e);
    Pictures::writePng (open, "editor", "appearance-wheel-open-" + themeName());
    EXPECT_EQ (Theme::getThemeMode(), mode());

    // The cog overhangs the window's edge a little, as every right-strip wheel's does; the label,
    // the rest of the wheel, lies inside it.
    const auto wheelBounds = e.getLocalArea (&wheel, wheel.getLocalBounds());
    const auto hub = e.getLocalPoint (&wheel, wheel.getHubCentre()).roundToInt();
    const auto cogRadius = Theme::cogWheelSize() / 2;
    const auto labelLeft = wheelBounds.getX() < hub.x - cogRadius;
    const auto label = labelLeft ? wheelBounds.withRight (hub.x - cogRadius) : wheelBounds.withLeft (hub.x + cogRadius);
    EXPECT_TRUE (e.getLocalBounds().contains (label)) << label.toString();

    // The label's row, from the cog's edge leftwards: the text appeared there when the wheel opened.
    const auto labelRow = juce::Rectangle<int> (hub.x - cogRadius - 70, hub.y - 7, 70 - 2, 14);
    EXPECT_GT (pixelsThatDiffer (closed, open, labelRow), 40) << "no label left of the hub in " << labelRow.toString();
}

QUELVISTO_IN_BOTH_THEMES (AppearanceWheelWindow);
