// What every control of the Qt widget set shares: cursor shapes and fonts.
#include <QFontDatabase>

#include "platform/widgetset/qt/QtWrappers.hpp"

namespace QtWS {

// The class library's cursor identifiers that have a toolkit shape.
Qt::CursorShape CursorShape(TCursor cursor, Qt::CursorShape normal) {
    switch (cursor) {
        case -1:
            return Qt::BlankCursor;  // crNone
        case -2:
            return Qt::ArrowCursor;  // crArrow
        case -3:
            return Qt::CrossCursor;  // crCross
        case -4:
            return Qt::IBeamCursor;  // crIBeam
        case -6:
            return Qt::SizeBDiagCursor;  // crSizeNESW
        case -7:
            return Qt::SizeVerCursor;  // crSizeNS
        case -8:
            return Qt::SizeFDiagCursor;  // crSizeNWSE
        case -9:
            return Qt::SizeHorCursor;  // crSizeWE
        case -10:
            return Qt::UpArrowCursor;  // crUpArrow
        case -11:
            return Qt::WaitCursor;  // crHourGlass
        case -18:
            return Qt::ForbiddenCursor;  // crNo
        case -19:
            return Qt::BusyCursor;  // crAppStart
        case -20:
            return Qt::WhatsThisCursor;  // crHelp
        case -21:
            return Qt::PointingHandCursor;  // crHandPoint
        case -22:
            return Qt::SizeAllCursor;  // crSizeAll
        default:
            return normal;  // crDefault and the rest
    }
}

}  // namespace QtWS

QFont QtFontOf(const TFontData &font) {
    QString family = QtText::ToUnicode(font.Name);
    const QStringList families = QFontDatabase::families();
    if (!families.contains(family, Qt::CaseInsensitive) && families.contains(QtFallbackFamily))
        family = QtFallbackFamily;
    QFont f(family);
    // A negative height is the character height in pixels; a positive one the height of
    // the character cell, which for these fonts is close enough to the same.
    int pixels = font.Height < 0 ? -font.Height : font.Height;
    if (pixels > 0) f.setPixelSize(pixels);
    f.setBold(font.Style & 1);
    f.setItalic(font.Style & 2);
    f.setUnderline(font.Style & 4);
    f.setStrikeOut(font.Style & 8);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

QWidget *QtWidgetOf(const TControlPeer *peer) {
    auto *qt = dynamic_cast<const QtWS::TQtPeer *>(peer);
    return qt ? qt->Widget() : nullptr;
}
