// The state of every window the layer creates, and the Windows-shaped free
// functions that read and change it. A dialog owns its controls; each
// window answers messages with the procedure of its class, unless a CWnd is
// attached to it, which sees them first (its message map), then passes on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wnd/win_types.h"

namespace kestrum::wnd {

class CWnd;

// Custom: a control of the program's own, such as a chart, whose CWnd
// answers its messages; by default it paints nothing and passes its
// context menu to its parent. ListView: rows in columns (CListCtrl).
enum class WindowKind { Dialog, Button, Edit, Static, Custom, ListView };

// What a list view holds (list_ctrl.h).
struct ListViewColumn {
  std::string heading;
  int format = 0;  // LVCFMT_LEFT or LVCFMT_RIGHT
  int width = 0;   // pixels
};

struct ListViewData {
  std::vector<ListViewColumn> columns;
  std::vector<std::vector<std::string>> rows;  // a text per column
  std::string emptyText;                       // shown while there is no row
  int selected = -1;                           // the selected row, or none
  bool redraw = true;                          // WM_SETREDRAW
  bool changedWhileHidden = false;             // a change waits for redraw
};

class DeviceContext {
 public:
  HWND hWnd = nullptr;
};

class Window {
 public:
  WindowKind kind = WindowKind::Static;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  std::string text;
  int checkState = BST_UNCHECKED;
  int selStart = 0;  // edits: the selection runs from selStart to selEnd
  int selEnd = 0;
  DWORD uiState = UISF_HIDEFOCUS;  // dialogs: what the focus cue shows
  bool iconic = false;
  const char* family = "";              // the template's name for the kind of control
  const char* tip = nullptr;            // the template's tooltip, or none
  const char* name = nullptr;           // the template's name for screen readers, or none
  std::string groupName;                // a radio group's first button: the group's name
  std::string accessibleDescription;    // set by the control, for screen readers
  std::string refusalNote;              // edits: why the text is refused, and what is used
  bool nameText = false;                // buttons: the text is a name (SetNameText)
  RECT dialogUnits;                     // as the template gives it
  RECT rect;                            // pixels, in the parent's client area
  HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
  const res::DialogTemplate* dialogTemplate = nullptr;  // dialogs only
  bool modal = true;                                    // dialogs: DoModal's
  SIZE minimumSize{0, 0};  // dialogs with a thick frame: the smallest client size
  int dpi = 0;  // dialogs: the dots per inch laid out for, after a change; 0: the host's own
  // Controls made at run time, once their dialog changes scale: where they
  // stood when it first did, and the base units they stood at then.
  RECT madeRect;
  SIZE madeBaseUnits{0, 0};
  std::unique_ptr<ListViewData> list;  // list views only

  Window* parent = nullptr;
  std::vector<std::unique_ptr<Window>> children;  // template order = z-order

  CWnd* attached = nullptr;         // the permanent CWnd bound to this window
  std::unique_ptr<CWnd> temporary;  // handed out by GetDlgItem when unbound

  Window();
  ~Window();
  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
  DWORD ButtonType() const { return style & BS_TYPEMASK; }
};

// Sends a message to a window and returns its answer once every handler it
// runs, nested ones included, has returned. A null window answers 0.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The procedure of the window's class: what happens when no CWnd handles it.
LRESULT CallDefaultProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL SetWindowText(HWND hWnd, const char* lpszString);
std::string GetWindowText(HWND hWnd);
// Marks an edit's text as one the program has refused: the host draws it
// so (red) and its tooltip leads with the note, which says what is used
// instead. An empty note clears the mark.
BOOL SetEditRefusal(HWND hEdit, const std::string& note);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The next (or previous) control with WS_TABSTOP that is visible and
// enabled, in template order and round; from the start when hCtl is null.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// The next (or previous) control in hCtl's group, round, that is visible,
// enabled and takes the focus (an edit or a button). A group runs from a
// control with WS_GROUP up to the next one with WS_GROUP.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
int GetSystemMetrics(int nIndex);
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
// Windows' rounding a * b / c, halves away from zero.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
// Dialog units to pixels with the given base units.
void MapDialogRect(SIZE baseUnits, RECT* lpRect);
// The base units of the dialog's font at the dots per inch it shows at.
SIZE GetDialogBaseUnits(HWND hDlg);
// A rectangle laid out with one font's base units, for another's.
RECT ScaleRect(const RECT& rect, SIZE from, SIZE to);

// Looks up the program's resources by ID; null when there is none.
HICON LoadIcon(int nIDResource);
const res::DialogTemplate* FindDialogTemplate(int nIDTemplate);

// Creates a dialog window and its controls from the template, hidden, and
// tells the host; a modal one blocks its owner while it runs, a modeless
// one (CDialog::Create) does not. The window belongs to the caller until
// DestroyDialog, which destroys the dialogs it owns first.
HWND CreateDialogWindow(const res::DialogTemplate& tmpl, HWND hParent, bool modal = true);
void DestroyDialog(HWND hDlg);

// Where a window of the given size goes beside its owner (screen
// rectangles): right of it, else left, else below, else above, the first
// place where it fits whole on the owner's work area; failing all, the
// side with more room, kept on the work area. Hosts place a modeless
// dialog with an owner by it, so that it never covers the owner.
RECT PlaceBeside(const RECT& owner, SIZE size, const RECT& workArea, int gap = 8);
// Where a window the calculator opens goes (a modeless or a modal one):
// beside its owner where the work area holds it whole, as above; else
// over the rest of the owner, right of the part keepClear is (the plan and
// the grid) or else below it, made smaller to fit the work area but no
// smaller than minimum (minimum is size for a window of a fixed size);
// failing that, where it covers the least of that part. Always wholly on
// the work area, except that where even minimum is larger than it, its top
// left corner is kept on it.
RECT PlaceBeside(const RECT& owner, const RECT& keepClear, SIZE size, SIZE minimum,
                 const RECT& workArea, int gap = 8);
// Where a window of its own, one the person may resize, opens on a work
// area (screen rectangles, sizes with the frame): at its own size where
// that fits, otherwise as large as the work area holds but no smaller than
// minimum; centred, and where even minimum does not fit, its top left
// corner kept on the work area so that its caption can be reached.
RECT PlaceOnWorkArea(SIZE size, SIZE minimum, const RECT& workArea);
// A dialog's template area, the controls its template lays out, in its
// client area's pixels; its whole client area when it has no template.
RECT GetTemplateArea(HWND hDlg);
// The smallest client size a person may resize a dialog with a thick frame
// to; the host is told.
BOOL SetDialogMinimumSize(HWND hDlg, SIZE size);

// What a user does to a window. The host turns keystrokes and clicks into
// these; tests call them directly. Each raises exactly the notifications a
// Windows control raises for the same act.
namespace user {
// A click on a row of a list view: the focus, that row selected and,
// when that changed the selection, one LVN_ITEMCHANGED to the parent. A
// row outside the list does nothing.
void SelectRow(HWND hList, int row);
// The user's edit left this text in the edit control: one EN_CHANGE.
void EditText(HWND hEdit, std::string_view text);
// A click on a button: focus, the automatic check or radio state, BN_CLICKED.
// A click on a label that is a button's text (GetLabelledButton) is a
// click on that button; on any other label it does nothing.
void Click(HWND hWnd);
// A click into a control that takes the focus.
void Focus(HWND hWnd);
// A key the dialog manager answers: Tab and Shift+Tab move the focus
// between tab stops, the arrow keys between the members of a button's
// group (a radio button reached is clicked; an edit keeps its arrows),
// Enter presses the focused push button and otherwise ends the dialog with
// IDOK, Esc ends it with IDCANCEL, except that neither ends the program's
// main window (the application's m_pMainWnd), in a list view Up and Down
// select the row above or below (the first when none is) as SelectRow
// does, F1 sends the help command
// ID_HELP, the menu key and Shift+F10 open the focused control's context
// menu (WM_CONTEXTMENU at -1, -1; an edit's is its host's own). Moving the focus with a key shows
// the focus cue and selects the whole text of an edit reached. Returns whether the key was the
// dialog manager's. With ctrl, only Ctrl+C in a list view is the layer's: it
// sends the list WM_COPY, which goes to its parent.
bool PressKey(HWND hDlg, UINT vk, bool shift = false, bool ctrl = false);
// The close box.
void Close(HWND hDlg);
// The person resized a dialog with a thick frame (WS_THICKFRAME) to this
// client size: the dialog's WM_SIZE lays its controls out again.
void Resize(HWND hDlg, int width, int height);
// The dialog now shows at dpi dots per inch (moved to a monitor of
// another scale): the template's controls are laid out again from their
// dialog units, the controls made at run time made as much larger as the
// font's base units, then the dialog hears WM_DPICHANGED to place its own
// more exactly where it wants, and WM_SIZE at its client size.
void ChangeDpi(HWND hDlg, int dpi);
// The platform's quit key (Ctrl+Q on Linux): the close box of the
// program's main window. False when there is none.
bool Quit();
}  // namespace user

}  // namespace kestrum::wnd
