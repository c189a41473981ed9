// The toolkit wrappers that the Qt peers share (the form's window and its peer, the
// cursor shapes, icons), as each widget set's units share their toolkit's wrappers.
// Only the files of this widget set include it.
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/WidgetSet.hpp"
#include "platform/widgetset/qt/QtText.hpp"
#include "platform/widgetset/qt/QtWidgetSet.hpp"

namespace QtWS {

using QtText::ToUnicode;

// The toolkit's shape for one of the class library's cursor identifiers; `normal` for
// crDefault and those it has none for.
Qt::CursorShape CursorShape(TCursor cursor, Qt::CursorShape normal);

// An icon file's images, each size of it.
QIcon IconOf(const std::string &icoBytes);

// What every peer of this widget set has: its widget.
class TQtPeer {
public:
    virtual ~TQtPeer() = default;
    virtual QWidget *Widget() const = 0;
};

// The window of a form. Its close box asks the form to close instead of closing.
class FormWindow : public QMainWindow {
public:
    explicit FormWindow(TForm *form) : form_(form) {}

    // The outer size wanted; the window's own size follows once the frame is known.
    void SetOuterBounds(const QRect &outer) {
        outer_ = outer;
        Fit(true);
    }

protected:
    void closeEvent(QCloseEvent *event) override {
        event->ignore();
        form_->Close();
    }

    bool event(QEvent *event) override {
        bool done = QMainWindow::event(event);
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (fitting_) Fit(false);
                break;
            default:
                break;
        }
        return done;
    }

private:
    // The window manager's frame is known only some time after the window is shown; the
    // first time it is, the window is made smaller by it, so that the frame has the
    // outer size. Sizes and moves that leave the frame as it is are the user's.
    void Fit(bool always) {
        QRect frame = frameGeometry(), inner = geometry();
        QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (!always && margins == applied_) return;
        applied_ = margins;
        if (!margins.isNull() && isVisible()) fitting_ = false;
        if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            return;
        move(outer_.topLeft());
        resize(std::max(outer_.width() - margins.left() - margins.right(), 1),
               std::max(outer_.height() - margins.top() - margins.bottom(), 1));
    }

    TForm *form_;
    QRect outer_;
    QMargins applied_;
    bool fitting_ = true;
};

class TQtFormPeer : public TFormPeer, public TQtPeer {
public:
    explicit TQtFormPeer(TForm *form) : window_(new FormWindow(form)) {
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        client_ = new QWidget(window_);
        client_->setObjectName("client");
        window_->setCentralWidget(client_);
        menuBar_ = window_->menuBar();
        menuBar_->setNativeMenuBar(false);
        menuBar_->setCursor(Qt::ArrowCursor);
        menuBar_->hide();  // until it has an item, as a form without a menu
        SetObjectName(window_, form);
    }
    ~TQtFormPeer() override { DeleteWidget(window_); }

    QWidget *Widget() const override { return window_; }
    QWidget *Client() const { return client_; }

    void SetBounds(int left, int top, int width, int height) override {
        window_->SetOuterBounds(QRect(left, top, width, height));
    }
    void SetVisible(bool visible) override {
        if (visible) {
            window_->show();
            window_->raise();
            window_->activateWindow();
        } else {
            window_->hide();
        }
    }
    void SetCursor(TCursor cursor) override {
        client_->setCursor(CursorShape(cursor, Qt::ArrowCursor));
    }
    void SetCaption(const AnsiString &text) override { window_->setWindowTitle(ToUnicode(text)); }
    void SetFont(const TFontData &font) override {
        // The menu bar takes the form's font too: the system's Japanese menu font is of
        // the same make and size.
        window_->setFont(QtFontOf(font));
    }
    void SetTabOrder(int) override {}

    // The menu bar, shown from its first item on.
    QMenuBar *MenuBar() const {
        menuBar_->show();
        return menuBar_;
    }
    void SetIcon(const std::string &icoBytes) override { window_->setWindowIcon(IconOf(icoBytes)); }

    // The controls in their tab order; the same order twice keeps the order they came in.
    void PlaceInTabOrder(QWidget *widget, int order) {
        auto at = std::find_if(tabOrder_.begin(), tabOrder_.end(),
                               [widget](const auto &e) { return e.second == widget; });
        if (at != tabOrder_.end()) tabOrder_.erase(at);
        tabOrder_.emplace_back(order, widget);
        std::stable_sort(tabOrder_.begin(), tabOrder_.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 1; i < tabOrder_.size(); ++i)
            if (tabOrder_[i - 1].second && tabOrder_[i].second)
                QWidget::setTabOrder(tabOrder_[i - 1].second, tabOrder_[i].second);
    }

    static void SetObjectName(QObject *object, TComponent *component) {
        object->setObjectName(QString::fromUtf8(component->Name().ToUtf8()));
    }
    // A peer's widget may already be gone with its window, or with the application.
    template <class W>
    static void DeleteWidget(QPointer<W> &widget) {
        if (widget && QCoreApplication::instance()) delete widget.data();
    }

private:
    QPointer<FormWindow> window_;
    QPointer<QWidget> client_;
    QPointer<QMenuBar> menuBar_;
    std::vector<std::pair<int, QPointer<QWidget>>> tabOrder_;
};

// The Qt peer of a form; an Exception for another widget set's.
TQtFormPeer &QtParent(TFormPeer *parent);

}  // namespace QtWS
