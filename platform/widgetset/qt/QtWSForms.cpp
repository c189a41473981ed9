// The form's peer: its window, menu bar, client area and icon.
#include <QBuffer>
#include <QImageReader>

#include "platform/widgetset/qt/QtWrappers.hpp"

namespace QtWS {

// An icon file's images, each size of it.
QIcon IconOf(const std::string &icoBytes) {
    QIcon icon;
    QByteArray data(icoBytes.data(), static_cast<qsizetype>(icoBytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (i > 0 && !reader.jumpToNextImage()) break;
        QImage image = reader.read();
        if (image.isNull()) break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

TQtFormPeer &QtParent(TFormPeer *parent) {
    auto *peer = dynamic_cast<TQtFormPeer *>(parent);
    if (!peer) throw Exception("A control of the Qt widget set needs a form of it");
    return *peer;
}

}  // namespace QtWS

std::unique_ptr<TFormPeer> TQtWidgetSet::CreateFormPeer(TForm *form) {
    return std::make_unique<QtWS::TQtFormPeer>(form);
}
