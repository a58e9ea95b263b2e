// Inside the kits: a widget's own picture in memory shared with the X server,
// put into the widget's native window past Qt's backing store.
//
// Qt's X11 backing store asks the server for a reply before anything paints
// over a part it has sent, and the main thread sleeps for it: a second wake-up
// every frame. Here the server's reply to a request sent behind each put is
// only looked for when the next frame begins, by then long there, so a frame
// costs the main thread no sleep of its own. The puts go over a connection of
// our own where the server allows it, so that their replies wake no thread of
// Qt's either.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

class QWidget;

namespace kvarnel_private {

class X11Surface {
public:
    // Null unless the application runs on an X server on this machine (over
    // its local socket), which shares memory with it, keeps 32-bit pixels in
    // Qt's RGB32 layout and gives the first picture; and null where
    // QT_XCB_NO_MITSHM turns shared memory off. Makes the widget a native
    // window.
    static std::unique_ptr<X11Surface> Create(QWidget* widget);
    ~X11Surface();

    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    // Main thread, or a thread holding the window's lock: the picture at this size, to paint into,
    // once the server has read the last put. Keeps its pixels between frames unless the size
    // changes. Null when shared memory could not be had.
    QImage* Begin(QSize size);
    // The same: shows the part `rect` of the picture in the window. With
    // `inQtsOrder`, returns once the server has shown it, so that whatever Qt
    // sends after the paint it asked for (a grab, a widget drawn over ours)
    // comes after the frame: on a connection of our own nothing else orders
    // the two.
    void Put(const QRect& rect, bool inQtsOrder = false);
    // The picture's size; empty while there is none.
    QSize Size() const { return fImage.size(); }

    struct Native;

private:
    explicit X11Surface(std::unique_ptr<Native> native);
    void WaitForServer();
    void Release();

    std::unique_ptr<Native> fNative;
    QImage fImage;
};

}  // namespace kvarnel_private
