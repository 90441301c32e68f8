#include "SnapshotPngExportTestSupport.h"

#include "display/SpectrumComponentTestRig.h"
#include "editor/QuelvistoEditor.h"
#include "editor/SnapshotPngExport.h"
#include "engine/QuelvistoProcessor.h"
#include "window/TestWindow.h"

#include <gtest/gtest.h>

// The export's save dialog in a real window. Where the system offers no dialog of its own, JUCE
// shows its own modal one; the tests find it and press its buttons with the real pointer, as a
// user would. HOME points at a fresh folder, so that the dialog opens on a desktop folder of the
// test's own.
using namespace SnapshotPngExportTestSupport;

namespace
{
class ScopedDesktop
{
public:
    ScopedDesktop() { desktop().createDirectory(); }

    ~ScopedDesktop()
    {
        // A dialog left open by a failed test must not outlive it.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);

        TestWindow::settle (50);
    }

    juce::File desktop() const { return home.home().getChildFile ("Desktop"); }

private:
    ScopedHome home;
};

juce::FileChooserDialogBox* waitForDialog()
{
    juce::FileChooserDialogBox* dialog = nullptr;
    TestWindow::waitFor ([&] {
        dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr && dialog->isShowing();
    });
    TestWindow::settle (200); // mapped and laid out on the server too
    return dialog;
}

template <typename ComponentType>
ComponentType* findDescendant (juce::Component& parent, const std::function<bool (ComponentType&)>& matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (matches == nullptr || matches (*typed)))
            return typed;

        if (auto* found = findDescendant<ComponentType> (*child, matches))
            return found;
    }

    return nullptr;
}

// The export's dialog window among the desktop's, shown or not; null when there is none.
juce::FileChooserDialogBox* findDialogWindow()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
            return dialog;

    return nullptr;
}

juce::Button* buttonLabelled (juce::Component& dialog, const juce::String& text)
{
    return findDescendant<juce::Button> (dialog, [&] (juce::Button& b) { return b.getButtonText() == text; });
}

// A press and release of the real pointer at the centre of a button on screen, each step waited
// for until JUCE reports it: a click sent before JUCE saw the pointer over a freshly shown dialog's
// button has been seen to do nothing.
void clickOnScreen (juce::Button& target)
{
    for (int attempt = 0; attempt < 5 && ! target.isOver(); ++attempt)
    {
        // From outside first, so the server reports the pointer entering the target.
        const auto centre = target.getScreenBounds().getCentre();
        XServer::movePointer (centre.x - 40, centre.y - 40);
        TestWindow::settle (30);
        XServer::movePointer (centre.x, centre.y);
        // The last try waits as long as only a hang would take.
        TestWindow::waitFor ([&] { return target.isOver(); }, attempt < 4 ? 1000 : Waiting::hangMs);
    }

    ASSERT_TRUE (target.isOver()) << "the pointer never reached " << target.getButtonText();
    XServer::pressButton (1);
    EXPECT_TRUE (TestWindow::waitFor ([&] { return target.isDown(); }));
    XServer::releaseButton (1);
    TestWindow::settle (30);
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Compares sizes first: the sanitizers make reading a large file on every pass of a wait slow.
bool holds (const juce::File& file, const juce::MemoryBlock& expected)
{
    return file.getSize() == (juce::int64) expected.getSize() && contentOf (file) == expected;
}

// Waits for the export's dialog and presses its button of that label with the real pointer.
void pressDialogButton (const juce::String& label)
{
    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    auto* button = buttonLabelled (*dialog, label);
    ASSERT_NE (button, nullptr);
    clickOnScreen (*button);
}

// Waits until the proposed file on the desktop holds the expected bytes, and answers the picture
// it reads back as: the plot's 800 x 534.
juce::Image waitForPlotPicture (const juce::File& desktop, const juce::MemoryBlock& expected)
{
    const auto written = desktop.getChildFile ("Quelvisto Snapshot.png");
    EXPECT_TRUE (TestWindow::waitFor ([&] { return holds (written, expected); }));
    const auto image = juce::ImageFileFormat::loadFrom (written);
    EXPECT_EQ (image.getWidth(), 800);
    EXPECT_EQ (image.getHeight(), 534);
    return image;
}

bool ownDialogInUse()
{
    return ! juce::FileChooser::isPlatformDialogAvailable();
}
} // namespace

TEST (SnapshotPngExportWindow, SavesUnderTheTypedNameWithPngAdded)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    SnapshotPngExport::OpenDialogs dialogs;
    const auto image = picture();
    SnapshotPngExport::launchSaveDialog (image, dialogs);

    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Export Snapshot as PNG");
    auto* browser = findDescendant<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), scoped.desktop());
    EXPECT_EQ (browser->getSelectedFile (0), scoped.desktop().getChildFile ("Quelvisto Snapshot.png"));

    browser->setFileName ("my spectrum");
    auto* save = buttonLabelled (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    ASSERT_NO_FATAL_FAILURE (clickOnScreen (*save));

    const auto written = scoped.desktop().getChildFile ("my spectrum.png");
    const auto expected = pngOf (image);
    EXPECT_TRUE (TestWindow::waitFor ([&] { return holds (written, expected); }));
    EXPECT_FALSE (scoped.desktop().getChildFile ("my spectrum").exists());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (SnapshotPngExportWindow, ReplacesAnExistingFileWithoutAQuestion)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    const auto existing = scoped.desktop().getChildFile ("Quelvisto Snapshot.png");
    juce::MemoryBlock oldContent (1024 * 1024);
    oldContent.fillWith (0x5a);
    ASSERT_TRUE (existing.replaceWithData (oldContent.getData(), oldContent.getSize()));

    SnapshotPngExport::OpenDialogs dialogs;
    const auto image = picture();
    SnapshotPngExport::launchSaveDialog (image, dialogs);
    ASSERT_NO_FATAL_FAILURE (pressDialogButton ("Save"));

    // No overwrite question comes up: the file is replaced at once and nothing stays modal.
    const auto expected = pngOf (image);
    EXPECT_TRUE (TestWindow::waitFor ([&] { return holds (existing, expected); }));
    EXPECT_EQ (existing.getSize(), (juce::int64) expected.getSize());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (SnapshotPngExportWindow, CancelWritesNothing)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    SnapshotPngExport::OpenDialogs dialogs;
    SnapshotPngExport::launchSaveDialog (picture(), dialogs);
    ASSERT_EQ (dialogs.size(), 1u);
    ASSERT_NO_FATAL_FAILURE (pressDialogButton ("Cancel"));

    EXPECT_TRUE (TestWindow::waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_TRUE (dialogs.empty()) << "an answered dialog leaves the list";
    TestWindow::settle (100);
    EXPECT_EQ (scoped.desktop().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// The picture is rendered at the request: the view, its models and the snapshot may all be gone
// when the user confirms (the editor closed meanwhile), and the file still holds the picture of
// the plot as it was.
TEST (SnapshotPngExportWindow, ConfirmingAfterTheViewIsGoneStillWritesThePicture)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    SnapshotPngExport::OpenDialogs dialogs;
    juce::MemoryBlock expected;

    {
        auto rig = std::make_unique<SpectrumComponentTestRig>();
        SnapshotCapture capture;
        capture.fftMagnitudes.assign (16385, -30.0f);
        capture.sampleRate = 48000.0;
        capture.fftSize = 32768;
        auto* snapshot = rig->annotationModel.addSnapshot (std::move (capture));
        expected = pngOf (rig->view->renderSnapshotImage (*snapshot, 800, 534));
        SnapshotPngExport::exportSnapshot (*rig->view, *snapshot, { 64, 0, 800, 534 }, dialogs);
    }

    ASSERT_NO_FATAL_FAILURE (pressDialogButton ("Save"));
    waitForPlotPicture (scoped.desktop(), expected);
    EXPECT_TRUE (TestWindow::waitFor ([&] { return dialogs.empty(); }));
}

namespace
{
// A processor holding one snapshot, whose export the editor was asked for; the editor is closed
// again, the dialog stays open. Answers the PNG the dialog's picture makes.
juce::MemoryBlock exportThroughAClosedEditor (QuelvistoProcessor& processor)
{
    SnapshotCapture capture;
    capture.fftMagnitudes.assign (16385, -40.0f);
    capture.sampleRate = 48000.0;
    capture.fftSize = 32768;
    capture.bandCount = 31;
    capture.bandMagnitudes.assign (31, -30.0f);
    capture.bandDrMin.assign (31, -50.0f);
    auto* snapshot = processor.annotationModel.addSnapshot (std::move (capture));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* quelvistoEditor = dynamic_cast<QuelvistoEditor*> (editor.get());
    EXPECT_NE (quelvistoEditor, nullptr);

    if (quelvistoEditor == nullptr)
        return {};

    EXPECT_EQ (quelvistoEditor->getPlotBounds().getWidth(), 800);
    auto expected = pngOf (quelvistoEditor->getSpectrum().renderSnapshotImage (*snapshot, 800, 534));
    quelvistoEditor->exportSnapshotAsPng (snapshot->id);
    quelvistoEditor->exportSnapshotAsPng (juce::Uuid()); // names no snapshot: nothing opens
    return expected;
}
} // namespace

// The same through the editor: the user asks for the export in the Snapshots panel, the host
// closes the editor while the dialog is open, then the user confirms.
TEST (SnapshotPngExportWindow, ConfirmingAfterTheEditorIsGoneStillWritesThePicture)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    auto processor = std::make_unique<QuelvistoProcessor>();
    const auto expected = exportThroughAClosedEditor (*processor);
    ASSERT_EQ (processor->openExportDialogs.size(), 1u) << "one dialog only";

    ASSERT_NO_FATAL_FAILURE (pressDialogButton ("Save"));
    const auto image = waitForPlotPicture (scoped.desktop(), expected);
    EXPECT_EQ (image.getPixelAt (400, 10).getAlpha(), 0) << "a transparent background";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (processor->openExportDialogs.empty());
}

// The plug-in instance goes while its dialog is open (the project closed, the plug-in removed):
// the dialog goes with it, unanswered, and nothing is written.
TEST (SnapshotPngExportWindow, TheInstanceGoingClosesItsDialogAndWritesNothing)
{
    if (! ownDialogInUse())
        GTEST_SKIP() << "a platform file dialog is installed; JUCE's own is not used";

    ScopedDesktop scoped;
    auto processor = std::make_unique<QuelvistoProcessor>();
    exportThroughAClosedEditor (*processor);
    ASSERT_NE (waitForDialog(), nullptr);

    processor.reset();
    TestWindow::settle (200);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (findDialogWindow(), nullptr) << "no dialog window left on the desktop";
    EXPECT_EQ (scoped.desktop().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
