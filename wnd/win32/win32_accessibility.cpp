// What a screen reader hears of a control: the layer's name, role and
// description (GetAccessibleName, GetAccessibleRole,
// GetScreenReaderDescription), the same on every host, whatever the
// system's own reading of the control would make of it (an edit named by
// its text, a grid's figure by its figure, a radio without its group). The
// system's own accessible object of the control answers everything else.
#include <string>
#include <utility>

#include "wnd/accessibility.h"
#include "wnd/win32/win32_host_state.h"

// After the host's state header, which brings windows.h.
#include <commctrl.h>
#include <oleacc.h>

namespace kestrum::wnd::win32 {
namespace {

long SystemRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Dialog:
      return ROLE_SYSTEM_DIALOG;
    case AccessibleRole::Edit:
      return ROLE_SYSTEM_TEXT;
    case AccessibleRole::CheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::RadioButton:
      return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Label:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Cell:
      return ROLE_SYSTEM_CELL;
    case AccessibleRole::RowHeader:
      return ROLE_SYSTEM_ROWHEADER;
    case AccessibleRole::ColumnHeader:
      return ROLE_SYSTEM_COLUMNHEADER;
    case AccessibleRole::Graphic:
      return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::List:
      return ROLE_SYSTEM_LIST;
  }
  return ROLE_SYSTEM_CLIENT;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT Answer(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocString(text.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The system's accessible object of a control, with the layer's reading of
// it: taken when a screen reader asks, so that it holds values, not the
// layer's window, which may be gone before the reader lets it go.
class CNamedAccessible final : public IAccessible {
 public:
  CNamedAccessible(IAccessible* inner, ::HWND native, HWND layer)
      : m_inner(inner),
        m_native(native),
        m_name(FromUtf8(GetAccessibleName(layer))),
        m_description(FromUtf8(GetScreenReaderDescription(layer))),
        m_role(GetAccessibleRole(layer)) {}
  CNamedAccessible(const CNamedAccessible&) = delete;
  CNamedAccessible& operator=(const CNamedAccessible&) = delete;

  // IUnknown. The interfaces a client asks of the system's object beside
  // IAccessible (its window, its children) are the system's object's own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // These three must be answered here: passed on, they would hand the client the system's
    // object, and with it the system's name.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
        riid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return m_inner->QueryInterface(riid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Copied first, because the member is gone once the object has deleted itself.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // This and the other plain forwards pass arguments and results through untouched. Child ids
    // need no translation, since both objects stand for the same control.
    return m_inner->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return m_inner->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return m_inner->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    return m_inner->Invoke(id, riid, lcid, flags, params, result, exception, argumentError);
  }

  // IAccessible: the control itself is the layer's; its parts (a list's
  // rows) the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return m_inner->get_accName(child, name);
    return Answer(m_name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return m_inner->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return m_inner->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return m_inner->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    // An edit's text and a readout's figure are their values, as they
    // show now.
    if (!IsSelf(child) || (m_role != AccessibleRole::Edit && m_role != AccessibleRole::Cell)) {
      return m_inner->get_accValue(child, value);
    }
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_native)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(m_native, text.data(), static_cast<int>(text.size()))));
    return Answer(text, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!IsSelf(child)) return m_inner->get_accDescription(child, description);
    return Answer(m_description, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return m_inner->get_accRole(child, role);
    if (!role) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = SystemRole(m_role);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT result = m_inner->get_accState(child, state);
    // A box's or a radio's check as it is now, which not every system's
    // reading of a plain window gives.
    if (SUCCEEDED(result) && IsSelf(child) && state->vt == VT_I4 &&
        (m_role == AccessibleRole::CheckBox || m_role == AccessibleRole::RadioButton) &&
        ::SendMessageW(m_native, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      state->lVal |= STATE_SYSTEM_CHECKED;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return m_inner->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return m_inner->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return m_inner->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return m_inner->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return m_inner->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return m_inner->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return m_inner->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return m_inner->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return m_inner->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return m_inner->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return m_inner->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return m_inner->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return m_inner->put_accValue(child, value);
  }

 private:
  // Private, so that the object can't live on the stack or be deleted from outside; Release is the
  // way it ends.
  ~CNamedAccessible() { m_inner->Release(); }

  IAccessible* m_inner;
  ::HWND m_native;
  std::wstring m_name;
  std::wstring m_description;
  AccessibleRole m_role;
  // Starts at 1 for whoever creates the object, who must therefore call Release when done with it.
  ULONG m_references = 1;
};

::LRESULT CALLBACK NamedControlProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam,
                                    UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hWnd, NamedControlProc, 0);
  CWin32WindowHost::State* state = CurrentState();
  const HWND layer = state ? state->LayerOf(hWnd) : nullptr;
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && layer) {
    IAccessible* system = nullptr;
    if (SUCCEEDED(::CreateStdAccessibleObject(hWnd, OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&system)))) {
      auto* named = new CNamedAccessible(system, hWnd, layer);
      const ::LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
      named->Release();
      return result;
    }
  }
  return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

}  // namespace

void TellScreenReaders(HWND hWnd, ::HWND native, WindowChange change) {
  // The system tells of a new text (a name) itself; a readout's text is
  // its value, and a description the layer's alone.
  if (change == WindowChange::Description) {
    ::NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, native, OBJID_CLIENT, CHILDID_SELF);
  } else if (change == WindowChange::Text && GetAccessibleRole(hWnd) == AccessibleRole::Cell) {
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, native, OBJID_CLIENT, CHILDID_SELF);
  }
}

void NameForScreenReaders(::HWND native) {
  // Every control: the system's reading of a plain window would name an
  // edit by its text and a figure by its figure.
  ::SetWindowSubclass(native, NamedControlProc, 0, 0);
}

}  // namespace kestrum::wnd::win32
