#include "wnd/fitted_text.h"

#include <algorithm>

#include "wnd/pointer_messages.h"
#include "wnd/window.h"

namespace kestrum::wnd {
namespace {

int NeededWidth(CTextMeasure& measure, std::string_view text, int pixels, FitKind kind) {
  return measure.TextWidth(text, pixels) + (kind == FitKind::Edit ? 1 : 0);
}

// The most of the text's two ends that fit around an ellipsis, taken in
// turn from the front and the back so that both the sign and the last
// digits stay.
TextFit Elide(std::string_view text, int width, int pixels, CTextMeasure& measure) {
  TextFit fit{TextShown::Elided, pixels, 0, 0};
  // The pieces are measured apart; drawn side by side they can kern a
  // pixel wider (a digit group's comma beside the ellipsis), so one is kept.
  const auto fits = [&](std::size_t head, std::size_t tail) {
    return measure.TextWidth(text.substr(0, head), pixels) + measure.EllipsisWidth(pixels) +
               measure.TextWidth(text.substr(text.size() - tail), pixels) <=
           width - 1;
  };
  bool front = true;
  while (fit.head + fit.tail < text.size()) {
    const bool frontFits = fits(fit.head + 1, fit.tail);
    const bool backFits = fits(fit.head, fit.tail + 1);
    if (!frontFits && !backFits) break;
    if (frontFits && (front || !backFits)) {
      ++fit.head;
    } else {
      ++fit.tail;
    }
    front = !front;
  }
  return fit;
}

}  // namespace

int SmallestTextPixels(int dpi) {
  // Rounded to the nearest pixel.
  return (kSmallestTextPixels * std::max(dpi, 1) + kLogicalDpi / 2) / kLogicalDpi;
}

TextFit FitText(std::string_view text, int width, int basePixels, CTextMeasure& measure,
                FitKind kind, int dpi) {
  if (text.empty() || NeededWidth(measure, text, basePixels, kind) <= width) {
    return {TextShown::Whole, basePixels, text.size(), 0};
  }
  const int smallest = SmallestTextPixels(dpi);
  for (int pixels = basePixels - 1; pixels >= smallest; --pixels) {
    if (NeededWidth(measure, text, pixels, kind) <= width) {
      return {TextShown::Smaller, pixels, text.size(), 0};
    }
  }
  if (kind == FitKind::Edit) return {TextShown::Scrolled, basePixels, text.size(), 0};
  return Elide(text, width, basePixels, measure);
}

std::string FittedToolTip(std::string_view text, const TextFit& fit, const std::string& ownTip) {
  if (!fit.Cut()) return ownTip;
  std::string tip(text);
  if (!ownTip.empty()) tip += "\n\n" + ownTip;
  return tip;
}

bool IsFittedText(HWND hWnd, int lineHeight) {
  if (!hWnd) return false;
  switch (hWnd->kind) {
    case WindowKind::Edit:
      return (hWnd->style & ES_MULTILINE) == 0;
    case WindowKind::Static:
      return (hWnd->style & SS_TYPEMASK) <= SS_RIGHT && hWnd->rect.Height() < 2 * lineHeight;
    default:
      return false;
  }
}

}  // namespace kestrum::wnd
