#pragma once

#include "document/AnnotationModel.h"
#include "editor/SidePanelRows.h"
#include "widgets/ChromePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The frame both side panels share: a 44 px header with the panel's title and an eye that shows
// or hides all that the panel lists, over a viewport that scrolls the list. The subclass owns the
// list (a SidePanel::List), says which model flag the eye stands for and may add header buttons
// of its own left of the eye. The panel and its list follow every model notification, resize and
// theme change.
//
// Message thread only.
class SidePanel : public ChromePanel,
                  public AnnotationModel::Listener
{
public:
    //==============================================================================
    // The list inside the viewport: the row and button under the mouse, the themed row drawables
    // and the rebuild that lays the rows out in the width the viewport leaves. It takes the clicks
    // itself; the subclass builds, hits and paints the rows.
    class List : public juce::Component
    {
    public:
        // The buttons of a row, numbered as SidePanelRow::hoverZone counts them.
        enum Zone
        {
            noZone = 0,
            exportZone = 1,
            eyeZone = 2,
            deleteZone = 3
        };

        // Lays the rows out again at the viewport's width (less the scroll bar where the rows need
        // it), sizes the list to them and finds the row under the mouse again.
        void rebuildRows();
        // The row at a height in the list, or -1.
        virtual int rowAt (float y) const = 0;

        int getHoverRow() const noexcept { return hoverRow; }
        int getHoverZone() const noexcept { return hoverZone; }

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void resized() override;

    protected:
        // withExport: the rows have an export button, so an export drawable is kept too.
        List (const juce::Viewport& viewport, bool withExport);

        // Builds the rows for a list width wide and answers their height.
        virtual int layOutRows (int width) = 0;
        // The button under x in row index (-1: no row, hence noZone).
        virtual Zone zoneInRow (int index, float x) const = 0;
        // The first press of a click on row index, with the button under it and its x.
        virtual void clickRow (int index, Zone zone, float x) = 0;
        // A double click on row index away from its buttons, at x.
        virtual void doubleClickRow (int index, float x) = 0;

        // Stores the row and button under the mouse (-1 and noZone for none), with the pointing
        // hand over a button, and repaints when either changed.
        void setHover (int row, int zone);
        // Rebuilds the themed drawables when Theme::textBody has changed since they were built.
        void refreshDrawables();
        // The record of row index's item painting, with its y, height and lines, the list's width
        // and the hovered button when the row is the one under the mouse.
        SidePanelRows::SidePanelRow rowRecord (int index, int y, int height, const juce::StringArray& lines) const;
        juce::Drawable* eyeImage (bool shown) const;
        // The red drawable while the mouse is on the delete button, else the themed one.
        juce::Drawable* deleteImage (int zoneUnderMouse) const;

        int hoverRow = -1;
        int hoverZone = noZone;
        std::unique_ptr<juce::Drawable> eyeDrawable;
        std::unique_ptr<juce::Drawable> eyeSlashDrawable;
        std::unique_ptr<juce::Drawable> exportDrawable; // only where the rows have an export button
        std::unique_ptr<juce::Drawable> deleteDrawable;
        std::unique_ptr<juce::Drawable> deleteHoverDrawable; // fixed red, built once
        juce::Colour iconColour;

    private:
        const juce::Viewport& viewport;
        bool withExport;
        bool rebuilding = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
    };

    ~SidePanel() override;

    juce::Viewport& getViewport() noexcept { return viewport; }

    // The header eye in the panel's coordinates (the mouse position truncated to integers).
    bool isOverHeaderEye (juce::Point<int> position) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paintHeader (juce::Graphics& g) override;
    void themeChanged() override;
    // Rebuilds the rows, unless the owner has hidden the panel: then it does when shown again, as
    // a drag's every step would otherwise lay out a row for every item of a large document.
    void annotationsChanged() override;
    void visibilityChanged() override;

protected:
    SidePanel (AnnotationModel& model, const juce::String& title);

    // Shows the list, a member of the subclass and so built after this base, in the viewport.
    void showList (List& list);

    // Whether the eye stands open: the model's flag for all that the panel lists.
    virtual bool isEyeOpen() const = 0;
    // A click on the header eye: asks for the opposite of isEyeOpen().
    virtual void eyeClicked() = 0;
    // Rebuilds the subclass's own header drawables in iconColour, which has just changed.
    virtual void rebuildOwnDrawables() {}

    // A header button of 12 px at y 16 with its left edge at left, in integer positions.
    static bool isOverHeaderButton (juce::Point<int> position, int left);
    // A header button's drawable: full opacity under the mouse, else 0.8.
    static void paintHeaderButton (juce::Graphics& g, const juce::Drawable& drawable, int left, bool hovered);

    AnnotationModel& model;
    juce::Viewport viewport;
    std::unique_ptr<juce::Drawable> eyeDrawable;
    std::unique_ptr<juce::Drawable> eyeSlashDrawable;
    bool hoverEye = false;
    juce::Colour iconColour; // the colour the header drawables were built in

private:
    void refreshDrawables();

    juce::String title;
    List* list = nullptr;
    bool rowsBehind = false; // the document changed while the owner kept the panel hidden

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidePanel)
};
