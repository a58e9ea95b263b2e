// The main window: menus, the 3D view, the zoom and rotation sliders and the
// two colour controls, and the commands behind them.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "geometry/ModelLoad.h"
#include "geometry/Reader.h"
#include "platform/app/Window.h"
#include "platform/kernel/OS.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Rect.h"
#include "platform/storage/Entry.h"
#include "platform/support/SupportDefs.h"

class BBox;
class BColorControl;
class BEntry;
class BFilePanel;
class BMenuBar;
class BMenuItem;
class BMessage;
class BPath;
class BView;
class DSlider;
class DView;

// Message codes are four characters packed big-endian ('MNLO' is 0x4D4E4C4F).
constexpr uint32 FourCharCode(const char (&code)[5]) {
    return static_cast<uint32>(static_cast<uint8>(code[0])) << 24 |
           static_cast<uint32>(static_cast<uint8>(code[1])) << 16 |
           static_cast<uint32>(static_cast<uint8>(code[2])) << 8 |
           static_cast<uint32>(static_cast<uint8>(code[3]));
}

constexpr uint32 MENU_LOAD = FourCharCode("MNLO");
constexpr uint32 MENU_SAVE = FourCharCode("MNSA");
constexpr uint32 MENU_QUIT = FourCharCode("MNQU");
constexpr uint32 MENU_MOVE = FourCharCode("MNMO");
constexpr uint32 MENU_RESET = FourCharCode("MNRE");
constexpr uint32 MENU_FADE = FourCharCode("MNCO");
constexpr uint32 MENU_WIREFRAME = FourCharCode("MNWI");
constexpr uint32 MENU_ALL_OBJECTS = FourCharCode("MNAL");
constexpr uint32 MENU_CENTER = FourCharCode("MNCE");
constexpr uint32 MENU_FIT = FourCharCode("MNFT");
constexpr uint32 MENU_ABOUT = FourCharCode("MNAB");
constexpr uint32 ZOOM_CHANGED = FourCharCode("ZOOM");
constexpr uint32 FILE_OPEN = FourCharCode("FILO");
constexpr uint32 FILE_SAVE = FourCharCode("FISA");
// A read in the background has ended (ModelReading).
constexpr uint32 MODEL_READ = FourCharCode("MDRD");

// The frame main passes: the smallest size the window allows.
constexpr BRect kAppwindowFrame(100.0f, 100.0f, 810.0f, 430.0f);

class Appwindow : public BWindow {
public:
    // Builds the whole window and shows it.
    explicit Appwindow(BRect frame);
    ~Appwindow() override;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    void FrameResized(float newWidth, float newHeight) override;
    // Nobody sees the model turn: no thread wakes for it until the window is seen again,
    // and it goes on from where it stopped.
    void OnScreenChanged(bool onScreen) override;

    // Reads a 3D Studio ASCII file into the model tables and hands it to the view.
    status_t LoadFile(entry_ref* ref);
    // Whether a file is being read in the background (a mesh of another program, or a
    // model to fit); its model arrives with MODEL_READ.
    bool IsReading() const { return reading != nullptr; }
    // Writes the point list for a save panel's reply ("directory", "name").
    status_t SaveFile(BMessage* message);

    BFilePanel* panel;
    float maxCoord;
    int32 vertexCount;
    int32 pos;
    int32 endPos;
    off_t fileSize;
    BPath* dirPath;
    BEntry* entry;
    BColorControl* colorControl2;
    BColorControl* colorControl1;
    BBox* colorBox;
    DView* view;
    BMenuBar* menuBar;
    BMenuItem* moveItem;
    BMenuItem* saveItem;
    BMenuItem* fadeItem;
    BMenuItem* wireframeItem;
    BMenuItem* allObjectsItem;
    BMenuItem* centerItem;
    BMenuItem* fitItem;
    DSlider* zoomSlider;
    DSlider* xSlider;
    DSlider* ySlider;
    DSlider* zSlider;

private:
    void OpenPanel(bool load);
    // Makes both colour controls with these colours (upper: ColorControl1, the
    // end of a fade; lower: ColorControl2, its start), hands them to the view
    // and puts them in the Color box, the lower one first.
    void AddColorControls(rgb_color upper, rgb_color lower);
    // A file chosen in the open panel, given on the command line or dropped on
    // the window: the first entry_ref "refs" of the message.
    void OpenChosenFile(BMessage* message);
    void ShowLoadAlert(status_t status, const char* name);
    // Whether a save panel's reply names the file of the model on screen.
    bool SavesOverTheModel(BMessage* message) const;
    // Reads ref into the model with the animation stopped, turns what it gave, and
    // shows the status's alert.
    void OpenModel(const entry_ref& ref);
    // The reading switches follow the marks of their items; the model on screen is read
    // again with them.
    void ReaderOptionChosen(BMenuItem* item);
    // Reads ref on a thread of its own, through the importer for another program's mesh,
    // while the window goes on answering with a busy cursor; a read under way ends first.
    void ReadInBackground(const entry_ref& ref);
    // Ends a read in the background: its importer is killed and its model never comes.
    void StopReading();
    // The model of the read that has just ended, handed over and turning, or its alert.
    void ReadingDone();
    // The title, with what the fitting did to the model on screen, if anything.
    void ShowFitInTitle(const FitSummary& fit, const char* name);
    // After a read that left the model on screen: the reading switches and their marks
    // go back to how that model was read.
    void MarkModelsReading();

    // The top view, whose cursor says a read is under way.
    BView* content = nullptr;
    // The read in the background, shared with its thread; null when none runs.
    std::shared_ptr<struct ModelReading> reading;
    thread_id readingThread = -1;
    // How a mesh over the limits is treated: "Fit to limits" fits a 3D Studio one too.
    LoadRequest loadRequest;

    // What the last load's header declared, for the "Model too large" text, and why the
    // file could not be read.
    LoadCounts loadCounts;
    // How the next load reads its file.
    ReaderOptions readerOptions;
    // How the model on screen was read.
    LoadRequest modelRequest;
    // The file of the model on screen, read again when a reading switch changes and named
    // in the save panel's proposal; empty before the first load that gave a model.
    entry_ref modelRef;
    // The system's reason when the last save failed.
    status_t saveReason = B_OK;
};
