// Helpers of the Qt widget set's tests: a fresh application object on the Qt widget
// set, and the widget of a peer. The modal message boxes are answered by QtProbe.cpp.
#pragma once

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/qt/QtWidgetSet.hpp"

namespace qttest {

// For its lifetime, Application is a fresh application object and the Qt widget set is
// installed; at the end the application's forms go, then the old ones come back.
class QtApplication {
public:
    QtApplication() : saved_(Application) {
        Application = &app_;
        SetWidgetSet(&widgets_);
    }
    ~QtApplication() {
        app_.DestroyComponents();
        SetWidgetSet(nullptr);
        Application = saved_;
    }
    QtApplication(const QtApplication &) = delete;
    QtApplication &operator=(const QtApplication &) = delete;

    TApplication &App() { return app_; }
    TQtWidgetSet &Widgets() { return widgets_; }

private:
    TApplication *saved_;
    TApplication app_{nullptr};
    TQtWidgetSet widgets_;
};

// The widget of a control's or form's peer.
template <class W = QWidget>
W *WidgetOf(const TControl *control) {
    return qobject_cast<W *>(QtWidgetOf(control->Peer()));
}

}  // namespace qttest
