// The one text conversion at the Qt host's edge: every text of the layer
// is UTF-8 (a field's typed text, a label, a file's name), and Qt's are
// QStrings. The host converts here and nowhere else.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kestrum::wnd::qt {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace kestrum::wnd::qt
