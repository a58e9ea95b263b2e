// The peer for the window's own cost: the least a Qt 6 program does to show a picture that
// changes a hundred times a second. A main window with a one-menu menu bar and a fixed-size
// widget as its central widget, filled with QPainter::fillRect in a colour that changes every
// frame; update() from a precise 10 ms timer.
// Usage: peer_qt_repaint WIDTH HEIGHT
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

class Filled : public QWidget {
public:
    Filled(int width, int height) { setFixedSize(width, height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fFrame++;
        painter.fillRect(rect(), QColor::fromHsv(fFrame % 360, 255, 255));
    }

private:
    int fFrame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 401;
    const int height = argc > 2 ? std::atoi(argv[2]) : 312;
    QMainWindow window;
    window.setWindowTitle("Peer");
    window.menuBar()->addMenu("File");
    auto* filled = new Filled(width, height);
    window.setCentralWidget(filled);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, filled, [filled] { filled->update(); });
    timer.start(10);
    window.show();
    return app.exec();
}
