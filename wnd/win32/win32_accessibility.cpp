// What a screen reader hears of a control whose name is not its own text:
// a button without a text, whose text is the label beside it, is named by
// the layer (GetAccessibleName) as the other host names it. The system's
// own accessible object of the control answers everything else.
#include <string>

#include "wnd/accessibility.h"
#include "wnd/win32/win32_host_state.h"

// After the host's state header, which brings windows.h.
#include <oleacc.h>

namespace kestrum::wnd::win32 {
namespace {

constexpr wchar_t kNamedProcProperty[] = L"KestrumNamedProc";

// The system's accessible object of a control with another name.
class CNamedAccessible final : public IAccessible {
 public:
  CNamedAccessible(IAccessible* inner, std::wstring name)
      : m_inner(inner), m_name(std::move(name)) {}
  CNamedAccessible(const CNamedAccessible&) = delete;
  CNamedAccessible& operator=(const CNamedAccessible&) = delete;

  // IUnknown. The interfaces a client asks of the system's object beside
  // IAccessible (its window, its children) are the system's object's own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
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
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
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

  // IAccessible: the name of the control itself is the layer's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return m_inner->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = ::SysAllocString(m_name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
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
    return m_inner->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return m_inner->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return m_inner->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return m_inner->get_accState(child, state);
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
  ~CNamedAccessible() { m_inner->Release(); }

  IAccessible* m_inner;
  std::wstring m_name;
  ULONG m_references = 1;
};

::LRESULT CALLBACK NamedControlProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  const auto original = reinterpret_cast<::WNDPROC>(::GetPropW(hWnd, kNamedProcProperty));
  if (!original) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  CWin32WindowHost::State* state = CurrentState();
  const HWND layer = state ? state->LayerOf(hWnd) : nullptr;
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && layer) {
    IAccessible* system = nullptr;
    if (SUCCEEDED(::CreateStdAccessibleObject(hWnd, OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&system)))) {
      auto* named = new CNamedAccessible(system, FromUtf8(GetAccessibleName(layer)));
      const ::LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
      named->Release();
      return result;
    }
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    ::RemovePropW(hWnd, kNamedProcProperty);
  }
  return ::CallWindowProcW(original, hWnd, message, wParam, lParam);
}

}  // namespace

void NameForScreenReaders(HWND hWnd, ::HWND native) {
  // The system names a button by its own text: only a button the layer
  // names otherwise needs its name given.
  if (hWnd->kind != WindowKind::Button ||
      GetAccessibleName(hWnd) == StripMnemonic(NativeText(native))) {
    return;
  }
  ::SetPropW(native, kNamedProcProperty,
             reinterpret_cast<::HANDLE>(::SetWindowLongPtrW(
                 native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NamedControlProc))));
}

}  // namespace kestrum::wnd::win32
