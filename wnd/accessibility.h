// What a screen reader and a tooltip are told about a dialog's controls,
// worked out from the dialog's own control table as a dialog manager does:
// an edit is named by the label just before it in template order, a button
// by its own text, a readout (a static the program writes) by the labels
// that head its row and its column. Hosts only apply the results.
#pragma once

#include <optional>
#include <string>

#include "wnd/win_types.h"

namespace kestrum::wnd {

enum class AccessibleRole {
  Dialog,
  Edit,
  CheckBox,
  RadioButton,
  PushButton,
  Label,
  Cell,          // a readout: its text is its value
  RowHeader,     // a label that heads a readout's row
  ColumnHeader,  // a label that heads a readout's column
  Graphic,       // a custom control: what it draws, its description says
  List,          // a list view: rows in columns under a header
};

AccessibleRole GetAccessibleRole(HWND hWnd);

// A name the template gives the control (a name line) comes first.
// Edits: the text of the label just before them in template order, if that
// control is a label. Buttons: their own text; a button with none takes the
// label that starts at its right edge on the same line, as the template
// sets a separate text beside it. Readouts: "<row>, <column>" from their
// headings. Labels and dialogs: their text. Mnemonic ampersands are taken
// out as Windows does.
std::string GetAccessibleName(HWND hWnd);
// Gives a control made at run time, which no label stands before in
// template order, the name a template's name line would give it; the text
// must live as long as the window (a constant). The host is told.
void SetAccessibleName(HWND hWnd, const char* name);

// A radio button's group, as a screen reader names it: the name the program
// gave the group's first button, or else the label just before that button
// in template order, without its colon ("History:" names "History"). Empty
// for any other control.
std::string GetAccessibleGroupName(HWND hWnd);
void SetAccessibleGroupName(HWND hFirstRadio, const std::string& name);

// The label whose text names the control (above): for an edit, the label
// before it; for a button without a text of its own, the label beside it.
// Null when none does. A host that links labels to controls uses it.
HWND GetNamingLabel(HWND hCtl);

// The button without a text of its own whose text this label is, the one
// that the label names (above); a click on the label is a click on it
// (user::Click). Null for any other window.
HWND GetLabelledButton(HWND hStatic);

// A control's own tip, or else that of the label that names it; a label's
// own tip, or else that of the control it names. Empty when there is none.
std::string GetOwnToolTipText(HWND hWnd);
// What the tooltip shows: an edit's refusal note (SetEditRefusal) first,
// then its own tip.
std::string GetToolTipText(HWND hWnd);
// Gives a control made at run time the tip a template line would give it;
// the text must live as long as the window (a constant). The host is told.
void SetToolTipText(HWND hWnd, const char* tip);

// The number a readout's text shows, for hosts that also give a figure as a
// number: "$-926" reads -926, "98%" reads 98; none in "" or "n/a".
std::optional<double> NumberShownIn(const std::string& text);

// What a control that draws its content (a chart) shows, in words, for
// screen readers; it sets it again whenever that changes. The host is told.
void SetAccessibleDescription(HWND hWnd, const std::string& description);
std::string GetAccessibleDescription(HWND hWnd);

// What every host gives a screen reader as the control's description: a
// radio button's group name first (its group has no window of its own to
// carry it), then its tooltip; another control's own description, or
// else its tooltip. Empty when there is none.
std::string GetScreenReaderDescription(HWND hWnd);

// A line for the window's status, which a screen reader reads out politely
// (once it has finished what it is reading) whenever it changes. A host
// without a status line of its own leaves it to the controls' own events.
void AnnounceStatus(HWND hWnd, const std::string& text);

// "&Funds" reads "Funds", "&&" reads "&".
std::string StripMnemonic(const std::string& text);

}  // namespace kestrum::wnd
