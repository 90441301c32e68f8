/*
 * Shows a hosted plug-in's editor on the desktop, pumps the message loop until the plug-in's own X
 * window is mapped inside JUCE's embedding window, and takes it down again. isOpen and
 * embeddedWindows walk the window tree under the editor's peer through ScreenGrab, and screenshot
 * reads back the editor's screen bounds. setSize and screenshot dereference the editor unchecked,
 * so they need a created editor.
 */
#include "HostedEditor.h"

#include "ScreenImage.h"
#include "support/MessageLoop.h"

HostedEditor::HostedEditor (juce::AudioPluginInstance& instance, juce::Point<int> screenPosition)
    : editor (instance.createEditorIfNeeded())
{
    // With no editor, isOpen stays false and the destructor does nothing.
    if (editor == nullptr)
        return;

    editor->setTopLeftPosition (screenPosition);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    // The plug-in maps its own window once it has been attached and has painted.
    MessageLoop::runUntil ([this] { return isOpen(); });
    MessageLoop::runFor (200);
}

HostedEditor::~HostedEditor()
{
    if (editor == nullptr)
        return;

    editor->removeFromDesktop();
    editor.reset(); // the hosting layer detaches the view (IPlugView::removed) here
    MessageLoop::runFor (20);
}

bool HostedEditor::isOpen() const
{
    if (editor == nullptr || ! editor->isShowing() || editor->getPeer() == nullptr)
        return false;

    // JUCE's embedding window and, inside it, at least one mapped window of the plug-in's.
    const auto windows = embeddedWindows();
    // The list includes JUCE's embedding window, so one entry alone means the plug-in's window is
    // not mapped yet.
    return windows.size() >= 2;
}

void HostedEditor::setSize (int width, int height)
{
    editor->setSize (width, height);
    MessageLoop::runFor (100);
}

juce::Image HostedEditor::screenshot() const
{
    return screenImage (getScreenBounds());
}

std::vector<ScreenGrab::WindowInfo> HostedEditor::embeddedWindows() const
{
    std::vector<ScreenGrab::WindowInfo> mapped;

    if (editor == nullptr || editor->getPeer() == nullptr)
        return mapped;

    // The peer's native handle is the X window id, cast to the unsigned long that ScreenGrab
    // takes.
    for (const auto& window : ScreenGrab::descendantsOf ((unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle()))
        if (window.mapped)
            mapped.push_back (window);

    return mapped;
}

bool HostedEditor::writeScreenshot (const juce::File& file) const
{
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to an existing file, so the old file goes first and the PNG
    // replaces it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (screenshot(), stream);
}
