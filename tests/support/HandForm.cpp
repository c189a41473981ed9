#include "support/HandForm.h"

namespace support {

void HandForm::BuildHandForm() {
    Application->CreateForm<TForm>(&form);
    form->SetBounds(109, 88, 528, 435);
    form->Caption = "Quindral";
    SetFont(form->Font);
    // Made in another order than their tab order.
    compare = AddButton(u8"比　較(&H)", 112, 16, 73, 33, 2);
    memo = new TMemo(form);
    memo->Parent = form;
    memo->SetBounds(16, 72, 465, 265);
    memo->ReadOnly = true;
    memo->ScrollBars = ssBoth;
    memo->TabOrder = 0;
    update = AddButton(u8"ﾌｧｲﾙ更新(&A)", 208, 352, 73, 33, 1);
    menu = new TMainMenu(form);
    start = AddItem(u8"開始(&S)");
    close = AddItem(u8"閉じる(&E)");
    form->Menu = menu;
}

void HandForm::SetFont(TFont *font) {
    font->Charset = SHIFTJIS_CHARSET;
    font->Height = -12;
    font->Name = u8"ＭＳ ゴシック";
}

TButton *HandForm::AddButton(const char8_t *caption, int left, int top, int width, int height,
                             int tabOrder) {
    auto *button = new TButton(form);
    button->Parent = form;
    button->SetBounds(left, top, width, height);
    button->Caption = caption;
    button->TabOrder = tabOrder;
    button->OnClick = [this, button](TObject *) { clicks.push_back(button); };
    return button;
}

TMenuItem *HandForm::AddItem(const char8_t *caption) {
    auto *item = new TMenuItem(form);
    item->Caption = caption;
    item->OnClick = [this, item](TObject *) { chosen.push_back(item); };
    menu->Items->Add(item);
    return item;
}

}  // namespace support
