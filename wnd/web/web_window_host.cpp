/*
 * Carries the window layer's state over to the page: windows go out as JSON descriptions when they
 * are created, and later changes as single calls naming the window by its handle. The layer's own
 * windows stay the source, and every message to the script is built from their present fields. A
 * paint runs the other way: the script asks for it, the window draws into a recorded command list,
 * and EndPaint hands the list back. Pictures made outside a paint have recordings of their own,
 * one for each device context, kept from BeginImage to EndImage.
 */
#include "wnd/web/web_window_host.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "wnd/access_keys.h"
#include "wnd/accessibility.h"
#include "wnd/fitted_text.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"
#include "wnd/web/web_draw_target.h"
#include "wnd/web/web_imports.h"
#include "wnd/win_app.h"

namespace kestrum::wnd::web {
namespace {

// The host that the page's exports reach through CurrentWebHost(); null before a host is made and
// after it is gone, so callers must check it.
CWebWindowHost* g_host = nullptr;

js::Handle HandleOf(HWND hWnd) { return reinterpret_cast<js::Handle>(hWnd); }

// For the imports that take a handle and one text. The length goes along, so the script needs no
// terminating zero.
void Send(void (*call)(js::Handle, js::Text, int), HWND hWnd, const std::string& text) {
  call(HandleOf(hWnd), text.data(), static_cast<int>(text.size()));
}

// A radio button's group, by its first button, and the group's name.
void SendGroup(HWND hWnd) {
  // Walks back from the button itself to the nearest sibling with WS_GROUP, or to the first child
  // when none has it. With A (WS_GROUP), B and C in that order, C reports A, and A reports itself.
  // A window without a group name or a parent sends nothing.
  const std::string name = GetAccessibleGroupName(hWnd);
  if (name.empty() || !hWnd->parent) return;
  const auto& siblings = hWnd->parent->children;
  auto first = std::find_if(siblings.begin(), siblings.end(),
                            [&](const auto& w) { return w.get() == hWnd; });
  while (first != siblings.begin() && ((*first)->style & WS_GROUP) == 0) --first;
  js::SetGroup(HandleOf(hWnd), HandleOf(first->get()), name.data(), static_cast<int>(name.size()));
}

// A JSON string of a window's text for the script, which reads the JSON as
// UTF-8, as every text of the layer is.
std::string Quoted(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test for
    // control characters below; as unsigned they are 0x80 or more and go through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

const char* KindName(const Window& w) {
  switch (w.kind) {
    case WindowKind::Dialog:
      return "dialog";
    case WindowKind::Edit:
      return "edit";
    case WindowKind::Button:
      return "button";
    case WindowKind::Static:
      return "static";
    case WindowKind::Custom:
      return "custom";
    case WindowKind::ListView:
      return "listview";
  }
  // Reached only by a value outside the enumerators, so the script still gets a kind.
  return "static";
}

const char* RoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Dialog:
      return "dialog";
    case AccessibleRole::Edit:
      return "edit";
    case AccessibleRole::CheckBox:
      return "checkbox";
    case AccessibleRole::RadioButton:
      return "radio";
    case AccessibleRole::PushButton:
      return "button";
    case AccessibleRole::Label:
      return "label";
    case AccessibleRole::Cell:
      return "cell";
    case AccessibleRole::RowHeader:
      return "rowheader";
    case AccessibleRole::ColumnHeader:
      return "columnheader";
    case AccessibleRole::Graphic:
      return "graphic";
    case AccessibleRole::List:
      return "table";
  }
  return "label";
}

// Lets the layer's fitting rule measure with the page's own font, so that a text judged to fit
// also fits as the browser draws it.
class CWebTextMeasure final : public CTextMeasure {
 public:
  int TextWidth(std::string_view text, int pixels) override {
    return js::TextWidth(text.data(), static_cast<int>(text.size()), pixels);
  }
  int EllipsisWidth(int pixels) override { return js::EllipsisWidth(pixels); }
};

// An edit's text runs inside its border and the page's 2 pixels of padding;
// a button's beside its mark of 13 pixels and the gap of 3 after it.
int TextRoom(HWND hWnd) {
  // A button 100 pixels wide leaves 84 for its text, an edit of that width 96, or 94 with a
  // border, which takes a pixel on each side.
  if (hWnd->kind == WindowKind::Button) return hWnd->rect.Width() - 16;
  if (hWnd->kind != WindowKind::Edit) return hWnd->rect.Width();
  return hWnd->rect.Width() - 4 - ((hWnd->style & WS_BORDER) ? 2 : 0);
}

// The dialog is asked by message rather than remembered here. No dialog means no cue.
bool FocusCueShown(HWND hDlg) {
  return hDlg && (SendMessage(hDlg, WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0;
}

}  // namespace

CWebWindowHost* CurrentWebHost() { return g_host; }

// Installing the host returns the one before it, which is kept for the destructor to put back.
CWebWindowHost::CWebWindowHost()
    : m_previous(AfxSetWindowHost(this)), m_target(std::make_unique<CWebDrawTarget>()) {
  g_host = this;
}

CWebWindowHost::~CWebWindowHost() {
  AfxSetWindowHost(m_previous);
  g_host = nullptr;
}

SIZE CWebWindowHost::GetDialogBaseUnits(const res::DialogFontTemplate& font) {
  // Defaults for whatever the script leaves unwritten: width unit, height unit, font size in
  // pixels.
  int units[3] = {6, 13, 11};
  const std::string_view face = font.typeface;
  js::BaseUnits(face.data(), static_cast<int>(face.size()), font.pointSize, font.weight,
                font.italic ? 1 : 0, units);
  // Kept for FitText, which judges and measures later texts by them. The latest font asked for
  // counts, so a dialog's font must be asked for before its controls are fitted.
  m_lineHeight = units[1];
  m_basePixels = units[2];
  return {units[0], units[1]};
}

int CWebWindowHost::GetSystemMetrics(int nIndex) {
  // Only the icon size has a value here; any other metric is 0.
  return nIndex == SM_CXICON || nIndex == SM_CYICON ? 32 : 0;
}

// What the script needs to make a window's element: its kind and styles,
// its rectangle in the dialog's client area (pixels), its text, what a
// screen reader is told, its tooltip and the label that names it.
void CWebWindowHost::CreateElement(HWND hWnd) {
  const RECT& r = hWnd->rect;
  // Handles are written as plain numbers, 0 where there is no parent, label or button. Texts go
  // through Quoted, which adds the quotation marks itself.
  std::string json =
      "{\"handle\": " + std::to_string(HandleOf(hWnd)) +
      ", \"parent\": " + std::to_string(HandleOf(hWnd->parent)) + ", \"kind\": \"" +
      KindName(*hWnd) + "\", \"style\": " + std::to_string(hWnd->style) +
      ", \"id\": " + std::to_string(hWnd->id) + ", \"x\": " + std::to_string(r.left) +
      ", \"y\": " + std::to_string(r.top) + ", \"width\": " + std::to_string(r.Width()) +
      ", \"height\": " + std::to_string(r.Height()) + ", \"text\": " + Quoted(hWnd->text) +
      ", \"role\": \"" + RoleName(GetAccessibleRole(hWnd)) +
      "\", \"name\": " + Quoted(GetAccessibleName(hWnd)) +
      ", \"tip\": " + Quoted(GetToolTipText(hWnd)) +
      ", \"label\": " + std::to_string(HandleOf(GetNamingLabel(hWnd))) +
      ", \"labelledButton\": " + std::to_string(HandleOf(GetLabelledButton(hWnd)));
  // An edit's text is its content, so an ampersand in it marks no key.
  if (const char key = AccessKeyOf(hWnd->text); key && hWnd->kind != WindowKind::Edit) {
    json += ", \"accessKey\": " + Quoted(std::string(1, key));
  }
  if (hWnd->kind == WindowKind::Dialog && hWnd->dialogTemplate) {
    // The template's own size: a narrow page shows what lies right of it
    // below it.
    RECT own{0, 0, hWnd->dialogTemplate->cx, hWnd->dialogTemplate->cy};
    // Turns the template's size from dialog units into pixels. The call for the base units also
    // sets the line height and font size that the dialog's children are then fitted with.
    MapDialogRect(GetDialogBaseUnits(hWnd->dialogTemplate->font), &own);
    json += std::string(", \"modal\": ") + (hWnd->modal ? "true" : "false");
    json += ", \"templateWidth\": " + std::to_string(own.right) +
            ", \"templateHeight\": " + std::to_string(own.bottom) +
            ", \"typeface\": " + Quoted(hWnd->dialogTemplate->font.typeface) +
            ", \"pointSize\": " + std::to_string(hWnd->dialogTemplate->font.pointSize);
  }
  json += "}";
  js::CreateWindow(json.data(), static_cast<int>(json.size()));
  // Comes after CreateWindow, because the group is set on an element that must already exist.
  SendGroup(hWnd);
}

void CWebWindowHost::OnDialogCreated(HWND hDlg) {
  // The dialog goes first, since its children name it as their parent. They follow in their own
  // order, so a radio group's first button is on the page before the others refer to it, and each
  // is fitted only once its element exists.
  CreateElement(hDlg);
  for (const auto& child : hDlg->children) {
    CreateElement(child.get());
    FitText(child.get());
  }
  js::SetFocusCue(HandleOf(hDlg), FocusCueShown(hDlg));
}

// A dialog with an owner, modeless or modal, by it on the page as the
// layer's rule places it on a screen; the page's work area is what it
// shows of itself, and grows downwards as far as needed, so that below the
// owner is always room: the whole owner is kept clear.
void CWebWindowHost::PlaceBesideOwner(HWND hDlg) {
  int owner[4] = {};
  int own[4] = {};
  int area[4] = {};
  // Without a box for either dialog there is nothing to place by, and the dialog stays where it
  // is.
  if (!js::FrameRect(HandleOf(hDlg->parent), owner) || !js::FrameRect(HandleOf(hDlg), own)) return;
  js::WorkArea(area);
  const RECT ownerRect{owner[0], owner[1], owner[2], owner[3]};
  // The boxes come as edges, so the size is their difference: left 100 and right 400 give a width
  // of 300.
  const SIZE size{own[2] - own[0], own[3] - own[1]};
  const RECT place =
      PlaceBeside(ownerRect, ownerRect, size, size, {area[0], area[1], area[2], area[3]});
  // Only the corner is used; the dialog keeps its size.
  js::MoveDialog(HandleOf(hDlg), place.left, place.top);
}

void CWebWindowHost::AnnounceStatus(HWND, const std::string& text) {
  js::AnnounceStatus(text.data(), static_cast<int>(text.size()));
}

// The same steps for a control made after its dialog, with the rows a list view may already hold.
void CWebWindowHost::OnChildCreated(HWND hWnd) {
  CreateElement(hWnd);
  FitText(hWnd);
  ShowItems(hWnd);
}

// A list view's columns, rows and empty text, as one JSON object.
void CWebWindowHost::ShowItems(HWND hWnd) {
  // Windows that are no list view end here, so callers need not check the kind.
  if (!hWnd->list) return;
  const ListViewData& list = *hWnd->list;
  std::string json = "{\"columns\": [";
  for (const ListViewColumn& c : list.columns) {
    // The last character tells whether a comma is due: right after the opening bracket it is not,
    // after a finished entry it is. A cell whose text ends in a bracket does not mislead the test
    // below, as its closing quotation mark comes last.
    if (json.back() != '[') json += ", ";
    json += "{\"heading\": " + Quoted(c.heading) +
            ", \"right\": " + ((c.format & 1) ? "true" : "false") +
            ", \"width\": " + std::to_string(c.width) + "}";
  }
  json += "], \"rows\": [";
  for (const auto& row : list.rows) {
    if (json.back() != '[') json += ", ";
    json += "[";
    for (const std::string& text : row) {
      if (json.back() != '[') json += ", ";
      json += Quoted(text);
    }
    json += "]";
  }
  json += "], \"empty\": " + Quoted(list.emptyText) +
          ", \"selected\": " + std::to_string(list.selected) + "}";
  js::SetItems(HandleOf(hWnd), json.data(), static_cast<int>(json.size()));
}

// Decides how a text is shown in the room its window has and sends the result with a matching
// tooltip. It starts from hWnd->text each time and never shortens that, so a window made wider
// gets its full text back.
void CWebWindowHost::FitText(HWND hWnd) {
  if (!IsFittedText(hWnd, m_lineHeight)) return;
  CWebTextMeasure measure;
  const FitKind kind = FitKindOf(hWnd);
  // A label's access key's mark shows as an underline, no character: it is
  // measured and cut as it shows.
  const std::string text = kind == FitKind::Label && hWnd->kind == WindowKind::Static
                               ? StripMnemonic(hWnd->text)
                               : hWnd->text;
  const TextFit fit = wnd::FitText(text, TextRoom(hWnd), m_basePixels, measure, kind);
  // The text as the layer cuts it, so that the script cuts nothing. A name
  // is shown as the fit has it; the page's button shows its text.
  const std::string shown = ShownText(text, fit);
  if (kind == FitKind::Name) Send(js::SetText, hWnd, shown);
  js::SetFit(HandleOf(hWnd), static_cast<int>(fit.shown), fit.pixels, shown.data(),
             static_cast<int>(shown.size()));
  Send(js::SetTip, hWnd, FittedToolTip(text, fit, GetToolTipText(hWnd)));
}

// Passes on one kind of change. The values are read from the window, so the layer must have stored
// the new state before it calls this.
void CWebWindowHost::OnWindowChanged(HWND hWnd, WindowChange change) {
  const js::Handle h = HandleOf(hWnd);
  switch (change) {
    case WindowChange::Text:
      // The full text goes first, because FitText may replace it with a cut one; in the other
      // order the full text would overwrite the cut.
      Send(js::SetText, hWnd, hWnd->text);
      FitText(hWnd);
      break;
    case WindowChange::Check:
      js::SetCheck(h, hWnd->checkState);
      break;
    case WindowChange::Enabled:
      js::SetEnabled(h, hWnd->IsEnabled());
      break;
    case WindowChange::Shown:
      // Shown before it is placed, since placing needs the dialog's box on the page.
      js::SetShown(h, hWnd->IsVisible());
      if (hWnd->kind == WindowKind::Dialog && hWnd->parent && hWnd->IsVisible()) {
        PlaceBesideOwner(hWnd);
      }
      break;
    case WindowChange::Focus:
      js::SetFocus(h);
      break;
    case WindowChange::Selection:
      // A list view's selected row, as its one row (-1: none).
      if (hWnd->list) {
        js::SetSelection(h, hWnd->list->selected, hWnd->list->selected);
      } else {
        js::SetSelection(h, hWnd->selStart, hWnd->selEnd);
      }
      break;
    case WindowChange::UiState:
      js::SetFocusCue(h, FocusCueShown(hWnd));
      break;
    case WindowChange::Icon:
      break;
    case WindowChange::Geometry:
      js::SetGeometry(h, hWnd->rect.left, hWnd->rect.top, hWnd->rect.Width(), hWnd->rect.Height());
      // A new width changes the room for the text, so the fit is worked out again.
      FitText(hWnd);
      break;
    case WindowChange::Description:
      Send(js::SetDescription, hWnd, hWnd->accessibleDescription);
      // A missing or empty name is not sent.
      if (hWnd->name && *hWnd->name) Send(js::SetName, hWnd, hWnd->name);
      SendGroup(hWnd);
      break;
    case WindowChange::Items:
      ShowItems(hWnd);
      break;
    case WindowChange::TabStop:
      // The page's Tab is the layer's dialog manager's.
      break;
    case WindowChange::Refusal:
      js::SetRefusal(h, hWnd->refusalNote.empty() ? 0 : 1);
      // The tooltip leads with the note now.
      if (IsFittedText(hWnd, m_lineHeight)) {
        FitText(hWnd);
      } else {
        Send(js::SetTip, hWnd, GetToolTipText(hWnd));
      }
      break;
  }
}

void CWebWindowHost::OnDialogDestroyed(HWND hDlg) { js::DestroyDialog(HandleOf(hDlg)); }

void CWebWindowHost::RunModalLoop(HWND hDlg) { js::RunModalLoop(HandleOf(hDlg)); }

void CWebWindowHost::EndModalLoop(HWND hDlg) { js::EndModalLoop(HandleOf(hDlg)); }

void CWebWindowHost::InvalidateWindow(HWND hWnd) { js::Invalidate(HandleOf(hWnd)); }

// Marks the window the script asked for, then sends WM_PAINT, whose handler draws between
// BeginPaint and EndPaint. The outer window is restored afterwards, so a paint started within
// another does not lose the first one's mark.
void CWebWindowHost::Paint(HWND hWnd) {
  const HWND outer = m_painting;
  m_painting = hWnd;
  SendMessage(hWnd, WM_PAINT);
  m_painting = outer;
}

// Opens the recording for one device context. While one is open a second is turned away, since
// clearing the shared target would lose what the first has drawn.
void CWebWindowHost::BeginPaint(HWND hWnd, HDC hDC) {
  // Drawing happens only when the script asked for the paint.
  if (hWnd != m_painting || m_paintDC) return;
  m_paintDC = hDC;
  m_target->Clear();
}

void CWebWindowHost::EndPaint(HWND hWnd, HDC hDC) {
  // A context that BeginPaint turned away sends nothing, so the element keeps its last drawing.
  if (hDC != m_paintDC) return;
  m_paintDC = nullptr;
  const auto& commands = m_target->Commands();
  js::Draw(HandleOf(hWnd), commands.data(), static_cast<int>(commands.size()));
}

CDrawTarget* CWebWindowHost::GetDrawTarget(HDC hDC) {
  // Null for a context that is not recording. The test of hDC itself matters between paints, when
  // m_paintDC is null too and a null context would otherwise match.
  return hDC && hDC == m_paintDC ? m_target.get() : nullptr;
}

int CWebWindowHost::TrackPopupMenu(HWND hWnd, const std::vector<MenuItem>& items, int x, int y) {
  std::string json = "[";
  for (const MenuItem& item : items) {
    // The opening bracket alone has length 1, so the comma is left out before the first item only.
    if (json.size() > 1) json += ", ";
    json += "{\"id\": " + std::to_string(item.id) +
            ", \"separator\": " + ((item.flags & MF_SEPARATOR) ? "true" : "false") +
            ", \"text\": " + Quoted(item.text) + "}";
  }
  json += "]";
  return js::TrackPopupMenu(HandleOf(hWnd), json.data(), static_cast<int>(json.size()), x, y);
}

bool CWebWindowHost::SetClipboardText(std::string_view text) {
  return js::SetClipboardText(text.data(), static_cast<int>(text.size())) != 0;
}

bool CWebWindowHost::CopyWindowImage(HWND hWnd) { return js::CopyWindowImage(HandleOf(hWnd)) != 0; }

bool CWebWindowHost::GetWindowImage(HWND hWnd, std::string& png) {
  // Room for the chart's picture at once; a larger one is asked for again.
  png.resize(std::size_t{1} << 18);
  for (;;) {
    // The script returns the size it needs even when the buffer is too small. From 262144 bytes,
    // an answer of 300000 enlarges the buffer and asks again, while 200000 cuts it to that length
    // and ends the loop.
    const int n = js::WindowImage(HandleOf(hWnd), png.data(), static_cast<int>(png.size()));
    if (n < 0) return false;
    // Compared before the resize, which would make the two sizes equal and every answer look
    // fitted.
    const bool fitted = static_cast<std::size_t>(n) <= png.size();
    png.resize(static_cast<std::size_t>(n));
    if (fitted) return true;
  }
}

// Starts a recording apart from the paint's, so a picture can be made without touching m_target.
// The map owns the target: the returned pointer holds until EndImage, or until another BeginImage
// with the same context replaces the recording.
CDrawTarget* CWebWindowHost::BeginImage(HDC hDC, int width, int height, int scale) {
  auto picture = std::make_unique<Picture>();
  picture->target = std::make_unique<CWebDrawTarget>();
  picture->width = width;
  picture->height = height;
  picture->scale = scale;
  CDrawTarget* target = picture->target.get();
  m_pictures[hDC] = std::move(picture);
  return target;
}

// Replays the recording without using it up, so the same picture can also be fetched as a PNG
// before EndImage. False when the context has no recording.
bool CWebWindowHost::CopyImage(HDC hDC) {
  const auto it = m_pictures.find(hDC);
  if (it == m_pictures.end()) return false;
  const Picture& p = *it->second;
  const auto& commands = p.target->Commands();
  return js::CopyPicture(commands.data(), static_cast<int>(commands.size()), p.width, p.height,
                         p.scale) != 0;
}

bool CWebWindowHost::GetImagePng(HDC hDC, std::string& png) {
  const auto it = m_pictures.find(hDC);
  if (it == m_pictures.end()) return false;
  const Picture& p = *it->second;
  const auto& commands = p.target->Commands();
  // Starts with 524288 bytes and grows as GetWindowImage does; a second round replays the same
  // commands, which do not change in between.
  png.resize(std::size_t{1} << 19);
  for (;;) {
    const int n = js::PicturePng(commands.data(), static_cast<int>(commands.size()), p.width,
                                 p.height, p.scale, png.data(), static_cast<int>(png.size()));
    if (n < 0) return false;
    const bool fitted = static_cast<std::size_t>(n) <= png.size();
    png.resize(static_cast<std::size_t>(n));
    if (fitted) return true;
  }
}

// Frees the recording and its target. A context without one is passed over.
void CWebWindowHost::EndImage(HDC hDC) { m_pictures.erase(hDC); }

namespace {

// The filters as the page's prompt takes them: one a line.
std::string FilterLines(const std::vector<std::string>& filters) {
  std::string lines;
  for (const std::string& filter : filters) {
    // A line break goes between filters, not after the last.
    if (!lines.empty()) lines += '\n';
    lines += filter;
  }
  return lines;
}

}  // namespace

bool CWebWindowHost::GetSaveFileName(HWND, const std::string& title, const std::string& defaultName,
                                     const std::vector<std::string>& filters,
                                     SaveFileChoice& choice) {
  // The page asks for a name only; its type is the first filter's.
  const std::string lines = FilterLines(filters);
  char chosen[1024];
  const int length =
      js::GetSaveFileName(title.data(), static_cast<int>(title.size()), defaultName.data(),
                          static_cast<int>(defaultName.size()), lines.data(),
                          static_cast<int>(lines.size()), chosen, static_cast<int>(sizeof chosen));
  // On cancelling, choice keeps what it held.
  if (length < 0) return false;
  // Taken by the returned length, not up to a terminating zero.
  choice.path.assign(chosen, static_cast<std::size_t>(length));
  choice.filter = 0;
  return true;
}

bool CWebWindowHost::GetOpenFileName(HWND, const std::string& title,
                                     const std::vector<std::string>& filters, std::string& path) {
  const std::string lines = FilterLines(filters);
  char chosen[1024];
  const int length =
      js::GetOpenFileName(title.data(), static_cast<int>(title.size()), lines.data(),
                          static_cast<int>(lines.size()), chosen, static_cast<int>(sizeof chosen));
  // A cancelled prompt leaves path as it was; otherwise it becomes the file's name among the
  // page's files.
  if (length < 0) return false;
  path.assign(chosen, static_cast<std::size_t>(length));
  return true;
}

// The window and the style flags are not passed on, and the answer is IDOK whatever buttons the
// caller asked for.
int CWebWindowHost::MessageBox(HWND, const std::string& text, const std::string& caption, UINT) {
  js::MessageBox(text.data(), static_cast<int>(text.size()), caption.data(),
                 static_cast<int>(caption.size()));
  return IDOK;
}

int AfxWebMain() {
  // Made before the program starts, so that its first window already finds a host, and alive until
  // AfxWinMain returns; then the destructor puts the previous host back.
  CWebWindowHost host;
  return AfxWinMain();
}

}  // namespace kestrum::wnd::web
