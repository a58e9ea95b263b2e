#include "platform/interface/Box.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "platform/interface/ControlDefs.h"

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), fBorder(border) {
    SetViewColor(kvarnel_private::PanelColors().panel);
    SetLowColor(kvarnel_private::PanelColors().panel);
}

BBox::~BBox() = default;

void BBox::SetLabel(const char* label) {
    fHasLabel = label && label[0] != '\0';
    fLabel = fHasLabel ? label : "";
    Invalidate();
}

void BBox::SetBorder(border_style border) {
    fBorder = border;
    Invalidate();
}

void BBox::FrameResized(float /*newWidth*/, float /*newHeight*/) {
    // The border runs along the edges, so all of it moves.
    Invalidate();
}

void BBox::Draw(BRect /*updateRect*/) {
    QPainter* painter = Painter();
    if (!painter) {
        return;
    }
    const int right = static_cast<int>(Bounds().Width());
    const int bottom = static_cast<int>(Bounds().Height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QFont font = kvarnel_private::ControlFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);

    const kvarnel_private::KitColors& colors = kvarnel_private::PanelColors();
    auto qt = [](rgb_color c) { return QColor(c.red, c.green, c.blue); };
    // With a label the top edge runs through the middle of its text.
    const int top = fHasLabel ? metrics.ascent() / 2 + 1 : 0;
    switch (fBorder) {
        case B_FANCY_BORDER:
            painter->setPen(qt(colors.boxEdge));
            painter->drawRect(0, top, right - 1, bottom - 1 - top);
            painter->setPen(qt(colors.lit));
            painter->drawLine(1, top + 1, right - 2, top + 1);
            painter->drawLine(1, top + 1, 1, bottom - 2);
            painter->drawLine(0, bottom, right, bottom);
            painter->drawLine(right, top, right, bottom);
            break;
        case B_PLAIN_BORDER:
            painter->setPen(qt(colors.boxEdge));
            painter->drawRect(0, top, right, bottom - top);
            break;
        case B_NO_BORDER:
            break;
    }
    if (fHasLabel) {
        const QString text = QString::fromUtf8(fLabel.c_str());
        const int width = metrics.horizontalAdvance(text);
        painter->fillRect(QRect(6, 0, width + 6, metrics.height()), qt(colors.panel));
        painter->setPen(qt(colors.text));
        painter->drawText(9, metrics.ascent(), text);
    }
    painter->restore();
}
