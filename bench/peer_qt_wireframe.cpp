// A peer that does the window's work the way a plain Qt 6 program would: the same main
// window as peer_qt_repaint, its widget filled black and the model's outlines drawn over it
// with QPainter::drawLines (a one-pixel pen, no antialiasing) a hundred times a second. The
// model is read and turned by our own reader and projection (rotation sliders at their
// maximum, the middle of the widget), each face in its colour of the default fade, and only
// the edges that no later face draws, as the view draws them: what differs is Qt's drawing
// and its backing store against our raster and picture.
// Usage: peer_qt_wireframe MODEL WIDTH HEIGHT ZOOM_DISTANCE
#include <QApplication>
#include <QLine>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/DefaultColors.h"
#include "geometry/Reader.h"
#include "view/ColorFade.h"
#include "view/LastEdges.h"
#include "view/Projection.h"
#include "view/StartValues.h"

namespace {

constexpr int32 kSpeed = 20;  // each rotation slider's maximum

class Wireframe : public QWidget {
public:
    Wireframe(MeshModel model, int width, int height, int32 zoomDistance)
        : fModel(std::move(model)), fZoomDistance(zoomDistance) {
        setFixedSize(width, height);
        fMasks = fEdges.For(fModel.faces.data(), fModel.faceCount, MAX_VERTICES);
        ColorFade fade(kDefaultStartColor, kDefaultEndColor, fModel.faceCount);
        for (int32 j = 0; j < fModel.faceCount; j++) {
            const rgb_color c = fade.Current();
            fColors.push_back(QColor(c.red, c.green, c.blue));
            fade.Advance();
        }
    }

    void Step() {
        fAngleX = projection::Advanced(fAngleX, kSpeed);
        fAngleY = projection::Advanced(fAngleY, kSpeed);
        fAngleZ = projection::Advanced(fAngleZ, kSpeed);
        projection::ProjectAll(fModel.vertices.data(), fModel.vertexCount,
                               projection::Rotation(fAngleX, fAngleY, fAngleZ), fZoomDistance,
                               BaseCenterX(width() - 1), BaseCenterY(height() - 1));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Faces of one colour in a row go out in one call.
        const Vertex* v = fModel.vertices.data();
        for (int32 j = 0; j < fModel.faceCount;) {
            const QColor color = fColors[j];
            fLines.clear();
            for (; j < fModel.faceCount && fColors[j] == color; j++) {
                const FaceDef& f = fModel.faces[j];
                const uint8 mask = fMasks[j];
                const QPoint a(v[f.a].sx, v[f.a].sy), b(v[f.b].sx, v[f.b].sy),
                    c(v[f.c].sx, v[f.c].sy);
                if (mask & 1)
                    fLines.emplace_back(a, b);
                if (mask & 2)
                    fLines.emplace_back(b, c);
                if (mask & 4)
                    fLines.emplace_back(c, a);
            }
            painter.setPen(QPen(color, 0));
            painter.drawLines(fLines.data(), static_cast<int>(fLines.size()));
        }
    }

private:
    MeshModel fModel;
    int32 fZoomDistance;
    LastEdges fEdges;
    const uint8* fMasks = nullptr;
    std::vector<QColor> fColors;
    std::vector<QLine> fLines;
    float fAngleX = 0.0f, fAngleY = 0.0f, fAngleZ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: peer_qt_wireframe MODEL WIDTH HEIGHT ZOOM_DISTANCE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LoadResult loaded =
        ReadModelBytes(bytes.data(), static_cast<off_t>(bytes.size()), ReaderOptions(), nullptr);
    if (!in || loaded.status != B_OK) {
        std::fprintf(stderr, "peer_qt_wireframe: %s: no wireframe model read\n", argv[1]);
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle("Peer");
    window.menuBar()->addMenu("File");
    auto* wireframe = new Wireframe(std::move(loaded.model), std::atoi(argv[2]), std::atoi(argv[3]),
                                    std::atoi(argv[4]));
    window.setCentralWidget(wireframe);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, wireframe, [wireframe] { wireframe->Step(); });
    timer.start(10);
    window.show();
    return app.exec();
}
