/*
 * Tests SnapshotPngExport's file handling without showing a dialog. writePng is checked for exact
 * bytes over a larger old file and for failing on a folder or a missing parent folder. fileToWrite
 * is checked for adding ".png" only to names without an extension. proposedFile is checked for its
 * choice of folder under a HOME that ScopedHome redirects.
 */
#include "SnapshotPngExportTestSupport.h"

#include "editor/SnapshotPngExport.h"

#include <gtest/gtest.h>

// The export's file handling, without the dialog: what it proposes, which file a chosen name
// stands for, and that the written file holds exactly the PNG, whatever was there before.
using namespace SnapshotPngExportTestSupport;

TEST (SnapshotPngExport, ReplacesAnExistingLargerFileWithExactlyThePng)
{
    juce::TemporaryFile temporary (".png");
    const auto file = temporary.getFile();
    // A 1 MiB old file, larger than the PNG, so any leftover tail would break the byte comparison.
    juce::MemoryBlock oldContent (1024 * 1024);
    oldContent.fillWith (0xab);
    ASSERT_TRUE (file.replaceWithData (oldContent.getData(), oldContent.getSize()));

    const auto image = picture();
    ASSERT_TRUE (SnapshotPngExport::writePng (image, file));

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, pngOf (image));
    ASSERT_GE (written.getSize(), 8u);
    // The file starts with the standard eight-byte PNG signature.
    EXPECT_EQ (std::memcmp (written.getData(), "\x89PNG\r\n\x1a\n", 8), 0);

    // The file reads back as the picture, transparency included.
    const auto readBack = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (readBack.isValid());
    EXPECT_EQ (readBack.getBounds(), image.getBounds());
    // (30, 20) lies inside the rectangle from (10, 10) to (60, 40); (100, 70) lies in the
    // transparent margin.
    const auto inside = readBack.getPixelAt (30, 20);
    EXPECT_EQ (inside.getAlpha(), image.getPixelAt (30, 20).getAlpha());
    EXPECT_NEAR (inside.getRed(), image.getPixelAt (30, 20).getRed(), 2); // premultiplied storage rounds
    EXPECT_EQ (readBack.getPixelAt (100, 70).getAlpha(), 0);
}

TEST (SnapshotPngExport, UnwritablePlacesWriteNothing)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());

    // Writing onto a folder fails and leaves the folder as it was.
    EXPECT_FALSE (SnapshotPngExport::writePng (picture(), folder.getFile())) << "a folder";
    EXPECT_TRUE (folder.getFile().isDirectory());

    const auto inMissingFolder = folder.getFile().getChildFile ("missing").getChildFile ("a.png");
    // A missing parent folder is not created, so the write fails and nothing appears.
    EXPECT_FALSE (SnapshotPngExport::writePng (picture(), inMissingFolder));
    EXPECT_FALSE (inMissingFolder.exists());
}

TEST (SnapshotPngExport, ChosenNamesWithoutAnExtensionGetPng)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };

    const juce::File folder ("/tmp/exports");

    // Any existing extension is kept as typed, case included; only a name without one gets ".png".
    for (const auto& c : { Case{ "snap", "snap.png" },
                           Case{ "snap.png", "snap.png" },
                           Case{ "Snap.PNG", "Snap.PNG" },
                           Case{ "snap.jpeg", "snap.jpeg" }, // the user's own choice stands
                           Case{ "Quelvisto Snapshot", "Quelvisto Snapshot.png" } })
        EXPECT_EQ (SnapshotPngExport::fileToWrite (folder.getChildFile (c.chosen)), folder.getChildFile (c.written)) << c.chosen;
}

TEST (SnapshotPngExport, ProposesTheDesktopOrElseTheHomeFolder)
{
    ScopedHome scopedHome;
    const auto home = scopedHome.home();
    ASSERT_TRUE (home.createDirectory());

    // With no Desktop folder under HOME, the file is proposed in HOME itself.
    EXPECT_EQ (SnapshotPngExport::proposedFile(), home.getChildFile ("Quelvisto Snapshot.png")) << "no desktop folder";

    ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
    EXPECT_EQ (SnapshotPngExport::proposedFile(), home.getChildFile ("Desktop/Quelvisto Snapshot.png"));

    // A desktop named in the user's folder settings wins, when it exists.
    ASSERT_TRUE (home.getChildFile ("Schreibtisch").createDirectory());
    // A desktop folder named in .config/user-dirs.dirs through XDG_DESKTOP_DIR takes precedence
    // over Desktop when that folder exists.
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").create());
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"));
    EXPECT_EQ (SnapshotPngExport::proposedFile(), home.getChildFile ("Schreibtisch/Quelvisto Snapshot.png"));
}
