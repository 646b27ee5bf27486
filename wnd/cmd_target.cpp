/*
 * Walks the chain of message maps from the object's own class through its bases until one entry
 * handles the message.
 */
#include "wnd/cmd_target.h"

namespace kestrum::wnd {

bool CCmdTarget::DispatchMessageMap(UINT message, UINT nCode, int nID, WPARAM wParam, LPARAM lParam,
                                    LRESULT* pResult) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap()) {
    if (map->pfnDispatch(this, message, nCode, nID, wParam, lParam, pResult)) return true;
  }
  return false;
}

BOOL CCmdTarget::OnCmdMsg(int nID, UINT nCode) {
  LRESULT result = 0;
  // The handler's result is dropped; the caller learns only whether one ran.
  return DispatchMessageMap(WM_COMMAND, nCode, nID, 0, 0, &result);
}

}  // namespace kestrum::wnd
