#include "wnd/accessibility.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "wnd/access_keys.h"
#include "wnd/window.h"
#include "wnd/window_host.h"

namespace kestrum::wnd {
namespace {

// How far right of a textless button its separate text may start, in
// dialog units: the template leaves a unit or two between them.
constexpr int kBesideGap = 4;

// A static the program never writes, or one with an access key (a row's
// heading that Alt with its digit reaches): the program's figures have
// none.
bool IsLabel(const Window& w) {
  return w.kind == WindowKind::Static && (w.id == IDC_STATIC || AccessKeyOf(w.text) != '\0');
}

// The comparisons are strict, so rectangles that merely touch, such as rows 0 to 8 and 8 to 16, do
// not overlap.
bool OverlapsDown(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }
bool OverlapsAcross(const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right; }

// The predicate gets a candidate's rectangle and that of the best label so far, null until one is
// accepted. It must therefore check that the candidate fits at all as well as that it beats the
// best. The callers compare strictly, so on a tie the earlier sibling stays.
template <class Better>
const Window* BestLabel(const Window& w, Better better) {
  if (!w.parent) return nullptr;
  const Window* best = nullptr;
  for (const auto& sibling : w.parent->children) {
    if (sibling.get() == &w || !IsLabel(*sibling)) continue;
    if (better(sibling->dialogUnits, best ? &best->dialogUnits : nullptr)) best = sibling.get();
  }
  return best;
}

// The nearest label to the left on the same line.
const Window* RowHeading(const Window& cell) {
  const RECT& c = cell.dialogUnits;
  return BestLabel(cell, [&](const RECT& r, const RECT* best) {
    // For a cell whose left edge is 100, labels ending at 40 and 90 both fit and the one ending at
    // 90 wins; one ending at 101 is out.
    return r.right <= c.left && OverlapsDown(r, c) && (!best || r.right > best->right);
  });
}

// The nearest label above that spans part of the cell's width.
const Window* ColumnHeading(const Window& cell) {
  const RECT& c = cell.dialogUnits;
  return BestLabel(cell, [&](const RECT& r, const RECT* best) {
    return r.bottom <= c.top && OverlapsAcross(r, c) && (!best || r.bottom > best->bottom);
  });
}

// A static the program writes (it has an ID of its own) and that a label
// heads: a figure in a grid.
bool IsReadout(const Window& w) {
  // A row heading is required but a column heading is not. A static with its own ID and no label
  // to its left is reported as a plain label.
  return w.kind == WindowKind::Static && w.id != IDC_STATIC && RowHeading(w) != nullptr;
}

const Window* LabelBefore(const Window& edit) {
  if (!edit.parent) return nullptr;
  const auto& siblings = edit.parent->children;
  const auto self = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const auto& w) { return w.get() == &edit; });
  if (self == siblings.begin() || self == siblings.end()) return nullptr;
  // Only the immediate predecessor counts, so putting another control between a label and its edit
  // takes the edit's name away.
  const Window& previous = **(self - 1);
  return IsLabel(previous) ? &previous : nullptr;
}

const Window* LabelBeside(const Window& button) {
  const RECT& b = button.dialogUnits;
  return BestLabel(button, [&](const RECT& r, const RECT* best) {
    // With the button's right edge at 20, a label may start at 20 to 24; one at 25 is too far away
    // to belong to it.
    return r.left >= b.right && r.left - b.right <= kBesideGap && OverlapsDown(r, b) &&
           (!best || r.left < best->left);
  });
}

// The label whose text names a control, if one does.
const Window* NamingLabel(const Window& w) {
  switch (w.kind) {
    case WindowKind::Edit:
    case WindowKind::ListView:
      return LabelBefore(w);
    case WindowKind::Button:
      // A button with text never claims a label, which also keeps GetLabelledButton from returning
      // it.
      return w.text.empty() ? LabelBeside(w) : nullptr;
    default:
      return nullptr;
  }
}

bool HasTip(const Window* w) { return w && w->tip && *w->tip; }

}  // namespace

HWND GetNamingLabel(HWND hCtl) { return hCtl ? const_cast<HWND>(NamingLabel(*hCtl)) : nullptr; }

HWND GetLabelledButton(HWND hStatic) {
  // Inverts NamingLabel by asking each button which label it takes, rather than repeating the
  // geometry. If several buttons take the same label, the first in child order is returned.
  if (!hStatic || !IsLabel(*hStatic) || !hStatic->parent) return nullptr;
  for (const auto& sibling : hStatic->parent->children) {
    if (sibling->kind == WindowKind::Button && NamingLabel(*sibling) == hStatic) {
      return sibling.get();
    }
  }
  return nullptr;
}

std::string StripMnemonic(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after an ampersand is copied without being examined, so "&&" gives one "&". An
    // ampersand at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    result += text[i];
  }
  return result;
}

std::optional<double> NumberShownIn(const std::string& text) {
  // Skips what stands before the figure (a currency sign), keeps its sign.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool digitNext =
        i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isdigit(c) || ((c == '-' || c == '.') && digitNext)) {
      // Its digit groups' commas dropped ("$1,234,567").
      std::string figure;
      for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] != ',') figure += text[j];
      }
      double number = 0;
      // from_chars, not strtod: the figure reads the same in every locale.
      std::from_chars(figure.data(), figure.data() + figure.size(), number);
      return number;
    }
  }
  return std::nullopt;
}

AccessibleRole GetAccessibleRole(HWND hWnd) {
  if (!hWnd) return AccessibleRole::Label;
  switch (hWnd->kind) {
    case WindowKind::Dialog:
      return AccessibleRole::Dialog;
    case WindowKind::Edit:
      return AccessibleRole::Edit;
    case WindowKind::Button:
      switch (hWnd->ButtonType()) {
        case BS_AUTOCHECKBOX:
        case BS_CHECKBOX:
          return AccessibleRole::CheckBox;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON:
          return AccessibleRole::RadioButton;
        default:
          return AccessibleRole::PushButton;
      }
    case WindowKind::Custom:
      return AccessibleRole::Graphic;
    case WindowKind::ListView:
      return AccessibleRole::List;
    case WindowKind::Static:
      break;
  }
  // Statics alone reach this point. Readouts are settled first, since IsLabel rejects them and
  // they would end as plain labels.
  if (IsReadout(*hWnd)) return AccessibleRole::Cell;
  if (IsLabel(*hWnd) && hWnd->parent) {
    // A label heads a row (or a column) when a readout takes it as such.
    bool column = false;
    for (const auto& sibling : hWnd->parent->children) {
      if (!IsReadout(*sibling)) continue;
      // A row match returns at once, while a column match is only remembered, because a later
      // readout may still take this label as its row heading. A label that heads both is a row
      // header.
      if (RowHeading(*sibling) == hWnd) return AccessibleRole::RowHeader;
      column = column || ColumnHeading(*sibling) == hWnd;
    }
    if (column) return AccessibleRole::ColumnHeader;
  }
  return AccessibleRole::Label;
}

std::string GetAccessibleName(HWND hWnd) {
  if (!hWnd) return {};
  if (hWnd->name && *hWnd->name) return hWnd->name;
  if (IsReadout(*hWnd)) {
    std::string name = StripMnemonic(RowHeading(*hWnd)->text);
    if (const Window* column = ColumnHeading(*hWnd)) name += ", " + StripMnemonic(column->text);
    return name;
  }
  switch (hWnd->kind) {
    case WindowKind::Edit:
    case WindowKind::ListView: {
      const Window* label = NamingLabel(*hWnd);
      return label ? StripMnemonic(label->text) : std::string();
    }
    case WindowKind::Button: {
      const Window* label = NamingLabel(*hWnd);
      return StripMnemonic(label ? label->text : hWnd->text);
    }
    case WindowKind::Static:
      return StripMnemonic(hWnd->text);
    case WindowKind::Dialog:
    case WindowKind::Custom:
      break;
  }
  return hWnd->text;
}

void SetAccessibleName(HWND hWnd, const char* name) {
  if (!hWnd || hWnd->name == name) return;
  hWnd->name = name;
  AfxGetWindowHost().OnWindowChanged(hWnd, WindowChange::Description);
}

std::string GetAccessibleGroupName(HWND hWnd) {
  if (!hWnd || !hWnd->parent || GetAccessibleRole(hWnd) != AccessibleRole::RadioButton) return {};
  const auto& siblings = hWnd->parent->children;
  auto first = std::find_if(siblings.begin(), siblings.end(),
                            [&](const auto& w) { return w.get() == hWnd; });
  while (first != siblings.begin() && ((*first)->style & WS_GROUP) == 0) --first;
  if (!(*first)->groupName.empty()) return (*first)->groupName;
  // The label just before the group's first button, without its colon.
  if (first == siblings.begin() || !IsLabel(**(first - 1))) return {};
  std::string name = StripMnemonic((*(first - 1))->text);
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return name;
}

void SetAccessibleGroupName(HWND hFirstRadio, const std::string& name) {
  if (!hFirstRadio || hFirstRadio->groupName == name) return;
  hFirstRadio->groupName = name;
  if (!hFirstRadio->parent) return;
  // Every button of the group is told of it, up to the next group.
  const auto& siblings = hFirstRadio->parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& w) { return w.get() == hFirstRadio; });
  for (; it != siblings.end(); ++it) {
    if (it->get() != hFirstRadio && ((*it)->style & WS_GROUP) != 0) break;
    AfxGetWindowHost().OnWindowChanged(it->get(), WindowChange::Description);
  }
}

void SetAccessibleDescription(HWND hWnd, const std::string& description) {
  // An unchanged description returns early, so a control may set it on every redraw without
  // notifying the host each time.
  if (!hWnd || hWnd->accessibleDescription == description) return;
  hWnd->accessibleDescription = description;
  AfxGetWindowHost().OnWindowChanged(hWnd, WindowChange::Description);
}

void SetToolTipText(HWND hWnd, const char* tip) {
  // This compares and stores the pointer, not the characters, so equal text at another address
  // still counts as a change.
  if (!hWnd || hWnd->tip == tip) return;
  hWnd->tip = tip;
  AfxGetWindowHost().OnWindowChanged(hWnd, WindowChange::Description);
}

void AnnounceStatus(HWND hWnd, const std::string& text) {
  if (hWnd) AfxGetWindowHost().AnnounceStatus(hWnd, text);
}

std::string GetAccessibleDescription(HWND hWnd) {
  return hWnd ? hWnd->accessibleDescription : std::string();
}

std::string GetScreenReaderDescription(HWND hWnd) {
  const std::string tip = GetToolTipText(hWnd);
  if (const std::string group = GetAccessibleGroupName(hWnd); !group.empty()) {
    return tip.empty() ? group : group + "\n" + tip;
  }
  const std::string own = GetAccessibleDescription(hWnd);
  return own.empty() ? tip : own;
}

std::string GetToolTipText(HWND hWnd) {
  if (!hWnd) return {};
  // A refused text's note comes first: it says which value is in use.
  if (!hWnd->refusalNote.empty()) {
    const std::string own = GetOwnToolTipText(hWnd);
    // The blank line is added only when a tip follows the note.
    return own.empty() ? hWnd->refusalNote : hWnd->refusalNote + "\n\n" + own;
  }
  return GetOwnToolTipText(hWnd);
}

std::string GetOwnToolTipText(HWND hWnd) {
  if (!hWnd) return {};
  // The control's own tip wins, then that of the label naming it. Only a label goes on to the
  // loop, which takes the first control it names that has a tip.
  if (HasTip(hWnd)) return hWnd->tip;
  if (const Window* label = NamingLabel(*hWnd); HasTip(label)) return label->tip;
  if (IsLabel(*hWnd) && hWnd->parent) {
    for (const auto& sibling : hWnd->parent->children) {
      if (NamingLabel(*sibling) == hWnd && HasTip(sibling.get())) return sibling->tip;
    }
  }
  return {};
}

}  // namespace kestrum::wnd
