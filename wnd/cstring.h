// CString: the single-byte text that windows hold and hand out.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::wnd {

class CString {
 public:
  CString() = default;
  CString(const char* psz) : m_text(psz ? psz : "") {}    // NOLINT: literals convert
  CString(std::string text) : m_text(std::move(text)) {}  // NOLINT
  CString(std::string_view text) : m_text(text) {}        // NOLINT

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  const char* GetString() const { return m_text.c_str(); }
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  operator std::string_view() const { return m_text; }     // NOLINT
  const std::string& str() const { return m_text; }

  friend bool operator==(const CString&, const CString&) = default;

 private:
  std::string m_text;
};

}  // namespace kestrum::wnd
