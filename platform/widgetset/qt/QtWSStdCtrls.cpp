// The standard controls' peers: the push button and the memo's plain-text edit.
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/vcl/StdCtrls.hpp"
#include "platform/widgetset/qt/QtWrappers.hpp"

namespace {

using namespace QtWS;

class TQtButtonPeer : public TControlPeer, public TQtPeer {
public:
    TQtButtonPeer(TButton *button, TFormPeer *parent)
        : parent_(QtParent(parent)), button_(new QPushButton(parent_.Client())) {
        button_->setAutoDefault(false);
        button_->setCursor(Qt::ArrowCursor);
        TQtFormPeer::SetObjectName(button_, button);
        QObject::connect(button_.data(), &QPushButton::clicked, button_.data(),
                         [button] { button->Click(); });
        button_->show();
    }
    ~TQtButtonPeer() override { TQtFormPeer::DeleteWidget(button_); }
    QWidget *Widget() const override { return button_; }

    void SetBounds(int left, int top, int width, int height) override {
        button_->setGeometry(left, top, width, height);
    }
    // A hidden button takes no access key either: the toolkit drops the shortcuts of
    // hidden widgets.
    void SetVisible(bool visible) override { button_->setVisible(visible); }
    void SetCursor(TCursor cursor) override {
        button_->setCursor(CursorShape(cursor, Qt::ArrowCursor));
    }
    void SetCaption(const AnsiString &text) override { button_->setText(ToUnicode(text)); }
    void SetFont(const TFontData &font) override { button_->setFont(QtFontOf(font)); }
    void SetTabOrder(int order) override { parent_.PlaceInTabOrder(button_, order); }

private:
    TQtFormPeer &parent_;
    QPointer<QPushButton> button_;
};

class TQtMemoPeer : public TMemoPeer, public TQtPeer {
public:
    TQtMemoPeer(TMemo *memo, TFormPeer *parent)
        : parent_(QtParent(parent)), edit_(new QPlainTextEdit(parent_.Client())) {
        TQtFormPeer::SetObjectName(edit_, memo);
        edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit_->setTabChangesFocus(true);
        edit_->setUndoRedoEnabled(false);
        // As the Windows edit control does, the selection shows only while the memo has
        // the focus; it stays set all the same.
        QPalette palette = edit_->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Inactive, QPalette::Text));
        edit_->setPalette(palette);
        // The frame and the scroll bars show the arrow; the cursor property is the
        // text's.
        edit_->setCursor(Qt::ArrowCursor);
        SetScrollBars(ssNone);
        SetReadOnly(false);
        edit_->show();
    }
    ~TQtMemoPeer() override { TQtFormPeer::DeleteWidget(edit_); }
    QWidget *Widget() const override { return edit_; }

    void SetBounds(int left, int top, int width, int height) override {
        edit_->setGeometry(left, top, width, height);
    }
    void SetVisible(bool visible) override { edit_->setVisible(visible); }
    void SetCursor(TCursor cursor) override {
        cursor_ = cursor;
        // The edit control's own cursor is the I-beam.
        edit_->viewport()->setCursor(CursorShape(cursor, Qt::IBeamCursor));
    }
    void SetCaption(const AnsiString &text) override { SetText(text); }
    // Drawn without smoothing, as Windows draws ＭＳ ゴシック at these sizes: the underscore
    // of IPAGothic, which stands in for it, is a third of a pixel thick at 12 pixels, so
    // smoothed it is a pale grey line, and where the desktop asks for full hinting it is
    // not drawn at all; a list of file names must show every one.
    void SetFont(const TFontData &font) override {
        QFont f = QtFontOf(font);
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
        edit_->setFont(f);
    }
    void SetTabOrder(int order) override { parent_.PlaceInTabOrder(edit_, order); }

    // A new text puts the caret at its start, as the edit control's window text does.
    void SetText(const AnsiString &text) override {
        bytes_ = text.Bytes();
        edit_->setPlainText(QtText::EditText(bytes_));
    }
    // Appended at the end; the memo sets the selection (the caret after it) next.
    void AppendText(const AnsiString &tail) override {
        if (QtText::EndsCleanly(bytes_)) {
            bytes_ += tail.Bytes();
            QTextCursor end(edit_->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QtText::EditText(tail.Bytes()));
        } else {
            // The tail joins the last character: the whole text is shown anew.
            SetText(AnsiString::FromBytes(bytes_ + std::string(tail.Bytes())));
        }
    }
    // Byte positions become character positions by a walk up to them; the end of the
    // text, where the caret stands after an append, is the document's end without one.
    void SetSelection(int start, int length) override {
        int from = CharPosition(start);
        int to = length > 0 ? CharPosition(start + length) : from;
        MoveCaret(to, from);
        edit_->ensureCursorVisible();
    }
    void SetReadOnly(bool readOnly) override {
        edit_->setReadOnly(readOnly);
        // Read-only text can still be selected with the keys and copied, as in the
        // edit control.
        if (readOnly)
            edit_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        SetCursor(cursor_);  // the toolkit sets its own viewport cursor on the change
    }
    void SetScrollBars(TScrollStyle scrollBars) override {
        edit_->setHorizontalScrollBarPolicy(scrollBars & 1 ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
        edit_->setVerticalScrollBarPolicy(scrollBars & 2 ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    }

private:
    int CharPosition(int bytePos) const {
        if (bytePos >= 0 && static_cast<std::size_t>(bytePos) >= bytes_.size())
            return edit_->document()->characterCount() - 1;
        return QtText::CharPosition(bytes_, bytePos);
    }
    // Selects from `anchor` to `position` (character positions); no anchor: the caret only.
    void MoveCaret(int position, int anchor) {
        QTextCursor cursor(edit_->document());
        int end = edit_->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(anchor < 0 ? position : anchor, 0, end));
        cursor.setPosition(std::clamp(position, 0, end), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
    }

    TQtFormPeer &parent_;
    QPointer<QPlainTextEdit> edit_;
    std::string bytes_;
    TCursor cursor_ = crDefault;
};

}  // namespace

std::unique_ptr<TControlPeer> TQtWidgetSet::CreateButtonPeer(TButton *button, TFormPeer *parent) {
    return std::make_unique<TQtButtonPeer>(button, parent);
}

std::unique_ptr<TMemoPeer> TQtWidgetSet::CreateMemoPeer(TMemo *memo, TFormPeer *parent) {
    return std::make_unique<TQtMemoPeer>(memo, parent);
}
