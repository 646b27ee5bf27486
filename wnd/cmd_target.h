// CCmdTarget and the message map: each class that handles messages keeps a
// table of {message, notification, control ID, handler} entries, written
// with the macros below, and a link to its base class's table. A message
// goes to the first matching entry from the most derived class up.
#pragma once

#include <cstddef>
#include <variant>

#include "wnd/win_types.h"

namespace kestrum::wnd {

class CCmdTarget;

// One class's map: its entries behind a function that knows its type.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  bool (*pfnDispatch)(CCmdTarget* pTarget, UINT message, UINT nCode, int nID, WPARAM wParam,
                      LPARAM lParam, LRESULT* pResult);
};

// A handler is a member function of the class, checked by type.
template <class T>
struct MessageMapEntry {
  UINT message;
  UINT nCode;  // the notification, for WM_COMMAND
  int nID;     // the control or command ID, for WM_COMMAND
  std::variant<void (T::*)(), HCURSOR (T::*)(), LRESULT (T::*)(WPARAM, LPARAM)> handler;
};

template <class T, std::size_t N>
bool DispatchMessageEntries(T* pTarget, const MessageMapEntry<T> (&entries)[N], UINT message,
                            UINT nCode, int nID, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  for (const MessageMapEntry<T>& entry : entries) {
    if (entry.message != message) continue;
    // WM_COMMAND carries 16-bit IDs: IDC_STATIC (-1) and the framework's
    // commands from 0xE000 (ID_HELP) compare as the same 16 bits.
    if (message == WM_COMMAND && (entry.nCode != nCode || ((entry.nID ^ nID) & 0xFFFF) != 0)) {
      continue;
    }
    *pResult = std::visit(
        [&](auto handler) -> LRESULT {
          using Handler = decltype(handler);
          if constexpr (std::is_same_v<Handler, void (T::*)()>) {
            (pTarget->*handler)();
            return 0;
          } else if constexpr (std::is_same_v<Handler, HCURSOR (T::*)()>) {
            return reinterpret_cast<LRESULT>((pTarget->*handler)());
          } else {
            return (pTarget->*handler)(wParam, lParam);
          }
        },
        entry.handler);
    return true;
  }
  return false;
}

class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  // Runs the handler of the first entry that matches, most derived class
  // first. Returns whether one did.
  bool DispatchMessageMap(UINT message, UINT nCode, int nID, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult);
  // A command (a WM_COMMAND's notification and ID) through the map.
  virtual BOOL OnCmdMsg(int nID, UINT nCode);

  static const AFX_MSGMAP* GetThisMessageMap() { return nullptr; }

 protected:
  virtual const AFX_MSGMAP* GetMessageMap() const { return nullptr; }
};

}  // namespace kestrum::wnd

// In the class: declares its message map.
#define DECLARE_MESSAGE_MAP()                                   \
 public:                                                        \
  static const ::kestrum::wnd::AFX_MSGMAP* GetThisMessageMap(); \
                                                                \
 protected:                                                     \
  const ::kestrum::wnd::AFX_MSGMAP* GetMessageMap() const override;

// In the class's source: the table, between BEGIN_ and END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                        \
  const ::kestrum::wnd::AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                                       \
  }                                                                   \
  const ::kestrum::wnd::AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass = theClass;                                       \
    using TheBaseClass = baseClass;                                   \
    static constexpr ::kestrum::wnd::MessageMapEntry<ThisClass> kEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
  }                                                                                               \
  ;                                                                                               \
  static constexpr ::kestrum::wnd::AFX_MSGMAP kMap = {                                            \
      &TheBaseClass::GetThisMessageMap,                                                           \
      [](::kestrum::wnd::CCmdTarget* pTarget, ::kestrum::wnd::UINT message,                       \
         ::kestrum::wnd::UINT nCode, int nID, ::kestrum::wnd::WPARAM wParam,                      \
         ::kestrum::wnd::LPARAM lParam, ::kestrum::wnd::LRESULT* pResult) {                       \
        return ::kestrum::wnd::DispatchMessageEntries(static_cast<ThisClass*>(pTarget), kEntries, \
                                                      message, nCode, nID, wParam, lParam,        \
                                                      pResult);                                   \
      }};                                                                                         \
  return &kMap;                                                                                   \
  }

// Entries. The casts only name the handler as a member of the class whose
// map this is (a base class's member converts); a wrong signature fails.
#define KESTRUM_AFX_VOID_HANDLER(memberFxn) static_cast<void (ThisClass::*)()>(memberFxn)
#define ON_WM_PAINT() \
  {::kestrum::wnd::WM_PAINT, 0, 0, KESTRUM_AFX_VOID_HANDLER(&ThisClass::OnPaint)},
#define ON_WM_QUERYDRAGICON()              \
  {::kestrum::wnd::WM_QUERYDRAGICON, 0, 0, \
   static_cast<::kestrum::wnd::HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon)},
#define ON_MESSAGE(message, memberFxn)                                        \
  {message, 0, 0,                                                             \
   static_cast<::kestrum::wnd::LRESULT (ThisClass::*)(::kestrum::wnd::WPARAM, \
                                                      ::kestrum::wnd::LPARAM)>(memberFxn)},
#define ON_COMMAND(id, memberFxn) \
  {::kestrum::wnd::WM_COMMAND, ::kestrum::wnd::BN_CLICKED, id, KESTRUM_AFX_VOID_HANDLER(memberFxn)},
#define ON_EN_CHANGE(id, memberFxn) \
  {::kestrum::wnd::WM_COMMAND, ::kestrum::wnd::EN_CHANGE, id, KESTRUM_AFX_VOID_HANDLER(memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {::kestrum::wnd::WM_COMMAND, wNotifyCode, id, KESTRUM_AFX_VOID_HANDLER(memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) \
  {::kestrum::wnd::WM_COMMAND, ::kestrum::wnd::BN_CLICKED, id, KESTRUM_AFX_VOID_HANDLER(memberFxn)},
