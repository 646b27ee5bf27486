// Access keys: a "&" in a label's or a button's text marks the letter that,
// pressed with Alt, reaches a control (the field a label names, the button
// whose text a label is, a button itself). The layer decides which control
// a key reaches and what it does there; a host shows the marked letter and
// hands Alt with a letter to user::PressAccessKey.
#pragma once

#include <string_view>

#include "wnd/win_types.h"

namespace kestrum::wnd {

// A text's access key, in lower case: the character after its one "&"
// ("&&" is an ampersand); 0 when it has none.
char AccessKeyOf(std::string_view text);

// The control a window's access key reaches: a button itself, the button
// whose text a label is, the control a label names, a radio group's
// checked radio when the label stands just before the group, or else, for
// a keyed label that names none (a row's heading), the first control after
// it past the row's readouts; null for others.
HWND GetAccessKeyTarget(HWND hWnd);

// The control the dialog's access key reaches, where that control is
// visible and enabled; null when no text of the dialog has the key.
HWND FindAccessKeyTarget(HWND hDlg, char key);

namespace user {
// Alt with a key in a dialog: the focus goes to the control the key
// reaches (an edit's whole text selected, as Tab into it does) and a
// button is clicked, unless a row's heading reached it. Whether a control
// had the key.
bool PressAccessKey(HWND hDlg, char key);
}  // namespace user

}  // namespace kestrum::wnd
