#include "editor/SnapshotPngExport.h"

#include <memory>

void SnapshotPngExport::exportSnapshot (const SpectrumComponent& spectrum, const AnnotationSnapshot& snapshot, juce::Rectangle<int> plotSize)
{
    launchSaveDialog (spectrum.renderSnapshotImage (snapshot, std::max (1, plotSize.getWidth()), std::max (1, plotSize.getHeight())));
}

void SnapshotPngExport::launchSaveDialog (const juce::Image& picture)
{
    auto chooser = std::make_shared<juce::FileChooser> (dialogTitle, proposedFile(), filePattern, true, false, nullptr);
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    // The completion keeps the chooser alive until it has run; the chooser drops the completion
    // (and so itself) once it has called it.
    chooser->launchAsync (flags,
                          [chooser, picture] (const juce::FileChooser&) {
                              const auto chosen = chooser->getResult();

                              if (chosen != juce::File())
                                  writePng (picture, fileToWrite (chosen));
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
