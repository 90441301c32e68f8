#include "editor/SnapshotPngExport.h"

#include <algorithm>
#include <memory>

void SnapshotPngExport::exportSnapshot (const SpectrumComponent& spectrum, const AnnotationSnapshot& snapshot, juce::Rectangle<int> plotSize, OpenDialogs& dialogs)
{
    launchSaveDialog (spectrum.renderSnapshotImage (snapshot, std::max (1, plotSize.getWidth()), std::max (1, plotSize.getHeight())), dialogs);
}

void SnapshotPngExport::launchSaveDialog (const juce::Image& picture, OpenDialogs& dialogs)
{
    auto& chooser = *dialogs.emplace_back (std::make_unique<juce::FileChooser> (dialogTitle, proposedFile(), filePattern, true, false, nullptr));
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    // Destroying the chooser drops this completion unrun, so the list it names is still there
    // whenever it runs. The chooser is dropped last: JUCE touches it no more once it has called
    // its completion.
    chooser.launchAsync (flags,
                         [&dialogs, picture] (const juce::FileChooser& answered) {
                             const auto chosen = answered.getResult();

                             if (chosen != juce::File())
                                 writePng (picture, fileToWrite (chosen));

                             const auto isAnswered = [&answered] (const auto& open) { return open.get() == &answered; };
                             dialogs.erase (std::remove_if (dialogs.begin(), dialogs.end(), isAnswered), dialogs.end());
                         });
}

juce::File SnapshotPngExport::proposedFile()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto folder = desktop.isDirectory() ? desktop : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return folder.getChildFile (proposedFileName);
}

juce::File SnapshotPngExport::fileToWrite (const juce::File& chosen)
{
    return chosen.getFileExtension().isEmpty() ? chosen.withFileExtension (".png") : chosen;
}

bool SnapshotPngExport::writePng (const juce::Image& picture, const juce::File& file)
{
    juce::FileOutputStream stream (file, writeBufferBytes);

    if (! stream.openedOk())
        return false;

    // The stream opens an existing file at its end: start over and drop the old content.
    if (! stream.setPosition (0) || stream.truncate().failed())
        return false;

    const auto written = juce::PNGImageFormat().writeImageToStream (picture, stream);
    stream.flush();
    return written && stream.getStatus().wasOk();
}
