#pragma once

#include "display/SpectrumComponent.h"
#include "document/AnnotationSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Exports one stored snapshot as a PNG file that the user picks in a save dialog. The picture is
// rendered when the export is asked for, at the plot's size then, so later edits or resizes do not
// change it. The dialog runs asynchronously; its completion needs only the picture, so it still
// writes the file after the editor has closed. The dialogs belong to a list that the plug-in
// instance owns (QuelvistoProcessor::openExportDialogs): when the instance goes first, destroying
// them closes each dialog unanswered and nothing is written.
//
// Threads: message thread only.
class SnapshotPngExport
{
public:
    using OpenDialogs = std::vector<std::unique_ptr<juce::FileChooser>>;

    static constexpr const char* dialogTitle = "Export Snapshot as PNG";
    static constexpr const char* proposedFileName = "Quelvisto Snapshot.png";
    static constexpr const char* filePattern = "*.png";
    static constexpr int writeBufferBytes = 32768;

    // Renders the snapshot at plotSize (at least 1 x 1 px) and opens the save dialog; returns at once.
    static void exportSnapshot (const SpectrumComponent& spectrum, const AnnotationSnapshot& snapshot, juce::Rectangle<int> plotSize, OpenDialogs& dialogs);

    // Opens the save dialog for an already rendered picture and adds it to the list, which must
    // outlive it; returns at once. The dialog leaves the list once answered. It has no parent
    // component and asks no overwrite question: a chosen existing file is replaced.
    static void launchSaveDialog (const juce::Image& picture, OpenDialogs& dialogs);

    // The desktop folder's "Quelvisto Snapshot.png", or the home folder's when there is no desktop.
    static juce::File proposedFile();

    // The file that a chosen result names: ".png" added to a name without an extension.
    static juce::File fileToWrite (const juce::File& chosen);

    // Replaces the file's content with exactly the PNG of the picture. False when the file could
    // not be opened or the picture not written; nothing is reported to the user.
    static bool writePng (const juce::Image& picture, const juce::File& file);
};
