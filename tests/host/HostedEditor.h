#pragma once

#include "ScreenGrab.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A hosted plug-in's editor shown the way a host shows it: JUCE's VST3 hosting asks the plug-in
// for its IPlugView and attaches it to an X window inside a top-level window of the host. A
// resize of that window reaches the view through IPlugView::checkSizeConstraint and onSize, and
// what the screen shows can be read back from the X server.
//
// Threads: message thread only; the instance must outlive the editor.
class HostedEditor
{
public:
    // Opens the editor at a screen position and waits until the plug-in's window is shown inside
    // the host's; isOpen() says whether it was.
    explicit HostedEditor (juce::AudioPluginInstance& instance, juce::Point<int> screenPosition = { 40, 40 });
    ~HostedEditor();

    bool isOpen() const;
    juce::AudioProcessorEditor& getEditor() const { return *editor; }
    juce::Rectangle<int> getScreenBounds() const { return editor->getScreenBounds(); }

    // The host's window resized, as a user dragging its frame would; the view may constrain it.
    void setSize (int width, int height);

    // What the X server shows where the editor is (clipped to the screen).
    juce::Image screenshot() const;

    // The mapped windows inside the host's editor window: the plug-in's own and JUCE's
    // embedding window around it.
    std::vector<ScreenGrab::WindowInfo> embeddedWindows() const;

    // Writes a screenshot as PNG; false when the file cannot be written.
    bool writeScreenshot (const juce::File& file) const;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (HostedEditor)
};
