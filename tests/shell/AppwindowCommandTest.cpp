// The menu commands, the file panels, loading and saving through them, the
// alerts, the animation thread around each load, and quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/MenuItem.h"
#include "platform/kernel/OS.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "platform/testing/UserInput.h"
#include "platform/tracker/FilePanel.h"
#include "shell/DSlider.h"
#include "tests/shell/ShellFixture.h"
#include "view/ViewPulser.h"

namespace {

using shell_test::kPoints;
using shell_test::kTetra;
using shell_test::ReadBytes;
using shell_test::RunCommand;
using shell_test::ShellTest;

// Waits, a few seconds at most, until the animation has turned the model.
bool Turns(Appwindow* window) {
    // The angle is read under the window's lock because the animation thread writes it. The first
    // reading is the reference that the loop compares against.
    window->Lock();
    const float start = window->view->angleX;
    window->Unlock();
    // 500 rounds of 10 ms make about five seconds at most. The lock is taken and given back in
    // each round, with the sleep outside it; holding it through the sleep would keep the animation
    // from making the step that is waited for.
    for (int i = 0; i < 500; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window->Lock();
        const bool moved = window->view->angleX != start;
        window->Unlock();
        if (moved) {
            return true;
        }
    }
    return false;
}

// Follows the starting folder of three panels in a row: home before anything was loaded, the
// model's folder after the load, and the output folder after the save. The saved bytes are
// compared with what the command line converter prints for the same file and colours.
TEST_F(ShellTest, RoadOfAFileFromLoadToSave) {
    const std::string model = Write("models/tetra.asc", kTetra);
    const std::string models = dir + "/models";
    const std::string out = dir + "/out";
    std::filesystem::create_directories(out);

    // Capturing starts before the first load, since the line printed for the first panel is
    // checked too. GetCapturedStdout further down ends it, so everything whose output is looked
    // for has to run between the two calls.
    testing::internal::CaptureStdout();
    Load(model);
    // An ASSERT, because the lines below index the list: going on with no panel recorded would
    // read past its end.
    ASSERT_EQ(responder.Panels().size(), 1u);
    EXPECT_EQ(responder.Panels()[0].mode, B_OPEN_PANEL);
    EXPECT_EQ(responder.Panels()[0].directory, home);
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_EQ(window->panel, nullptr);
    EXPECT_GT(ViewPulseThreadID, 0);
    EXPECT_TRUE(window->saveItem->IsEnabled());
    EXPECT_STREQ(window->dirPath->Path(), models.c_str());
    EXPECT_EQ(window->view->vertexCount, 4);
    EXPECT_EQ(window->view->faceCount, 4);
    EXPECT_TRUE(Turns(window));

    // Colours of the user's choosing, then save.
    window->Lock();
    // The first control is the converter's --end and the second its --start: 0, 128, 255 is 0080FF
    // in hex and 10, 20, 30 is 0A141E. Change a colour here and the command line below has to
    // change with it.
    window->colorControl1->SetValue(rgb_color{0, 128, 255, 255});
    window->colorControl2->SetValue(rgb_color{10, 20, 30, 255});
    window->Unlock();
    Save(out, "tetra.tumblor");
    ASSERT_EQ(responder.Panels().size(), 2u);
    EXPECT_EQ(responder.Panels()[1].mode, B_SAVE_PANEL);
    EXPECT_EQ(responder.Panels()[1].directory, models);
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_EQ(window->panel, nullptr);

    // The next panel opens where the point list went.
    responder.CancelPanel();
    // The responder is told to cancel before the command is posted, because the panel is answered
    // while Post runs. Nothing is loaded by this third panel; it is opened for its starting folder
    // alone.
    Post(MENU_LOAD);
    ASSERT_EQ(responder.Panels().size(), 3u);
    EXPECT_EQ(responder.Panels()[2].directory, out);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searched for rather than compared whole, so other output does not matter. The two starting
    // folders of load panels and the one of the save panel are told apart by the word in brackets.
    EXPECT_NE(printed.find("Pathname(load):  " + home + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Pathname(save):  " + models + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Pathname(load):  " + out + "\n"), std::string::npos) << printed;

    // substr from position 0 is valid on an empty string too, so a save that wrote nothing fails
    // the comparison instead of throwing.
    const std::string saved = ReadBytes(out + "/tetra.tumblor");
    EXPECT_EQ(saved.substr(0, 4), "#N4\n");
    const std::string convert = std::string(KVARNEL_BINARY_DIR) + "/tools/kvarnel-convert";
    // Without this check a converter that was not built would show up as a puzzling difference in
    // bytes, because the shell's complaint goes to /dev/null with the rest of stderr.
    ASSERT_TRUE(std::filesystem::exists(convert)) << convert;
    const std::string expected =
        RunCommand(convert + " --start 0A141E --end 0080FF '" + model + "' - 2>/dev/null");
    EXPECT_EQ(saved, expected);

    // With fading off every vertex takes the upper control's colour.
    Post(MENU_FADE);
    Save(out, "plain.tumblor");
    EXPECT_EQ(ReadBytes(out + "/plain.tumblor"),
              RunCommand(convert + " --plain --end 0080FF '" + model + "' - 2>/dev/null"));
}

// Loads a good model, then the file of the case, and checks what became of the thread, the menu
// items, the model on screen and the alerts. A new load status needs a row in the table; the loop
// itself has no knowledge of single files.
TEST_F(ShellTest, EachLoadStatusHasItsAlertAndThreadState) {
    struct Case {
        const char* name;
        const char* content;  // null: no such file
        const char* title;    // null: no alert
        const char* text;
        // True when the file's own model takes the place of the one on screen. It is not the
        // opposite of having an alert: points.asc raises one and is shown all the same. The
        // animation is expected to run in both cases.
        bool turns;
    };
    // Each alert keeps its words and adds a line with the file's name, and for a file that
    // cannot be read the system's reason.
    const Case cases[] = {
        {"tetra.asc", kTetra, nullptr, nullptr, true},
        {"points.asc", kPoints, "Error",
         "Couldn't find wireframe data.\nWireframe disabled.\npoints.asc", true},
        {"empty.asc", "", "Empty file", "The selected file is empty.\nempty.asc", false},
        {"text.asc", "Nothing to see here.\n", "Error",
         "Couldn't find 'Vertices' in file.\nAre you sure it's the right format?\ntext.asc", false},
        {"missing.asc", nullptr, "Unable to initialize",
         "Couldn't initialize file.\nmissing.asc: No such file or directory", false},
        {"folder.asc", nullptr, "Unable to initialize",
         "Couldn't initialize file.\nfolder.asc: Is a directory", false},
        {"new\nline\t.asc", nullptr, "Unable to initialize",
         "Couldn't initialize file.\n\"new\\nline\\t.asc\": No such file or directory", false},
        {"huge.asc",
         "Tri-mesh, Vertices: 4200     Faces: 8000\nVertex list:\nVertex 0:  X: 1.0     Y: 1.0     "
         "Z: 1.0\n",
         "Model too large",
         "This model has 4200 vertices and 8000 faces.\nKvarnel holds at most 3000 vertices and "
         "5000 faces.\nhuge.asc",
         false},
        {"cut.asc",
         "Tri-mesh, Vertices: 2     Faces: 0\nVertex list:\nVertex 0:  X: 1.0     Y:", "Error",
         "Couldn't read the whole model.\nThe file may be incomplete or damaged.\ncut.asc", false},
    };
    // A folder under the name of a model. Its row has null content so that nothing is written
    // there, and the load meets something that exists but cannot be read as a file.
    std::filesystem::create_directories(dir + "/folder.asc");
    const std::string tetra = Write("tetra.asc", kTetra);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A model turns on screen before each load.
        Load(tetra);
        // Taken between the two loads: it names the thread of the first model, which the second
        // load has to end even when it refuses its file.
        const thread_id before = ViewPulseThreadID;
        ASSERT_GT(before, 0);
        // The responder keeps the alerts of earlier rounds, so the checks work with the growth of
        // the list. A round with an alert adds one, a round without adds none.
        const size_t alerts = responder.Alerts().size();
        const std::string path = c.content ? Write(c.name, c.content) : dir + "/" + c.name;
        Load(path);

        // The thread that turned the first model is gone in every case, and a
        // new one turns the new model, or the one that stayed on screen.
        EXPECT_EQ(kill_thread(before), B_BAD_THREAD_ID);
        EXPECT_GT(ViewPulseThreadID, 0);
        // A thread left running would pass the check for a positive number, so the new number must
        // also differ from the old one.
        EXPECT_NE(ViewPulseThreadID, before);
        EXPECT_TRUE(Turns(window));
        EXPECT_TRUE(window->saveItem->IsEnabled());
        // A refused file must leave the tetrahedron's 4 vertices and 4 faces. huge.asc shows why
        // the counts matter: its header claims 4200 and 8000, and neither may reach the view.
        if (!c.turns) {
            // The model on screen stays.
            EXPECT_EQ(window->view->vertexCount, 4);
            EXPECT_EQ(window->view->faceCount, 4);
            EXPECT_TRUE(window->view->wireframe);
            EXPECT_TRUE(window->wireframeItem->IsEnabled());
        }
        if (c.title == nullptr) {
            EXPECT_EQ(responder.Alerts().size(), alerts);
            continue;
        }
        // Stops here if no alert was added, since back() would then give the alert of an earlier
        // round, or nothing valid on an empty list.
        ASSERT_EQ(responder.Alerts().size(), alerts + 1);
        const kvarnel_testing::AlertSeen& alert = responder.Alerts().back();
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.text, c.text);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"ok"});
        EXPECT_EQ(alert.type, B_WARNING_ALERT);
        EXPECT_EQ(alert.spacing, B_OFFSET_SPACING);
        // The animation is already there when the alert comes up; it waits at
        // the window's lock until the alert is answered.
        EXPECT_GT(responder.threadAtAlert.back(), 0);
    }
}

// The counterpart of the refusals above, with no model loaded before. There is nothing to go back
// to, so no thread may start, neither by the time of the alert nor after it, and saving stays
// disabled. A thread number of -1 stands for no thread.
TEST_F(ShellTest, RefusedFileWithNothingOnScreenStartsNothing) {
    for (const char* content : {"", "Nothing to see here.\n"}) {
        Load(Write("refused.asc", content));
        EXPECT_EQ(ViewPulseThreadID, -1);
        EXPECT_EQ(responder.threadAtAlert.back(), -1);
        EXPECT_FALSE(window->saveItem->IsEnabled());
        EXPECT_EQ(window->view->vertexCount, 0);
    }
}

// The reader's working values stay in the window where its steps left them: after the
// tetrahedron, on its last corner token. A file that cannot be opened leaves them but for the
// largest coordinate, which every load starts at 0; an empty one is sized and goes no further.
TEST_F(ShellTest, ReaderStateStaysInTheWindow) {
    auto loadFile = [this](const std::string& path) {
        entry_ref ref(path.c_str());
        window->Lock();
        const status_t status = window->LoadFile(&ref);
        window->Unlock();
        return status;
    };
    auto expectState = [this](int32 pos, int32 endPos, off_t fileSize, float maxCoord,
                              int32 vertexCount) {
        EXPECT_EQ(window->pos, pos);
        EXPECT_EQ(window->endPos, endPos);
        EXPECT_EQ(window->fileSize, fileSize);
        EXPECT_EQ(window->maxCoord, maxCoord);
        EXPECT_EQ(window->vertexCount, vertexCount);
    };
    const std::string tetra = kTetra;
    const off_t size = static_cast<off_t>(tetra.size());
    const int32 lastCorner = static_cast<int32>(tetra.rfind("C:2") + 2);
    ASSERT_EQ(loadFile(Write("tetra.asc", tetra)), B_OK);
    expectState(lastCorner, lastCorner + 1, size, 2.0f, 4);
    EXPECT_EQ(loadFile(dir + "/not-there.asc"), B_NO_INIT);
    expectState(lastCorner, lastCorner + 1, size, 0.0f, 4);
    EXPECT_EQ(loadFile(Write("empty.asc", "")), EMPTY_FILE);
    expectState(lastCorner, lastCorner + 1, 0, 0.0f, 0);
}

// A refused load must not disturb the data that saving uses. The empty file comes last, yet the
// point list has to match the converter's output for the tetrahedron, with the default colours on
// both sides.
TEST_F(ShellTest, SaveAfterARefusedFileWritesTheModelOnScreen) {
    const std::string model = Write("tetra.asc", kTetra);
    Load(model);
    Load(Write("empty.asc", ""));
    ASSERT_TRUE(window->saveItem->IsEnabled());
    // Chosen as the user would, through the item.
    responder.TypeName(dir, "kept.tumblor");
    // Invoke posts the item's message, and ProcessEvents lets the window handle it. The folder and
    // name have to be set before that, as the save panel comes up while the events run.
    ASSERT_EQ(window->saveItem->Invoke(), B_OK);
    kvarnel_testing::ProcessEvents();
    const std::string convert = std::string(KVARNEL_BINARY_DIR) + "/tools/kvarnel-convert";
    EXPECT_EQ(ReadBytes(dir + "/kept.tumblor"),
              RunCommand(convert + " '" + model + "' - 2>/dev/null"));
}

// "All objects" and "Center model" read the file of the model on screen again at once;
// the next Save writes what they gave, as the converter does with the same switches.
TEST_F(ShellTest, ReaderSwitchesReadTheModelOnScreenAgain) {
    // Before any model there is nothing to read again: only the mark flips.
    for (BMenuItem* item : {window->allObjectsItem, window->centerItem}) {
        for (bool marked : {true, false}) {
            ASSERT_EQ(item->Invoke(), B_OK);
            kvarnel_testing::ProcessEvents();
            EXPECT_EQ(item->IsMarked(), marked) << item->Label();
        }
    }
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_TRUE(responder.Panels().empty());
    EXPECT_EQ(ViewPulseThreadID, -1);

    // The tetrahedron, then a stand beside it, far off the origin and without faces.
    const std::string model = Write("models/scene.asc", std::string(kTetra) +
                                                            "\nNamed object: \"Stand\"\n"
                                                            "Tri-mesh, Vertices: 3     Faces: 0\n"
                                                            "Vertex list:\n"
                                                            "Vertex 0:  X: 3     Y: 3     Z: 3\n"
                                                            "Vertex 1:  X: 7     Y: 3     Z: 3\n"
                                                            "Vertex 2:  X: 3     Y: 7     Z: 8\n");
    Load(model);
    ASSERT_EQ(window->view->vertexCount, 4);
    const std::string convert = std::string(KVARNEL_BINARY_DIR) + "/tools/kvarnel-convert";
    const struct {
        BMenuItem* Appwindow::*item;
        bool allObjects;
        bool center;
        int32 vertexCount;
        const char* options;
    } steps[] = {
        {&Appwindow::allObjectsItem, true, false, 7, "--all-objects"},
        {&Appwindow::centerItem, true, true, 7, "--all-objects --center"},
        {&Appwindow::allObjectsItem, false, true, 4, "--center"},
        {&Appwindow::centerItem, false, false, 4, ""},
    };
    int saves = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.options);
        const thread_id before = ViewPulseThreadID;
        ASSERT_EQ((window->*step.item)->Invoke(), B_OK);
        kvarnel_testing::ProcessEvents();
        EXPECT_EQ(window->allObjectsItem->IsMarked(), step.allObjects);
        EXPECT_EQ(window->centerItem->IsMarked(), step.center);
        EXPECT_EQ(window->view->vertexCount, step.vertexCount);
        EXPECT_EQ(window->view->faceCount, 4);
        EXPECT_TRUE(window->view->wireframe);
        EXPECT_TRUE(responder.Alerts().empty());
        // Read again as a load is: a new animation thread.
        EXPECT_EQ(kill_thread(before), B_BAD_THREAD_ID);
        EXPECT_GT(ViewPulseThreadID, 0);
        EXPECT_TRUE(window->saveItem->IsEnabled());
        const std::string name = "save" + std::to_string(++saves) + ".tumblor";
        Save(dir, name);
        EXPECT_EQ(ReadBytes(dir + "/" + name),
                  RunCommand(convert + " " + step.options + " '" + model + "' - 2>/dev/null"));
    }
    // Reading again is no choice of a file: the panels keep starting where the last
    // point list went.
    EXPECT_EQ(responder.Panels().back().directory, dir);

    // A file gone since: the load's alert, and the model on screen stays and turns, its
    // marks as it was read.
    ASSERT_EQ(window->allObjectsItem->Invoke(), B_OK);
    kvarnel_testing::ProcessEvents();
    ASSERT_EQ(window->view->vertexCount, 7);
    // The coordinates; the animation keeps writing the projected positions.
    auto coordinates = [] {
        std::vector<float> xyz;
        for (int i = 0; i < 7; i++)
            xyz.insert(xyz.end(), {vertices[i].x, vertices[i].y, vertices[i].z});
        return xyz;
    };
    const std::vector<float> shown = coordinates();
    std::filesystem::remove(model);
    ASSERT_EQ(window->centerItem->Invoke(), B_OK);
    kvarnel_testing::ProcessEvents();
    EXPECT_FALSE(window->centerItem->IsMarked());
    EXPECT_TRUE(window->allObjectsItem->IsMarked());
    ASSERT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(responder.Alerts()[0].title, "Unable to initialize");
    EXPECT_EQ(window->view->vertexCount, 7);
    EXPECT_EQ(coordinates(), shown);
    EXPECT_TRUE(window->saveItem->IsEnabled());
    EXPECT_TRUE(Turns(window));
    Save(dir, "kept.tumblor");
    EXPECT_EQ(ReadBytes(dir + "/kept.tumblor"), ReadBytes(dir + "/save1.tumblor"));

    // Back again: the same file is read as soon as it is there.
    std::ofstream(model, std::ios::binary) << kTetra;
    ASSERT_EQ(window->allObjectsItem->Invoke(), B_OK);
    kvarnel_testing::ProcessEvents();
    EXPECT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(window->view->vertexCount, 4);
    EXPECT_FALSE(window->allObjectsItem->IsMarked());
    EXPECT_FALSE(window->centerItem->IsMarked());
    Save(dir, "back.tumblor");
    EXPECT_EQ(ReadBytes(dir + "/back.tumblor"),
              RunCommand(convert + " '" + model + "' - 2>/dev/null"));
}

// With no faces there are no lines to draw, so the Wireframe item loses both its mark and its use,
// and the view's switch goes off with them. The next model with faces must restore all three, not
// just enable the item.
TEST_F(ShellTest, ModelWithoutFacesIsDrawnAsPoints) {
    Load(Write("points.asc", kPoints));
    EXPECT_FALSE(window->wireframeItem->IsEnabled());
    EXPECT_FALSE(window->wireframeItem->IsMarked());
    EXPECT_FALSE(window->view->wireframe);
    EXPECT_EQ(window->view->vertexCount, 3);
    // A model with faces brings the item back.
    Load(Write("tetra.asc", kTetra));
    EXPECT_TRUE(window->wireframeItem->IsEnabled());
    EXPECT_TRUE(window->wireframeItem->IsMarked());
    EXPECT_TRUE(window->view->wireframe);
}

TEST_F(ShellTest, LoadFollowsALinkForTheNextFolder) {
    const std::string model = Write("real/tetra.asc", kTetra);
    std::filesystem::create_directories(dir + "/links");
    std::filesystem::create_symlink(model, dir + "/links/tetra.asc");
    Load(dir + "/links/tetra.asc");
    EXPECT_GT(ViewPulseThreadID, 0);
    // The folder remembered is the one of the link's target, \"real\", and not \"links\", where
    // the file was picked.
    EXPECT_STREQ(window->dirPath->Path(), (dir + "/real").c_str());
}

// Runs each switch through a full round trip and compares the menu mark with the view's field
// after each step, since the two are stored apart and could drift.
TEST_F(ShellTest, ViewCommandsFlipTheirMarksAndSwitches) {
    struct Case {
        const char* what;
        BMenuItem* Appwindow::*item;
        // Pointers to members let one loop serve the three items. The window or view is supplied
        // when the pointer is used, as in window->*c.item.
        bool DView::*field;
        bool startsOn;
    };
    const Case cases[] = {
        {"Move object", &Appwindow::moveItem, &DView::moveObject, false},
        {"Fade colors", &Appwindow::fadeItem, &DView::fadeColors, true},
        {"Wireframe", &Appwindow::wireframeItem, &DView::wireframe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMenuItem* item = window->*c.item;
        for (int round = 1; round <= 2; round++) {
            // Chosen as the user would: the item posts its message to the window.
            ASSERT_EQ(item->Invoke(), B_OK);
            kvarnel_testing::ProcessEvents();
            // The first choice gives the opposite of the starting state and the second gives it
            // back. For \"Move object\", which starts off, that is on and then off.
            const bool on = round == 1 ? !c.startsOn : c.startsOn;
            EXPECT_EQ(item->IsMarked(), on);
            EXPECT_EQ(window->view->*c.field, on);
            if (c.item == &Appwindow::fadeItem) {
                // With fading off one colour is enough: the second control is disabled, and the
                // first, whose colour the vertices then take, stays usable.
                EXPECT_EQ(window->colorControl2->IsEnabled(), on);
                EXPECT_TRUE(window->colorControl1->IsEnabled());
            }
        }
    }
}

TEST_F(ShellTest, ResetCentresTheModelAndStopsWandering) {
    // Wandering is turned on first, so that the reset has something to turn off. The values set
    // next differ from what a reset gives, so a field it forgot would show.
    Post(MENU_MOVE);
    ASSERT_TRUE(window->view->moveObject);
    window->Lock();
    DView* view = window->view;
    view->phaseX = 12.5f;
    view->phaseY = 33.0f;
    view->centerX = 7;
    view->centerY = 9;
    view->angleX = 45.0f;
    view->angleY = 90.0f;
    view->angleZ = 135.0f;
    view->zoomDistance = 1000;
    window->Unlock();
    for (int round = 0; round < 2; round++) {
        // Also when wandering is already off.
        Post(MENU_RESET);
        EXPECT_FALSE(window->moveItem->IsMarked());
        EXPECT_FALSE(view->moveObject);
        EXPECT_EQ(view->phaseX, 0.0f);
        EXPECT_EQ(view->phaseY, 0.0f);
        EXPECT_EQ(view->centerX, 200);
        EXPECT_EQ(view->centerY, 150);
        // Angles and zoom are not part of a reset. They can be compared exactly because no model
        // was loaded, so no animation thread is there to turn them.
        EXPECT_EQ(view->angleX, 45.0f);
        EXPECT_EQ(view->angleY, 90.0f);
        EXPECT_EQ(view->angleZ, 135.0f);
        EXPECT_EQ(view->zoomDistance, 1000);
        EXPECT_TRUE(view->fadeColors);
        EXPECT_TRUE(view->wireframe);
    }
}

TEST_F(ShellTest, ZoomSliderSetsTheViewingDistance) {
    // The distance is 7936 minus the slider's value, so a higher value brings the model nearer:
    // 7936 - 256 = 7680 and 7936 - 7592 = 344. Values outside 256 to 7592 are clamped first, which
    // is why 100 gives 7680 and 9000 gives 344.
    const struct {
        int32 value;
        int32 distance;
    } cases[] = {{256, 7680}, {7592, 344}, {3968, 3968}, {100, 7680}, {9000, 344}, {1000, 6936}};
    for (const auto& c : cases) {
        window->Lock();
        window->zoomSlider->SetValue(c.value);
        EXPECT_EQ(window->view->zoomDistance, c.distance) << c.value;
        window->Unlock();
    }
    // The slider's own message through the queue gives the same result.
    window->Lock();
    // The slider cannot produce 0, so the distance found afterwards must have been written by the
    // message. It is 7936 - 1000 = 6936, from the last value of the table.
    window->view->zoomDistance = 0;
    window->Unlock();
    Post(ZOOM_CHANGED);
    EXPECT_EQ(window->view->zoomDistance, 6936);
}

TEST_F(ShellTest, PulseMessageRunsOneStep) {
    Load(Write("tetra.asc", kTetra));
    // Without the thread, so that only the message moves the model.
    window->Lock();
    // The angle is read after the thread has been stopped and before the lock is given back. With
    // the thread still running, its own steps would be added to the one step that is measured.
    StopViewPulser();
    const float angle = window->view->angleX;
    window->Unlock();
    Post(B_PULSE);
    // The X slider stands at 2: one step turns by 2/400.
    EXPECT_NEAR(window->view->angleX, angle + 2 / 400.0, 1e-6);
}

// No answer is prepared for the panels, so they stay open. Asking for a second one has to replace
// the first, and window->panel must point to the current panel or be null once it is cancelled.
TEST_F(ShellTest, OnePanelAtATime) {
    Post(MENU_LOAD);
    BFilePanel* first = window->panel;
    ASSERT_NE(first, nullptr);
    Post(MENU_SAVE);
    ASSERT_EQ(responder.Panels().size(), 2u);
    ASSERT_NE(window->panel, nullptr);
    EXPECT_EQ(window->panel->PanelMode(), B_SAVE_PANEL);
    EXPECT_TRUE(window->panel->IsShowing());
    // Nothing has been loaded or saved yet, so the save panel starts at home as well.
    EXPECT_EQ(responder.Panels()[1].directory, home);
    for (int round = 0; round < 2; round++) {
        // A late B_CANCEL, when the panel is already gone, changes nothing.
        Post(B_CANCEL);
        EXPECT_EQ(window->panel, nullptr);
    }
    Post(MENU_LOAD);
    EXPECT_NE(window->panel, nullptr);
    EXPECT_EQ(window->panel->PanelMode(), B_OPEN_PANEL);
}

TEST_F(ShellTest, FailedSaveSaysWhyAndKeepsWhatWasThere) {
    Load(Write("tetra.asc", kTetra));
    const std::string keep = Write("keep/old.tumblor", "old bytes\n");
    std::filesystem::create_directories(dir + "/keep/folder");
    std::filesystem::create_directories(dir + "/locked");
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms(0555));
    const std::string lead = "Couldn't write the point list:\n";
    const struct {
        const char* what;
        std::string folder;
        std::string name;
        std::string text;
        bool unprivileged = false;  // saved as the user nobody when the test runs as root
    } cases[] = {
        {"no such folder", dir + "/nowhere", "x.tumblor",
         lead + "x.tumblor: No such file or directory"},
        {"name of a folder", dir + "/keep", "folder", lead + "folder: Is a directory"},
        {"name ending in a slash", dir + "/keep", "new/", lead + "new/: Is a directory"},
        {"below a file", dir + "/keep", "old.tumblor/x", lead + "old.tumblor/x: Not a directory"},
        {"name too long", dir + "/keep", std::string(300, 'n'),
         lead + std::string(300, 'n') + ": File name too long"},
        {"control characters", dir + "/keep", "a\nb\x7f/",
         lead + "\"a\\nb\\x7F/\": Is a directory"},
        {"no permission", dir + "/locked", "x.tumblor", lead + "x.tumblor: Permission denied",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t alerts = responder.Alerts().size();
        const bool drop = c.unprivileged && geteuid() == 0;
        if (drop) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        Save(c.folder, c.name);
        if (drop) {
            ASSERT_EQ(seteuid(0), 0);
        }
        ASSERT_EQ(responder.Alerts().size(), alerts + 1);
        const kvarnel_testing::AlertSeen& alert = responder.Alerts().back();
        EXPECT_EQ(alert.title, "Unable to save");
        EXPECT_EQ(alert.text, c.text);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"ok"});
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/locked"));
    EXPECT_EQ(ReadBytes(keep), "old bytes\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/keep/folder"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));

    // A request without a name writes nothing and says so.
    const size_t alerts = responder.Alerts().size();
    Post(FILE_SAVE);
    ASSERT_EQ(responder.Alerts().size(), alerts + 1);
    EXPECT_EQ(responder.Alerts().back().title, "Unable to save");
    EXPECT_EQ(responder.Alerts().back().text, lead + "No file name was given.");

    // And a save that works stays silent.
    Save(dir + "/keep", "new.tumblor");
    EXPECT_EQ(responder.Alerts().size(), alerts + 1);
    EXPECT_EQ(ReadBytes(dir + "/keep/new.tumblor").substr(0, 4), "#N4\n");

    // After a save into a folder that is not there, the next panel opens in
    // the nearest one that is, and says so.
    Save(dir + "/nowhere/deeper", "x.tumblor");
    testing::internal::CaptureStdout();
    responder.CancelPanel();
    Post(MENU_LOAD);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(responder.Panels().back().directory, dir);
    EXPECT_NE(printed.find("Pathname(load):  " + dir + "\n"), std::string::npos) << printed;
}

// A save panel's answer that names the model's own file, by its name, through a link or as
// another hard link, writes nothing and says what was at stake.
TEST_F(ShellTest, SavingOverTheModelsOwnFileIsRefused) {
    const std::string model = Write("tetra.asc", kTetra);
    Load(model);
    ASSERT_EQ(symlink("tetra.asc", (dir + "/link.asc").c_str()), 0);
    ASSERT_EQ(link(model.c_str(), (dir + "/hard.asc").c_str()), 0);
    for (const char* name : {"tetra.asc", "link.asc", "hard.asc"}) {
        SCOPED_TRACE(name);
        const size_t alerts = responder.Alerts().size();
        Save(dir, name);
        ASSERT_EQ(responder.Alerts().size(), alerts + 1);
        const kvarnel_testing::AlertSeen& alert = responder.Alerts().back();
        EXPECT_EQ(alert.title, "Unable to save");
        EXPECT_EQ(alert.text, std::string("Couldn't write the point list:\n") + name +
                                  " is the model's own file.\nSaving would replace the model "
                                  "with its point list.");
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"ok"});
        EXPECT_EQ(ReadBytes(model), kTetra);
    }
    // Another file beside it is saved as ever.
    const size_t alerts = responder.Alerts().size();
    Save(dir, "tetra.tumblor");
    EXPECT_EQ(responder.Alerts().size(), alerts);
    EXPECT_EQ(ReadBytes(dir + "/tetra.tumblor").substr(0, 4), "#N4\n");
}

// A window nobody can see, hidden or minimised, keeps no thread turning its model; seen
// again, it turns at once, from the angles where it stopped.
TEST_F(ShellTest, AWindowThatCannotBeSeenKeepsNoThreadTurning) {
    Load(Write("tetra.asc", kTetra));
    ASSERT_GT(ViewPulseThreadID, 0);
    DView* view = window->view;
    const struct {
        const char* what;
        void (*away)(BWindow*);
        void (*back)(BWindow*);
    } ways[] = {
        {"hidden", [](BWindow* w) { w->Hide(); }, [](BWindow* w) { w->Show(); }},
        {"minimised", [](BWindow* w) { w->Minimize(true); },
         [](BWindow* w) { w->Minimize(false); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(window->Lock());
        way.away(window);
        window->Unlock();
        kvarnel_testing::ProcessEvents();
        EXPECT_FALSE(window->IsOnScreen());
        EXPECT_EQ(ViewPulseThreadID, -1);
        ASSERT_TRUE(window->Lock());
        const float stopped = view->angleX;
        window->Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_TRUE(window->Lock());
        EXPECT_EQ(view->angleX, stopped);
        way.back(window);
        window->Unlock();
        kvarnel_testing::ProcessEvents();
        EXPECT_TRUE(window->IsOnScreen());
        EXPECT_GT(ViewPulseThreadID, 0);
        // The first tick of the new thread comes at once.
        bool turned = false;
        for (int i = 0; i < 500 && !turned; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(window->Lock());
            turned = view->angleX != stopped;
            window->Unlock();
        }
        EXPECT_TRUE(turned);
    }
}

TEST_F(ShellTest, AboutSaysWhatKvarnelIsWithoutWaiting) {
    Post(MENU_ABOUT);
    ASSERT_EQ(responder.Alerts().size(), 1u);
    const kvarnel_testing::AlertSeen& alert = responder.Alerts()[0];
    EXPECT_EQ(alert.title, "About...");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"mkay"});
    EXPECT_EQ(alert.type, B_INFO_ALERT);
    // The words that must match exactly. The three lines after them are checked by their form
    // alone, so their details can change without touching this test.
    const std::string fixed =
        "Kvarnel 0.4b\n\nA little 3DStudio ASCII -> Tumblor\nscreensaver converter. Won't run in\n"
        "Internet Explorer\n";
    // An ASSERT, because substr below throws when the text is shorter than the fixed part.
    ASSERT_EQ(alert.text.substr(0, fixed.size()), fixed);
    std::vector<std::string> lines;
    std::string rest = alert.text.substr(fixed.size());
    // Splits the rest at the line breaks. For \"a\\nb\" the first round finds the break at 1 and
    // keeps \"a\"; the second finds none, and substr cuts the oversized length at the end of the
    // string and keeps \"b\". A line break at the very end would give one more, empty line and
    // fail the count of three.
    for (size_t start = 0;;) {
        const size_t end = rest.find('\n', start);
        lines.push_back(rest.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << rest;
    EXPECT_EQ(lines[0].rfind("Made by ", 0), 0u);
    EXPECT_NE(lines[1].find('@'), std::string::npos);
    EXPECT_EQ(lines[2].rfind("https://", 0), 0u);
}

TEST_F(ShellTest, UnknownMessagesChangeNothing) {
    Load(Write("tetra.asc", kTetra));
    // Moves the state away from its defaults, so a message that wrongly reset something would be
    // noticed.
    Post(MENU_MOVE);
    struct Snapshot {
        bool move, fade, wire, moveObject, fadeColors, wireframe, save;
        int32 zoom, vertices, faces;
        BFilePanel* panel;
        thread_id thread;
        // The defaulted comparison takes in each field of the struct, so one added later is
        // compared without further work.
        bool operator==(const Snapshot&) const = default;
    };
    // Taken under a single lock, so the values belong to one moment. The angles are left out on
    // purpose: the animation goes on turning the model between the two snapshots.
    auto snap = [this] {
        window->Lock();
        Snapshot s{window->moveItem->IsMarked(),
                   window->fadeItem->IsMarked(),
                   window->wireframeItem->IsMarked(),
                   window->view->moveObject,
                   window->view->fadeColors,
                   window->view->wireframe,
                   window->saveItem->IsEnabled(),
                   window->view->zoomDistance,
                   window->view->vertexCount,
                   window->view->faceCount,
                   window->panel,
                   ViewPulseThreadID};
        window->Unlock();
        return s;
    };
    const Snapshot before = snap();
    const size_t alerts = responder.Alerts().size();
    // Two codes the window does not know, a system message without its contents, and zero. The
    // thread number in the snapshot also shows that none of them started a new load.
    for (uint32 code : {FourCharCode("XXXX"), FourCharCode("MNLX"), B_REFS_RECEIVED, 0u}) {
        Post(code);
    }
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(responder.Alerts().size(), alerts);
    // The one panel is that of the load at the beginning.
    EXPECT_EQ(responder.Panels().size(), 1u);
}

TEST_F(ShellTest, EveryWayOfQuittingEndsWindowAndThread) {
    // While an alert is up a close request waits for it, then closes.
    enum Way {
        kQuitItem,
        kCloseBox,
        kHook,
        kCloseBoxPressed,
        kCloseBoxUnderAlert,
        kCtrlQUnderAlert
    };
    for (Way way :
         {kQuitItem, kCloseBox, kHook, kCloseBoxPressed, kCloseBoxUnderAlert, kCtrlQUnderAlert}) {
        SCOPED_TRACE(way);
        // The window is gone after each round, so from the second round on a new one is made. The
        // first round uses the one the test began with.
        if (window == nullptr) {
            window = new Appwindow(kAppwindowFrame);
            kvarnel_testing::ProcessEvents();
        }
        Load(Write("tetra.asc", kTetra));
        const thread_id thread = ViewPulseThreadID;
        ASSERT_GT(thread, 0);
        // An open panel and a running animation are the harder case for quitting: both have to be
        // dealt with before the window goes.
        Post(MENU_SAVE);  // left open
        ASSERT_NE(window->panel, nullptr);
        switch (way) {
            case kQuitItem:
                Post(MENU_QUIT);
                break;
            case kCloseBox:
                Post(B_QUIT_REQUESTED);
                break;
            case kHook: {
                window->Lock();
                BFilePanel* panel = window->panel;
                // Calls the hook directly and asks for nothing else. The window must still be gone
                // once the events have run, as checked after the switch.
                EXPECT_TRUE(window->QuitRequested());
                // Hidden, not deleted.
                EXPECT_EQ(window->panel, panel);
                EXPECT_FALSE(panel->IsShowing());
                window->Unlock();
                kvarnel_testing::ProcessEvents();
                break;
            }
            case kCloseBoxPressed:
                kvarnel_testing::PressCloseBox(window);
                break;
            case kCloseBoxUnderAlert:
            case kCtrlQUnderAlert: {
                bool stayed = false;
                // The callback has to be in place before the load that raises the alert. It holds
                // references to local variables, which is fine because the alert comes and goes
                // inside the Load below. \"stayed\" starts out false, so a callback that did not
                // run fails the test as well.
                responder.DuringNextAlert([&] {
                    if (way == kCloseBoxUnderAlert) {
                        kvarnel_testing::PressCloseBox(window);
                    } else {
                        kvarnel_testing::PressKey(window, kvarnel_testing::Key::kCtrlQ);
                    }
                    stayed = be_app->CountWindows() == 1;
                });
                Load(Write("empty.asc", ""));
                EXPECT_TRUE(stayed) << "closed under the alert";
                EXPECT_EQ(responder.Alerts().back().title, "Empty file");
                break;
            }
        }
        EXPECT_EQ(be_app->CountWindows(), 0);
        // The window no longer exists, so the pointer is cleared before anything can use it; the
        // next round also takes the null as its sign to make a new one.
        window = nullptr;
        // kill_thread serves as a probe here: for a thread that has already ended it returns
        // B_BAD_THREAD_ID.
        EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID);
        EXPECT_EQ(ViewPulseThreadID, -1);
    }
}

TEST_F(ShellTest, ClosedWindowLeavesNoWidgetBehind) {
    // Detached views keep their widgets reachable, so the leak checker cannot
    // see them; count the widgets instead.
    window->Lock();
    // Quit is called with the lock held and ends the window, so no Unlock follows it.
    window->Quit();
    window = nullptr;
    kvarnel_testing::ProcessEvents();
    // The number to come back to, counted with no window open. Widgets that outlive windows are
    // thus in both counts and do not disturb the comparison.
    const int32 before = kvarnel_testing::WidgetCount();
    window = new Appwindow(kAppwindowFrame);
    kvarnel_testing::ProcessEvents();
    Load(Write("tetra.asc", kTetra));
    // Zooms twice, out and back, so that widgets made or moved by resizing are covered too.
    for (int i = 0; i < 2; i++) {
        window->Lock();
        window->Zoom();
        window->Unlock();
        kvarnel_testing::ProcessEvents();
    }
    Post(MENU_SAVE);  // left open
    // Shows that the count does see the window's widgets; otherwise the equality at the end would
    // prove nothing.
    EXPECT_GT(kvarnel_testing::WidgetCount(), before);
    Post(MENU_QUIT);
    window = nullptr;
    EXPECT_EQ(kvarnel_testing::WidgetCount(), before);
}

// Quitting must also work when there is no animation thread to stop and no panel to close.
TEST_F(ShellTest, WindowWithoutAnyLoadQuitsCleanly) {
    Post(MENU_QUIT);
    EXPECT_EQ(be_app->CountWindows(), 0);
    EXPECT_EQ(ViewPulseThreadID, -1);
    window = nullptr;
}

}  // namespace
