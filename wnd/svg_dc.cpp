#include "wnd/svg_dc.h"

#include <cstdio>

#include "wnd/fitted_text.h"

namespace kestrum::wnd {
namespace {

// The length of the UTF-8 sequence that starts at i, or 0 when the bytes
// there are not one.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? (lead <= 0xEF ? 3 : 0)
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A text's UTF-8 sequences (the chart's words, an en dash) stand as they
// are; any other byte above 127 is Latin-1. The document is UTF-8, and XML
// 1.0 has no place for control characters other than tab and line breaks.
std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (const std::size_t sequence = byte >= 0x80 ? Utf8SequenceAt(text, i) : 0) {
      out.append(text.substr(i, sequence));
      i += sequence - 1;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (byte >= 0x80) {
          out += static_cast<char>(0xC0 | (byte >> 6));
          out += static_cast<char>(0x80 | (byte & 0x3F));
        } else if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
          out += c;
        }
    }
  }
  return out;
}

bool IsAttributeName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

std::string Color(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color),
                GetBValue(color));
  return text;
}

}  // namespace

CSvgDC::CSvgDC(int width, int height, int fontPixels)
    : m_width(width), m_height(height), m_fontPixels(fontPixels), m_writer(fontPixels) {
  m_pTarget = &m_writer;
}

std::string CSvgDC::GetSvgText() const {
  const std::string w = std::to_string(m_width), h = std::to_string(m_height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"" +
         std::to_string(m_fontPixels) + "\">\n" + m_writer.m_body + "</svg>\n";
}

std::string CSvgDC::CWriter::TakeTag() {
  std::string tag;
  tag.swap(m_tag);
  return tag;
}

void CSvgDC::CWriter::TagNextShape(const ShapeTag& tag) {
  m_tag.clear();
  if (!tag.classes.empty()) m_tag += " class=\"" + EscapeXml(tag.classes) + "\"";
  for (const auto& [name, value] : tag.data) {
    if (IsAttributeName(name)) m_tag += " data-" + name + "=\"" + EscapeXml(value) + "\"";
  }
}

void CSvgDC::CWriter::Polyline(const POINT* points, int count, const LogPen& pen) {
  std::string element = "<polyline" + TakeTag() + " points=\"";
  for (int i = 0; i < count; ++i) {
    if (i > 0) element += ' ';
    element += std::to_string(points[i].x) + "," + std::to_string(points[i].y);
  }
  element += "\" fill=\"none\" stroke=\"" + Color(pen.color) + "\" stroke-width=\"" +
             std::to_string(pen.width) + "\"";
  if (pen.style == PS_DASH) element += " stroke-dasharray=\"6,3\"";
  if (pen.style == PS_DOT) element += " stroke-dasharray=\"1,2\"";
  m_body += element + " stroke-linejoin=\"round\"/>\n";
}

void CSvgDC::CWriter::FillRect(const RECT& rect, COLORREF color) {
  m_body += "<rect" + TakeTag() + " x=\"" + std::to_string(rect.left) + "\" y=\"" +
            std::to_string(rect.top) + "\" width=\"" + std::to_string(rect.Width()) +
            "\" height=\"" + std::to_string(rect.Height()) + "\" fill=\"" + Color(color) + "\"/>\n";
}

void CSvgDC::CWriter::TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) {
  // SVG places text by its baseline; the DC's alignment names the top or
  // the bottom as well, taken as the font's ascent above the baseline and
  // its descent below.
  const int ascent = (m_fontPixels * 4 + 2) / 5;
  const int descent = m_fontPixels - ascent;
  int baseline = y;
  switch (align & TA_VERTICAL_MASK) {
    case TA_BOTTOM:
      baseline = y - descent;
      break;
    case TA_BASELINE:
      break;
    default:
      baseline = y + ascent;
  }
  const char* anchor = "start";
  if ((align & TA_HORIZONTAL_MASK) == TA_CENTER) {
    anchor = "middle";
  } else if ((align & TA_HORIZONTAL_MASK) == TA_RIGHT) {
    anchor = "end";
  }
  m_body += "<text" + TakeTag() + " x=\"" + std::to_string(x) + "\" y=\"" +
            std::to_string(baseline) + "\" text-anchor=\"" + anchor + "\" fill=\"" + Color(color) +
            "\">" + EscapeXml(text) + "</text>\n";
}

SIZE CSvgDC::CWriter::GetTextExtent(std::string_view text) {
  // No font is at hand to measure with: an average sans-serif character is
  // about six tenths of the font's size wide.
  const int charWidth = (m_fontPixels * 3 + 2) / 5;
  const int width = static_cast<int>(CharacterCount(text)) * charWidth;
  return {width, m_fontPixels + (m_fontPixels + 2) / 4};
}

}  // namespace kestrum::wnd
