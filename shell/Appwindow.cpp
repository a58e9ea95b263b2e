#include "shell/Appwindow.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/Alerts.h"
#include "geometry/DefaultColors.h"
#include "geometry/MeshFormat.h"
#include "geometry/Reader.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Cursor.h"
#include "platform/app/Messenger.h"
#include "platform/interface/Alert.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/storage/Entry.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
#include "platform/storage/SameFile.h"
#include "platform/support/Message.h"
#include "platform/tracker/FilePanel.h"
#include "shell/DSlider.h"
#include "shell/SaveRequest.h"
#include "view/DView.h"
#include "view/StartValues.h"
#include "view/ViewPulser.h"

namespace {

constexpr uint32 kWindowFlags =
    B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS;
constexpr uint32 kBoxFlags = B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;

constexpr BPoint kColorControl1Origin(10.0f, 17.0f);
constexpr BPoint kColorControl2Origin(10.0f, 75.0f);

// The zoom slider's range: the viewer from 7680 away to 344.
constexpr int32 kZoomMinimum = 256;
// The range also sets the key step below: (7592 - 256) / 100 is 73 in whole numbers, so about a
// hundred steps cross the slider.
constexpr int32 kZoomMaximum = 7592;

// Room the window keeps beside and below the view.
constexpr float kViewWidthMargin = 310.0f;
// At the smallest window size, 710 by 330, these leave 710 - 310 = 400 by 330 - 19 = 311, the size
// the view is built with. A change to the layout on the right has to be matched here.
constexpr float kViewHeightMargin = 19.0f;

constexpr const char* kAboutText =
    "Kvarnel 0.4b\n\nA little 3DStudio ASCII -> Tumblor\nscreensaver converter. Won't run in\n"
    "Internet Explorer\n"
    "Made by the Kvarnel developers\n"
    "kvarnel@example.org\n"
    "https://kvarnel.example.org";

// The open panel lists 3D Studio files first; the exporters write both cases.
constexpr const char* kWindowTitle = "Kvarnel";

// Every readable type first, then one filter a format, then every file.
std::vector<std::string> OpenFilters() {
    auto patterns = [](const char* extension) {
        std::string lower = extension, upper = extension;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return "*." + lower + " *." + upper;
    };
    std::string all = patterns("asc");
    std::vector<std::string> filters = {"", "3D Studio ASCII files (" + all + ")"};
    for (const MeshFormatInfo& info : MeshFormats()) {
        // Two appends: g++ 12 at -O3 takes " " + a temporary for an overlapping copy.
        all += ' ';
        all += patterns(info.extensions);
        filters.push_back(std::string(info.name) + " files (" + patterns(info.extensions) + ")");
    }
    filters[0] = "3D models (" + all + ")";
    filters.push_back("All files (*)");
    return filters;
}

// "knot.asc" becomes "knot.tumblor"; a name without the .asc ending keeps it whole.
std::string SaveNameFor(const std::string& loaded) {
    std::string stem = loaded;
    const size_t dot = stem.rfind('.');
    // Only the last ending counts, in either case: "a.b.ASC" gives "a.b.tumblor". The test for dot
    // > 0 keeps a file named just ".asc" from losing its whole name; it becomes ".asc.tumblor".
    if (dot != std::string::npos && dot > 0 && strcasecmp(stem.c_str() + dot, ".asc") == 0)
        stem.erase(dot);
    return stem + ".tumblor";
}

BMenuItem* NewItem(const char* label, uint32 code, char shortcut) {
    return new BMenuItem(label, new BMessage(code), shortcut);
}

// An empty title means there is nothing to tell, so a caller can pass on the text for a result
// without checking it first.
void ShowAlert(const AlertText& alert) {
    if (alert.title.empty()) {
        return;
    }
    (new BAlert(alert.title.c_str(), alert.text.c_str(), "ok", nullptr, nullptr, B_WIDTH_AS_USUAL,
                B_OFFSET_SPACING, B_WARNING_ALERT))
        ->Go();
}

}  // namespace

Appwindow::Appwindow(BRect frame)
    : BWindow(frame, kWindowTitle, B_TITLED_WINDOW, kWindowFlags, B_CURRENT_WORKSPACE),
      panel(nullptr),
      maxCoord(0.0f),
      vertexCount(0),
      pos(0),
      endPos(0),
      fileSize(0),
      dirPath(nullptr),
      entry(nullptr),
      colorControl2(nullptr),
      colorControl1(nullptr),
      colorBox(nullptr),
      view(nullptr),
      menuBar(nullptr),
      moveItem(nullptr),
      saveItem(nullptr),
      fadeItem(nullptr),
      wireframeItem(nullptr),
      allObjectsItem(nullptr),
      centerItem(nullptr),
      zoomSlider(nullptr),
      xSlider(nullptr),
      ySlider(nullptr),
      zSlider(nullptr) {
    const float w = frame.right - frame.left;
    const float h = frame.bottom - frame.top;

    entry = new BEntry();
    dirPath = new BPath();
    find_directory(B_USER_DIRECTORY, dirPath, true);

    BBox* top =
        new BBox(BRect(0, 16, w, h + 16), "top", B_FOLLOW_ALL_SIDES, B_NAVIGABLE, B_FANCY_BORDER);
    content = top;
    BBox* inner =
        new BBox(BRect(1, 1, 403, 314), "", B_FOLLOW_ALL_SIDES, kBoxFlags, B_FANCY_BORDER);
    top->AddChild(inner);
    view = new DView(BRect(0, 0, 400, 311));
    view->SetAccessibleName("3D view");
    inner->AddChild(view);

    menuBar = new BMenuBar(BRect(0, 0, w, 16), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                           B_ITEMS_IN_ROW, false);
    BMenu* fileMenu = new BMenu("File", B_ITEMS_IN_COLUMN);
    BMenu* viewMenu = new BMenu("View", B_ITEMS_IN_COLUMN);
    BMenu* helpMenu = new BMenu("Help", B_ITEMS_IN_COLUMN);
    saveItem = NewItem("Save", MENU_SAVE, 'S');
    moveItem = NewItem("Move object", MENU_MOVE, 'M');
    fadeItem = NewItem("Fade colors", MENU_FADE, 'F');
    wireframeItem = NewItem("Wireframe", MENU_WIREFRAME, 'W');
    allObjectsItem = NewItem("All objects", MENU_ALL_OBJECTS, 'J');
    centerItem = NewItem("Center model", MENU_CENTER, 'E');
    fitItem = NewItem("Fit to limits", MENU_FIT, 'T');
    saveItem->SetEnabled(false);
    moveItem->SetMarked(false);
    fadeItem->SetMarked(true);
    wireframeItem->SetMarked(true);
    allObjectsItem->SetMarked(false);
    centerItem->SetMarked(false);
    fitItem->SetMarked(false);
    fileMenu->AddItem(NewItem("Load", MENU_LOAD, 'L'));
    fileMenu->AddItem(saveItem);
    fileMenu->AddItem(new BSeparatorItem());
    fileMenu->AddItem(NewItem("Quit", MENU_QUIT, 'Q'));
    viewMenu->AddItem(moveItem);
    viewMenu->AddItem(NewItem("Reset", MENU_RESET, 'R'));
    viewMenu->AddItem(fadeItem);
    viewMenu->AddItem(wireframeItem);
    viewMenu->AddItem(new BSeparatorItem());
    viewMenu->AddItem(allObjectsItem);
    viewMenu->AddItem(centerItem);
    viewMenu->AddItem(fitItem);
    helpMenu->AddItem(NewItem("About", MENU_ABOUT, 'A'));
    menuBar->AddItem(fileMenu);
    menuBar->AddItem(viewMenu);
    menuBar->AddItem(helpMenu);
    AddChild(menuBar);

    BBox* zoomBox =
        new BBox(BRect(410, 10, 700, 80), "Zoom", B_FOLLOW_RIGHT | B_FOLLOW_TOP, kBoxFlags);
    zoomBox->SetLabel("Zoom");
    zoomSlider = new DSlider(BRect(10, 10, 280, 30), "", kZoomMinimum, kZoomMaximum, "out", "in", 2,
                             new BMessage(ZOOM_CHANGED));
    zoomSlider->SetValue(kStartZoomValue);
    zoomSlider->SetAccessibleName("Zoom");
    // One arrow key or wheel notch moves the thumb a few pixels, not a 29th of one.
    zoomSlider->SetKeyIncrementValue((kZoomMaximum - kZoomMinimum) / 100);
    zoomBox->AddChild(zoomSlider);

    BBox* rotationBox =
        new BBox(BRect(410, 90, 700, 160), "Rotation", B_FOLLOW_RIGHT | B_FOLLOW_TOP, kBoxFlags);
    rotationBox->SetLabel("Rotation");
    xSlider = new DSlider(BRect(10, 13, 93, 33), "X", 0, 20, "0", "max", 2, nullptr);
    xSlider->SetValue(kStartSpeedX);
    xSlider->SetAccessibleName("X rotation");
    ySlider = new DSlider(BRect(103, 13, 186, 33), "Y", 0, 20, "0", "max", 2, nullptr);
    ySlider->SetValue(kStartSpeedY);
    ySlider->SetAccessibleName("Y rotation");
    zSlider = new DSlider(BRect(196, 13, 279, 33), "Z", 0, 20, "0", "max", 2, nullptr);
    zSlider->SetValue(kStartSpeedZ);
    zSlider->SetAccessibleName("Z rotation");
    view->xSlider = xSlider;
    view->ySlider = ySlider;
    view->zSlider = zSlider;
    rotationBox->AddChild(xSlider);
    rotationBox->AddChild(ySlider);
    rotationBox->AddChild(zSlider);

    colorBox =
        new BBox(BRect(410, 170, 700, 304), "Color", B_FOLLOW_RIGHT | B_FOLLOW_TOP, kBoxFlags);
    colorBox->SetLabel("Color");
    AddColorControls(kDefaultEndColor, kDefaultStartColor);

    top->AddChild(zoomBox);
    top->AddChild(rotationBox);
    top->AddChild(colorBox);
    AddChild(top);

    SetSizeLimits(710, 910, 330, 620);
    Show();
}

Appwindow::~Appwindow() {
    // The thread must be gone before the view it turns is destroyed.
    StopViewPulser();
    // A read under way ends with the window: its importer is killed, its thread awaited.
    const thread_id reader = readingThread;
    StopReading();
    if (reader >= 0) {
        status_t ignored;
        wait_for_thread(reader, &ignored);
    }

    menuBar->RemoveSelf();
    colorControl2->RemoveSelf();
    colorControl1->RemoveSelf();
    // Detached, so not destroyed with the window: release them here.
    view->colorControl1 = nullptr;
    view->colorControl2 = nullptr;
    delete menuBar;
    delete colorControl2;
    delete colorControl1;
    delete panel;
    delete entry;
    delete dirPath;
}

void Appwindow::OpenPanel(bool load) {
    delete panel;
    panel = new BFilePanel(load ? B_OPEN_PANEL : B_SAVE_PANEL, new BMessenger(this), nullptr, 0,
                           false, new BMessage(load ? FILE_OPEN : FILE_SAVE), nullptr, false, true);
    // Without a home directory the path is empty; the panel then keeps its own start.
    panel->SetPanelDirectory(dirPath->Path());
    if (load)
        panel->SetNameFilters(OpenFilters());
    else if (!modelRef.IsEmpty())
        panel->SetSaveText(SaveNameFor(modelRef.Name()).c_str());
    // Where the panel opens: dirPath, or the nearest folder left when that one is gone.
    printf(load ? "Pathname(load):  %s\n" : "Pathname(save):  %s\n", panel->PanelDirectory());
    fflush(stdout);
    panel->Show();
}

void Appwindow::OpenChosenFile(BMessage* message) {
    delete panel;
    panel = nullptr;
    entry_ref ref;
    message->FindRef("refs", &ref);
    entry->SetTo(&ref, true);
    // dirPath keeps naming a directory even when the reference leads nowhere.
    BPath path;
    if (entry->GetPath(&path) == B_OK && path.GetParent(&path) == B_OK) {
        *dirPath = path;
    }
    OpenModel(ref);
}

void Appwindow::MessageReceived(BMessage* message) {
    switch (message->what) {
        case MENU_LOAD:
            OpenPanel(true);
            break;
        case MENU_SAVE:
            OpenPanel(false);
            break;
        case FILE_OPEN:
            OpenChosenFile(message);
            break;
        case B_SIMPLE_DATA:
            // Files dropped on the window load as if chosen in the open panel.
            if (message->HasRef("refs")) {
                OpenChosenFile(message);
            } else {
                BWindow::MessageReceived(message);
            }
            break;
        case FILE_SAVE: {
            delete panel;
            panel = nullptr;
            const char* name = "";
            message->FindString("name", &name);
            // The panel's "already exists" question does not say that the file is the model.
            if (SavesOverTheModel(message)) {
                ShowAlert(OwnFileSaveAlert(name));
                break;
            }
            const status_t status = SaveFile(message);
            if (status != B_OK) {
                ShowAlert(SaveAlert(status, saveReason, name));
            }
            break;
        }
        case B_CANCEL:
            delete panel;
            panel = nullptr;
            break;
        case MENU_ABOUT:
            (new BAlert("About...", kAboutText, "mkay", nullptr, nullptr, B_WIDTH_AS_USUAL,
                        B_INFO_ALERT))
                ->Go(nullptr);
            break;
        case MENU_MOVE:
            moveItem->SetMarked(!moveItem->IsMarked());
            view->moveObject = moveItem->IsMarked();
            break;
        case MENU_RESET:
            moveItem->SetMarked(false);
            view->phaseX = 0;
            view->phaseY = 0;
            view->moveObject = false;
            view->centerX = view->BaseCenterX();
            view->centerY = view->BaseCenterY();
            break;
        case MENU_FADE:
            fadeItem->SetMarked(!fadeItem->IsMarked());
            view->fadeColors = !view->fadeColors;
            colorControl2->SetEnabled(!colorControl2->IsEnabled());
            break;
        case MENU_WIREFRAME:
            wireframeItem->SetMarked(!wireframeItem->IsMarked());
            view->wireframe = !view->wireframe;
            break;
        case MENU_ALL_OBJECTS:
            ReaderOptionChosen(allObjectsItem);
            break;
        case MENU_CENTER:
            ReaderOptionChosen(centerItem);
            break;
        case MENU_FIT:
            ReaderOptionChosen(fitItem);
            break;
        case MODEL_READ:
            ReadingDone();
            break;
        case ZOOM_CHANGED:
            // The slider reports while the window is still being built.
            if (zoomSlider != nullptr) {
                view->zoomDistance = kZoomBase - zoomSlider->Value();
            }
            break;
        case MENU_QUIT:
            QuitRequested();
            break;
        case B_PULSE:
            // Nothing in the program posts it (the animation thread pulses the
            // view); kept for the window's message table and for tests, which
            // run one step on the window thread with it.
            view->Pulse();
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

// Agrees to close and asks the whole application to quit. An open panel is hidden first; deleting
// it is left to the B_CANCEL handler or the destructor. The Quit item calls this directly and
// ignores the result.
bool Appwindow::QuitRequested() {
    if (panel != nullptr) {
        panel->Hide();
    }
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}

// Fits the view to the new size and replaces both colour controls. The bitmap stays locked until
// the old controls are deleted, so code that takes the same lock does not see the change half
// done.
void Appwindow::FrameResized(float newWidth, float newHeight) {
    view->bitmap->Lock();
    const float width = newWidth - kViewWidthMargin;
    const float height = newHeight - kViewHeightMargin;
    view->ResizeTo(width, height);
    view->bitmapView->ResizeTo(width, height);

    // The new controls take over the colours the user had.
    BColorControl* old2 = colorControl2;
    BColorControl* old1 = colorControl1;
    // Asked before RemoveSelf, because a control taken out of the window no longer has the
    // keyboard focus.
    const bool focus1 = old1->IsFocus();
    const bool focus2 = old2->IsFocus();
    old2->RemoveSelf();
    old1->RemoveSelf();
    // The old controls are detached but not yet deleted, so their colours can still be read. Once
    // this returns, the view points at the new ones.
    AddColorControls(old1->ValueAsColor(), old2->ValueAsColor());
    colorControl1->SetKeyChannel(old1->KeyChannel());
    colorControl2->SetKeyChannel(old2->KeyChannel());
    // And the keyboard focus, when one of them had it.
    if (focus1 || focus2) {
        (focus1 ? colorControl1 : colorControl2)->MakeFocus();
    }
    // Their colour dialogs, if open, close with them.
    delete old2;
    delete old1;
    view->bitmap->Unlock();
}

void Appwindow::AddColorControls(rgb_color upper, rgb_color lower) {
    colorControl1 =
        new BColorControl(kColorControl1Origin, B_CELLS_32x8, 0, "ColorControl1", nullptr, false);
    colorControl2 =
        new BColorControl(kColorControl2Origin, B_CELLS_32x8, 0, "ColorControl2", nullptr, false);
    colorControl1->SetValue(upper);
    colorControl2->SetValue(lower);
    // What a screen reader calls them; the painted labels name the boxes only.
    colorControl1->SetAccessibleName("End colour");
    colorControl2->SetAccessibleName("Start colour");
    // The lower control keeps step with Fade colors.
    colorControl2->SetEnabled(view->fadeColors);
    view->colorControl2 = colorControl2;
    view->colorControl1 = colorControl1;
    colorBox->AddChild(colorControl2);
    colorBox->AddChild(colorControl1);
}

status_t Appwindow::LoadFile(entry_ref* ref) {
    // Save waits for a model, whatever the outcome; a refusal leaves the rest as it was.
    saveItem->SetEnabled(false);
    const LoadResult result = ReadModel(ref, readerOptions, stdout);
    loadCounts = result.counts;
    // Nothing in the program reads these: the reader's state as it stood, kept for the tests.
    pos = result.cursor.pos.value_or(pos);
    endPos = result.cursor.endPos.value_or(endPos);
    fileSize = result.cursor.fileSize.value_or(fileSize);
    maxCoord = result.cursor.maxCoord;
    vertexCount = result.cursor.vertexCount.value_or(vertexCount);
    if (!result.HasModel()) {
        return result.status;
    }
    HandOver(result.model, {view->vertexCount, view->faceCount, view->vertexTable, view->faceTable,
                            view->wireframe});
    wireframeItem->SetEnabled(result.model.hasFaces);
    wireframeItem->SetMarked(result.model.hasFaces);
    saveItem->SetEnabled(true);
    modelRef = *ref;
    modelRequest = {readerOptions, loadRequest.fit};
    return result.status;
}

void Appwindow::OnScreenChanged(bool onScreen) {
    if (!onScreen) {
        StopViewPulser();
    } else if (view->vertexCount > 0 && ViewPulseThreadID == -1) {
        StartViewPulser(view);
    }
}

void Appwindow::OpenModel(const entry_ref& ref) {
    StopReading();
    if (IsImportedFile(ref.Path()) || loadRequest.fit) {
        ReadInBackground(ref);
        return;
    }
    SetTitle(kWindowTitle);
    StopViewPulser();
    entry_ref target = ref;
    const status_t status = LoadFile(&target);
    const bool loaded = status == B_OK || status == NO_WIREFRAME_DATA;
    // A refused file leaves the model that was on screen: it turns on
    // and can be saved, as before. The thread waits while the alert is up.
    const bool kept = !loaded && view->vertexCount > 0;
    if (loaded || kept) {
        StartViewPulser(view);
    }
    if (kept) {
        saveItem->SetEnabled(true);
        MarkModelsReading();
    }
    ShowLoadAlert(status, ref.Name());
}

void Appwindow::MarkModelsReading() {
    readerOptions = modelRequest.reader;
    loadRequest = modelRequest;
    allObjectsItem->SetMarked(modelRequest.reader.allObjects);
    centerItem->SetMarked(modelRequest.reader.center);
    fitItem->SetMarked(modelRequest.fit);
}

void Appwindow::ReaderOptionChosen(BMenuItem* item) {
    item->SetMarked(!item->IsMarked());
    readerOptions.allObjects = allObjectsItem->IsMarked();
    readerOptions.center = centerItem->IsMarked();
    loadRequest.reader = readerOptions;
    loadRequest.fit = fitItem->IsMarked();
    // Before the first model there is nothing to read again; the next load reads so.
    if (!modelRef.IsEmpty()) {
        OpenModel(modelRef);
    }
}

// One read in the background, shared by the window and the thread that reads.
struct ModelReading {
    std::string path;
    LoadRequest request;
    BMessenger window;
    entry_ref ref;
    MeshImport import;  // stopped from the window
    ModelLoad load;     // the thread's, until done
    std::atomic<bool> done = false;
};

namespace {

int32 ReadModelInBackground(void* data) {
    const std::unique_ptr<std::shared_ptr<ModelReading>> held(
        static_cast<std::shared_ptr<ModelReading>*>(data));
    ModelReading& reading = **held;
    reading.load = LoadAnyModel(reading.path.c_str(), reading.request, stdout, &reading.import);
    fflush(stdout);
    reading.done = true;
    reading.window.SendMessage(MODEL_READ);
    return 0;
}

}  // namespace

void Appwindow::ReadInBackground(const entry_ref& ref) {
    // Save waits for the model, as with every load; the one on screen turns on meanwhile.
    saveItem->SetEnabled(false);
    reading = std::make_shared<ModelReading>();
    reading->path = ref.Path();
    reading->request = loadRequest;
    reading->window = BMessenger(this);
    reading->ref = ref;
    auto* held = new std::shared_ptr<ModelReading>(reading);
    readingThread = spawn_thread(ReadModelInBackground, "ModelReader", B_NORMAL_PRIORITY, held);
    if (readingThread < 0 || resume_thread(readingThread) != B_OK) {
        delete held;
        reading.reset();
        readingThread = -1;
        if (view->vertexCount > 0)
            saveItem->SetEnabled(true);
        ShowAlert({"Error", "Couldn't start reading the model."});
        return;
    }
    const BCursor busy(B_CURSOR_ID_PROGRESS);
    content->SetViewCursor(&busy);
}

void Appwindow::StopReading() {
    if (!reading)
        return;
    reading->import.Stop();
    reading.reset();
    readingThread = -1;
    content->SetViewCursor(nullptr);
    if (view->vertexCount > 0)
        saveItem->SetEnabled(true);
}

void Appwindow::ReadingDone() {
    // A stopped read still says it ended; only the read under way counts.
    if (!reading || !reading->done)
        return;
    const std::shared_ptr<ModelReading> done = std::move(reading);
    readingThread = -1;
    content->SetViewCursor(nullptr);
    const ModelLoad& load = done->load;
    loadCounts = load.result.counts;
    if (load.result.HasModel()) {
        StopViewPulser();
        HandOver(load.result.model, {view->vertexCount, view->faceCount, view->vertexTable,
                                     view->faceTable, view->wireframe});
        wireframeItem->SetEnabled(load.result.model.hasFaces);
        wireframeItem->SetMarked(load.result.model.hasFaces);
        modelRef = done->ref;
        modelRequest = done->request;
        ShowFitInTitle(load.fit, done->ref.Name());
        StartViewPulser(view);
    } else if (view->vertexCount > 0) {
        // A refused file leaves the model that was on screen, turning.
        StartViewPulser(view);
        MarkModelsReading();
    }
    saveItem->SetEnabled(view->vertexCount > 0);
    if (load.result.status == IMPORT_REFUSED)
        ShowAlert(ImportAlert(load.reason, done->ref.Name()));
    else
        ShowLoadAlert(load.result.status, done->ref.Name());
}

void Appwindow::ShowFitInTitle(const FitSummary& fit, const char* name) {
    if (!fit.fitted) {
        SetTitle(kWindowTitle);
        return;
    }
    const std::string title =
        std::string(kWindowTitle) + ": " + QuotedName(name) + ", " + FitSentence(fit);
    SetTitle(title.c_str());
}

bool Appwindow::SavesOverTheModel(BMessage* message) const {
    entry_ref directory;
    const char* name = nullptr;
    if (modelRef.IsEmpty() || message->FindRef("directory", &directory) != B_OK ||
        message->FindString("name", &name) != B_OK) {
        return false;
    }
    const std::string chosen = std::string(directory.Path()) + "/" + name;
    return same_regular_file(chosen.c_str(), modelRef.Path());
}

status_t Appwindow::SaveFile(BMessage* message) {
    return SaveAsRequested(
        message,
        {view->vertexCount, view->faceCount, view->vertexTable, view->faceTable, view->wireframe},
        {view->fadeColors, colorControl2->ValueAsColor(), colorControl1->ValueAsColor()}, entry,
        dirPath, stdout, &saveReason);
}

// Uses the counts left by the latest LoadFile, so it belongs after that call and before another
// load.
void Appwindow::ShowLoadAlert(status_t status, const char* name) {
    ShowAlert(LoadAlert(status, loadCounts, name));
}
