// The peers of the menu bar's items.
#include "platform/vcl/Menus.hpp"
#include "platform/widgetset/qt/QtWrappers.hpp"

namespace {

using namespace QtWS;

// An item on the menu bar: an action of the bar, whose trigger (a click, or Alt with the
// access key) comes back as the item's Click.
class TQtMenuItemPeer : public TMenuItemPeer {
public:
    TQtMenuItemPeer(TMenuItem *item, TFormPeer *form)
        : action_(QtParent(form).MenuBar()->addAction(QString())) {
        TQtFormPeer::SetObjectName(action_, item);
        QObject::connect(action_.data(), &QAction::triggered, action_.data(),
                         [item] { item->Click(); });
    }
    ~TQtMenuItemPeer() override { TQtFormPeer::DeleteWidget(action_); }

    void SetCaption(const AnsiString &caption) override { action_->setText(ToUnicode(caption)); }
    void SetVisible(bool visible) override { action_->setVisible(visible); }

private:
    QPointer<QAction> action_;
};

}  // namespace

std::unique_ptr<TMenuItemPeer> TQtWidgetSet::CreateMenuItemPeer(TMenuItem *item, TFormPeer *form) {
    return std::make_unique<TQtMenuItemPeer>(item, form);
}
