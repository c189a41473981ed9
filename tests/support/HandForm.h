// The main window's form built by hand, as the widget sets' peer tests use it: the window
// at 109, 88, 528 x 435 in ＭＳ ゴシック, Compare and Update file buttons, a read-only memo
// with both scroll bars, and a menu bar of Start and Close, made in another order than
// their tab order. Each click and menu choice is recorded.
//
//   class QtPeersTest : public testing::Test, protected support::HandForm {
//       QtPeersTest() { BuildHandForm(); form->Show(); ... }
//   };
//
// The widget set is the test's own: build the form once it is in use.
#pragma once

#include <vector>

#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"

namespace support {

class HandForm {
protected:
    // Makes the form through Application, not shown.
    void BuildHandForm();

    TForm *form = nullptr;
    TButton *compare = nullptr, *update = nullptr;
    TMemo *memo = nullptr;
    TMainMenu *menu = nullptr;
    TMenuItem *start = nullptr, *close = nullptr;
    std::vector<TObject *> clicks, chosen;

private:
    static void SetFont(TFont *font);
    TButton *AddButton(const char8_t *caption, int left, int top, int width, int height,
                       int tabOrder);
    TMenuItem *AddItem(const char8_t *caption);
};

}  // namespace support
