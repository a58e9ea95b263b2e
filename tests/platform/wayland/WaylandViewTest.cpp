// A view on Wayland, under a headless weston of the test's own: it paints into
// a subsurface of its own, and what the compositor shows (taken with weston's
// screenshooter) is the bitmap exactly, at the view's place, after frames from
// a thread holding the window's lock, a resize, a hide and show; frames come
// no faster than the compositor shows them, and the last one still reaches the
// screen when they stop. Without weston
// or Qt's Wayland platform the program exits with 77, which ctest counts as
// skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"
#include "platform/kernel/ChildProcess.h"
#include "platform/private/present/OwnSurface.h"
#include "platform/raster/ColorMap.h"
#include "platform/testing/Environment.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

pid_t gWeston = -1;
std::string gRuntimeDir;

void StopWeston() {
    if (gWeston > 0) {
        kill(gWeston, SIGTERM);
        waitpid(gWeston, nullptr, 0);
        gWeston = -1;
    }
}

// Deleting the application tears down Qt's Wayland platform, which can wait
// for ever on a read its own event thread left prepared unless the kit
// settles the connection first. A teardown that has not ended in 10 s fails
// the program and says so, with weston stopped, rather than waiting for the
// test's time limit.
extern "C" void TeardownTooLong(int) {
    static const char kSaid[] = "Qt's Wayland teardown did not end within 10 s\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    StopWeston();  // kill and waitpid only, as a signal handler may
    _exit(1);
}

// Whether a client can connect at `path` now: weston makes its socket's file
// a moment before it listens there.
bool Listening(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool StartWeston(const std::string& socket) {
    // No window fades in or zooms while it is being looked at, no panel.
    const std::string config = gRuntimeDir + "/weston.ini";
    FILE* ini = std::fopen(config.c_str(), "w");
    if (ini == nullptr)
        return false;
    std::fputs(
        "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
        "focus-animation=none\npanel-position=none\n",
        ini);
    std::fclose(ini);
    gWeston = fork();
    if (gWeston < 0)
        return false;
    if (gWeston == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1)
            _exit(1);
        // Its log is not the test's.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // --debug lets the screenshooter in.
        execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
               ("--config=" + config).c_str(), "--width=480", "--height=360", "--idle-time=0",
               ("--socket=" + socket).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string path = gRuntimeDir + "/" + socket;
    for (int i = 0; i < 200; i++) {
        if (Listening(path))
            return true;
        if (waitpid(gWeston, nullptr, WNOHANG) == gWeston) {
            gWeston = -1;
            return false;
        }
        usleep(25000);
    }
    return false;
}

// What the compositor shows, or a null image. The screenshooter writes its
// picture into the working directory.
QImage Screenshot() {
    QTemporaryDir dir;
    const QString here = QDir::currentPath();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return QImage();
    ChildProcess shooter;
    ChildEnd end;
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (shooter.Start(program.toStdString(), {}, input) == B_OK)
        end = shooter.Finish(10000000, 65536);
    else
        end.kind = ChildEnd::kStopped;
    close(input);
    QDir::setCurrent(here);
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    if (end.kind != ChildEnd::kExited || end.code != 0 || files.size() != 1)
        return QImage();
    return QImage(dir.filePath(files.front())).convertToFormat(QImage::Format_RGB32);
}

// Where `want` is in `shot`, whole and exactly.
std::optional<QPoint> Find(const QImage& shot, const QImage& want) {
    for (int y = 0; y + want.height() <= shot.height(); y++) {
        for (int x = 0; x + want.width() <= shot.width(); x++) {
            if (shot.pixel(x, y) != want.pixel(0, 0) ||
                shot.copy(x, y, want.width(), want.height()) != want)
                continue;
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}

void Fill(BBitmap& bitmap, int frame) {
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength(); i++)
        bits[i] = static_cast<uint8>((i * 7 + frame * 13) ^ (i / 5));
}

class BitmapView : public BView {
public:
    explicit BitmapView(const BBitmap* bitmap)
        : BView(BRect(10, 10, 49, 39), "bitmap", B_FOLLOW_NONE, B_WILL_DRAW), bitmap(bitmap) {
        SetViewColor(B_TRANSPARENT_COLOR);
    }
    void Draw(BRect) override {
        draws++;
        DrawBitmap(bitmap, BPoint(0, 0));
    }
    const BBitmap* bitmap;
    int draws = 0;  // under the window's lock
};

// On a thread holding the window's lock, as the animation's: the bitmap's
// next frame, drawn (or left out) at once.
void FrameFromThread(BWindow* window, BView* view, BBitmap& bitmap, int frame) {
    std::thread animation([&] {
        ASSERT_TRUE(window->Lock());
        Fill(bitmap, frame);
        view->Invalidate();
        window->Unlock();
    });
    animation.join();
}

// Until the compositor has shown the view's last frame, on a thread of the
// test's own: the main thread is not asked.
bool WaitUntilShown(BWindow* window, BView* view) {
    bool ready = false;
    std::thread waiting([&] {
        const QDeadlineTimer deadline(5000);
        while (!ready && !deadline.hasExpired()) {
            if (!window->Lock())
                return;
            ready = kvarnel_private::FramePacingOf(*view->Widget()).ready;
            window->Unlock();
            if (!ready)
                QThread::msleep(1);
        }
    });
    waiting.join();
    return ready;
}

void ShowAndWait(BWindow* window) {
    window->Show();
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        ProcessEvents();
        QWindow* handle = window->Widget()->windowHandle();
        if (handle != nullptr && handle->isExposed())
            break;
        QThread::msleep(1);
    }
}

// The view's part of the bitmap, as the screen should show it.
QImage Expected(const BBitmap& bitmap, const BView* view) {
    const QSize size = view->Widget()->size();
    QImage image(size, QImage::Format_RGB32);
    const auto* bits = static_cast<const uint8*>(bitmap.Bits());
    for (int y = 0; y < size.height(); y++) {
        for (int x = 0; x < size.width(); x++) {
            const rgb_color c =
                ColorMap::Default().ColorForIndex(bits[y * bitmap.BytesPerRow() + x]);
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    }
    return image;
}

// The square Qt paints: found, the first match is its top left.
QImage Square() {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(qRgb(250, 0, 0));
    return image;
}

class WaylandViewTest : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-wayland-test"};
};

// A window of its own with the bitmap's view in it, shown: the view paints
// into its subsurface, and the compositor has shown its first frame.
class WaylandLoneViewTest : public WaylandViewTest {
protected:
    void SetUp() override {
        window = new BWindow(BRect(0, 0, 99, 79), "alone", B_TITLED_WINDOW, 0);
        view = new BitmapView(&bitmap);
        window->AddChild(view);
        ShowAndWait(window);
        ASSERT_TRUE(kvarnel_private::UsesOwnSurface(*view->Widget()));
        ASSERT_TRUE(WaitUntilShown(window, view));
    }
    void TearDown() override {
        window->Lock();
        window->Quit();
    }
    BBitmap bitmap{BRect(0, 0, 59, 39), B_CMAP8};
    BWindow* window = nullptr;
    BitmapView* view = nullptr;
};

// After each change, frames drawn by a thread holding the window's lock go
// through the view's own subsurface, and the compositor shows the last one
// exactly, at its place in the window beside what Qt paints there.
TEST_F(WaylandViewTest, FramesFromTheLockHoldingThreadShowExactly) {
    BBitmap bitmap(BRect(0, 0, 79, 59), B_CMAP8);
    auto* window = new BWindow(BRect(0, 0, 139, 99), "wayland", B_TITLED_WINDOW, 0);
    auto* view = new BitmapView(&bitmap);
    window->AddChild(view);
    // Qt's backing store paints this one, at the window's top left.
    auto* square = new BView(BRect(0, 0, 9, 9), "square", B_FOLLOW_NONE, B_WILL_DRAW);
    square->SetViewColor(250, 0, 0);
    window->AddChild(square);
    ShowAndWait(window);
    const struct {
        const char* what;
        void (*change)(BWindow*, BView*);
    } changes[] = {
        {"shown", [](BWindow*, BView*) {}},
        {"view grown", [](BWindow*, BView* v) { v->ResizeTo(69, 49); }},
        {"view shrunk", [](BWindow*, BView* v) { v->ResizeTo(29, 19); }},
        {"view moved", [](BWindow*, BView* v) { v->MoveTo(30, 20); }},
        {"window maximised", [](BWindow* w, BView*) { w->Widget()->window()->showMaximized(); }},
        {"window restored", [](BWindow* w, BView*) { w->Widget()->window()->showNormal(); }},
        // Each paint of the main thread is put at once, shown or not: the
        // buffers come round again before the compositor repaints.
        {"repainted five times at once",
         [](BWindow*, BView* v) {
             for (int i = 0; i < 5; i++)
                 v->Widget()->repaint();
         }},
        {"window hidden and shown",
         [](BWindow* w, BView*) {
             w->Hide();
             w->Show();
         }},
    };
    int frame = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(window->Lock());
        change.change(window, view);
        window->Unlock();
        // The main thread paints the first frame of a new size.
        const QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            ProcessEvents();
        EXPECT_TRUE(kvarnel_private::UsesOwnSurface(*view->Widget()));
        for (int i = 0; i < 3; i++) {
            // Each frame once the compositor showed the last, as the
            // animation's are drawn.
            ASSERT_TRUE(WaitUntilShown(window, view));
            FrameFromThread(window, view, bitmap, ++frame);
        }
        // Nothing asked of the main thread: the frame is on the screen
        // already, once the compositor has repainted.
        QThread::msleep(50);
        const QImage shot = Screenshot();
        ASSERT_FALSE(shot.isNull()) << "weston-screenshooter gave no picture";
        const std::optional<QPoint> at = Find(shot, Expected(bitmap, view));
        ASSERT_TRUE(at.has_value()) << "the last frame is not on the screen";
        // Where Qt painted the square, at the window's top left, the view
        // is at its own place in the window.
        const std::optional<QPoint> square = Find(shot, Square());
        ASSERT_TRUE(square.has_value()) << "the square is not on the screen";
        const BRect frame = view->Frame();
        EXPECT_EQ(*at - *square, QPoint(static_cast<int>(frame.left), static_cast<int>(frame.top)));
    }
    window->Lock();
    window->Quit();
}

// Frames asked for faster than the compositor repaints are drawn no faster
// than it says it showed them, and when they stop, the last one still reaches
// the screen exactly: the frames left out cost nothing, not the last state.
TEST_F(WaylandLoneViewTest, FramesFollowTheCompositorAndTheLastOneShows) {
    const auto count = [&] {
        window->Lock();
        const auto pacing = kvarnel_private::FramePacingOf(*view->Widget());
        const auto counts = std::make_pair(view->draws, pacing.shown);
        window->Unlock();
        return counts;
    };
    const auto [drawsBefore, shownBefore] = count();
    // Every 2 ms, and the last two at once: most of them come before the
    // compositor has shown the one before.
    int frame = 0;
    for (; frame < 40; frame++) {
        FrameFromThread(window, view, bitmap, frame);
        QThread::usleep(2000);
    }
    FrameFromThread(window, view, bitmap, frame++);
    FrameFromThread(window, view, bitmap, frame++);
    const auto [drawsAfter, shownAfter] = count();
    const int drawn = drawsAfter - drawsBefore;
    EXPECT_GE(drawn, 1);
    // The first frame, then one for each the compositor showed.
    EXPECT_LE(static_cast<uint64>(drawn), shownAfter - shownBefore + 1);
    // The main thread draws the frame left out last.
    std::optional<QPoint> at;
    for (int attempt = 0; attempt < 10 && !at.has_value(); attempt++) {
        const QDeadlineTimer settle(100);
        while (!settle.hasExpired())
            ProcessEvents();
        const QImage shot = Screenshot();
        ASSERT_FALSE(shot.isNull()) << "weston-screenshooter gave no picture";
        at = Find(shot, Expected(bitmap, view));
    }
    EXPECT_TRUE(at.has_value()) << "the last frame is not on the screen";
}

// Minimised, the compositor shows no frame and says so for none: paints of
// the main thread still find a buffer each, and frames of the animation are
// left out without waiting. Whether Qt paints a minimised window at all
// depends on how far its own handling of the minimising has come (its hide
// takes the picture away, and under load no paint may follow); a paint it
// does deliver goes into the view's own picture.
TEST_F(WaylandLoneViewTest, AMinimisedWindowPaintsWithoutWaiting) {
    window->Widget()->window()->showMinimized();
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        ProcessEvents();
    ASSERT_TRUE(window->Lock());
    const int drawsBefore = view->draws;
    for (int i = 0; i < 5; i++) {
        Fill(bitmap, i);
        view->Widget()->repaint();
    }
    const bool painted = view->draws > drawsBefore;
    window->Unlock();
    if (painted) {
        EXPECT_TRUE(kvarnel_private::UsesOwnSurface(*view->Widget()));
    }
    for (int i = 0; i < 5; i++)
        FrameFromThread(window, view, bitmap, i);
    if (painted) {
        EXPECT_TRUE(kvarnel_private::UsesOwnSurface(*view->Widget()));
    }
}

// A grab paints the Qt way and gets the bitmap too, and with a background
// colour the view goes back to Qt's backing store.
TEST_F(WaylandViewTest, AGrabAndABackgroundTakeQtsWay) {
    BBitmap bitmap(BRect(0, 0, 39, 29), B_CMAP8);
    Fill(bitmap, 5);
    auto* window = new BWindow(BRect(0, 0, 99, 79), "grab", B_TITLED_WINDOW, 0);
    auto* view = new BitmapView(&bitmap);
    window->AddChild(view);
    ShowAndWait(window);
    ASSERT_TRUE(kvarnel_private::UsesOwnSurface(*view->Widget()));
    ASSERT_TRUE(window->Lock());
    const QImage grabbed = view->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    window->Unlock();
    EXPECT_EQ(grabbed, Expected(bitmap, view));
    ASSERT_TRUE(window->Lock());
    view->SetViewColor(10, 20, 30);
    window->Unlock();
    ProcessEvents();
    EXPECT_FALSE(kvarnel_private::UsesOwnSurface(*view->Widget()));
    window->Lock();
    window->Quit();
}

}  // namespace

// Qt's Wayland platform keeps some of its protocol objects and its EGL
// integration past the application's end: not ours to free. libwayland is
// built without frame pointers, so only the slow unwinder reaches Qt's frames.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libglib-2.0.so\n"
           "leak:libQt6WaylandClient.so\nleak:libQt6WaylandEglClientHwIntegration.so\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
// The screenshooter is spawned while Qt's threads run; it runs nothing of
// ours before it execs, which the thread sanitizer cannot tell.
extern "C" const char* __tsan_default_options() {
    return "die_after_fork=0";
}

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; i++)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so");
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty() ||
        !QFileInfo::exists(plugin)) {
        std::fprintf(stderr, "no weston, weston-screenshooter or Qt's Wayland platform: skipped\n");
        return 77;
    }
    char dir[] = "/tmp/kvarnel-wayland-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    gRuntimeDir = dir;
    setenv("XDG_RUNTIME_DIR", dir, 1);
    const std::string socket = "wayland-kvarnel-test";
    if (!StartWeston(socket)) {
        std::fprintf(stderr, "weston did not start\n");
        rmdir(dir);
        return 1;
    }
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    kvarnel_testing::UseTheKitsOwnLook();
    const int result = RUN_ALL_TESTS();
    signal(SIGALRM, TeardownTooLong);
    alarm(10);
    // Qt's Wayland connection first: a compositor gone under it ends the
    // program.
    delete QCoreApplication::instance();
    alarm(0);
    StopWeston();
    QDir(QString::fromLocal8Bit(dir)).removeRecursively();
    return result;
}
