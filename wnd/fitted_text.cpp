#include "wnd/fitted_text.h"

#include <algorithm>

#include "wnd/pointer_messages.h"
#include "wnd/window.h"
#include "wnd/window_host.h"

namespace kestrum::wnd {
namespace {

int NeededWidth(CTextMeasure& measure, std::string_view text, int pixels, FitKind kind) {
  return measure.TextWidth(text, pixels) + (kind == FitKind::Edit ? 1 : 0);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 character that starts at, or ends before, at.
std::size_t CharacterAfter(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  return end - at;
}
std::size_t CharacterBefore(std::string_view text, std::size_t at) {
  std::size_t start = at - 1;
  while (start > 0 && IsContinuationByte(text[start])) --start;
  return at - start;
}

// The bytes that the first (or, from the end, the last) count characters
// of the text take.
std::size_t BytesOfFirst(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; count > 0 && at < text.size(); --count) at += CharacterAfter(text, at);
  return at;
}
std::size_t BytesOfLast(std::string_view text, std::size_t count) {
  std::size_t at = text.size();
  for (; count > 0 && at > 0; --count) at -= CharacterBefore(text, at);
  return text.size() - at;
}

// The most of the text's two ends that fit around an ellipsis, taken a
// character at a time in turn from the front and the back so that both
// the sign and the last digits stay.
TextFit Elide(std::string_view text, int width, int pixels, CTextMeasure& measure) {
  TextFit fit{TextShown::Elided, pixels, 0, 0};
  // The pieces are measured apart; drawn side by side they can kern a
  // pixel wider (a digit group's comma beside the ellipsis), so one is kept.
  const auto fits = [&](std::size_t head, std::size_t tail) {
    return measure.TextWidth(text.substr(0, head), pixels) + measure.EllipsisWidth(pixels) +
               measure.TextWidth(text.substr(text.size() - tail), pixels) <=
           width - 1;
  };
  // The two ends' bytes, while fit counts their characters.
  std::size_t head = 0;
  std::size_t tail = 0;
  bool front = true;
  while (head + tail < text.size()) {
    const std::size_t next = CharacterAfter(text, head);
    const std::size_t previous = CharacterBefore(text, text.size() - tail);
    const bool frontFits = head + next + tail <= text.size() && fits(head + next, tail);
    const bool backFits = head + tail + previous <= text.size() && fits(head, tail + previous);
    if (!frontFits && !backFits) break;
    if (frontFits && (front || !backFits)) {
      head += next;
      ++fit.head;
    } else {
      tail += previous;
      ++fit.tail;
    }
    front = !front;
  }
  return fit;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

int SmallestTextPixels(int dpi) {
  // Rounded to the nearest pixel.
  return (kSmallestTextPixels * std::max(dpi, 1) + kLogicalDpi / 2) / kLogicalDpi;
}

TextFit FitText(std::string_view text, int width, int basePixels, CTextMeasure& measure,
                FitKind kind, int dpi) {
  if (text.empty() || NeededWidth(measure, text, basePixels, kind) <= width) {
    return {TextShown::Whole, basePixels, CharacterCount(text), 0};
  }
  const int smallest = kind == FitKind::Name ? basePixels : SmallestTextPixels(dpi);
  for (int pixels = basePixels - 1; pixels >= smallest; --pixels) {
    if (NeededWidth(measure, text, pixels, kind) <= width) {
      return {TextShown::Smaller, pixels, CharacterCount(text), 0};
    }
  }
  if (kind == FitKind::Edit) return {TextShown::Scrolled, basePixels, CharacterCount(text), 0};
  return Elide(text, width, basePixels, measure);
}

std::string ShownText(std::string_view text, const TextFit& fit) {
  if (fit.shown != TextShown::Elided) return std::string(text);
  return std::string(text.substr(0, BytesOfFirst(text, fit.head))) + "\u2026" +
         std::string(text.substr(text.size() - BytesOfLast(text, fit.tail)));
}

std::string FittedToolTip(std::string_view text, const TextFit& fit, const std::string& ownTip) {
  if (!fit.Cut() || ownTip.find(text) != std::string::npos) return ownTip;
  std::string tip(text);
  if (!ownTip.empty()) tip += "\n\n" + ownTip;
  return tip;
}

void SetNameText(HWND hButton) {
  if (!hButton || hButton->kind != WindowKind::Button || hButton->nameText) return;
  hButton->nameText = true;
  AfxGetWindowHost().OnWindowChanged(hButton, WindowChange::Text);
}

FitKind FitKindOf(HWND hWnd) {
  if (hWnd && hWnd->kind == WindowKind::Edit) return FitKind::Edit;
  if (hWnd && hWnd->kind == WindowKind::Button) return FitKind::Name;
  return FitKind::Label;
}

bool IsFittedText(HWND hWnd, int lineHeight) {
  if (!hWnd) return false;
  switch (hWnd->kind) {
    case WindowKind::Button:
      return hWnd->nameText;
    case WindowKind::Edit:
      return (hWnd->style & ES_MULTILINE) == 0;
    case WindowKind::Static:
      return (hWnd->style & SS_TYPEMASK) <= SS_RIGHT && hWnd->rect.Height() < 2 * lineHeight;
    default:
      return false;
  }
}

}  // namespace kestrum::wnd
