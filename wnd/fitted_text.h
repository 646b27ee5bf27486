// How a one-line text fits its control, the same on every host: a text
// wider than its box is drawn in a smaller size of the same font until it
// fits, so that a number is never shown cut, and the control's tooltip then
// gives the whole text, above any tip of its own. A text that no legible
// size holds is drawn at full size with its middle elided, so that the cut
// shows while its sign and last digits stay; an edit scrolls it instead, as
// edits do. The host measures and draws; this rule decides.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "wnd/win_types.h"

namespace kestrum::wnd {

// Below this em height a figure can no longer be read, at 96 dots per
// inch; a screen of more dots per inch needs as many more pixels. Hosts
// that lay out in logical pixels (Qt's, the page's) are at 96.
inline constexpr int kSmallestTextPixels = 7;
inline constexpr int kLogicalDpi = 96;
int SmallestTextPixels(int dpi);

// A host's measure of its font: how far across a text runs at a pixel size
// of the face (the em height), and the ellipsis that marks a cut.
class CTextMeasure {
 public:
  virtual int TextWidth(std::string_view text, int pixels) = 0;
  virtual int EllipsisWidth(int pixels) = 0;

 protected:
  ~CTextMeasure() = default;
};

enum class TextShown {
  Whole,     // at the font's own size
  Smaller,   // whole, in a smaller size
  Elided,    // at full size, its middle left out
  Scrolled,  // an edit's, at full size, scrolled as its caret moves
};

struct TextFit {
  TextShown shown = TextShown::Whole;
  int pixels = 0;  // the size to draw in
  // Elided: the first head and the last tail characters of the text stand
  // around an ellipsis. Otherwise head is the whole text's count of
  // characters and tail 0. Characters, not bytes: a host's text counts its
  // own units, and a cut inside a character of UTF-8 would break it.
  std::size_t head = 0;
  std::size_t tail = 0;
  // Not shown whole at full size: the tooltip gives the text.
  bool Cut() const { return shown != TextShown::Whole; }
  bool operator==(const TextFit&) const = default;
};

enum class FitKind {
  Label,  // elided when no legible size holds it
  Edit,   // scrolls instead; the caret after the text needs a pixel too
  Name    // a name (a file's) is elided at once, never smaller: both its
          // start and its ending tell which it is
};

// How many characters a text of UTF-8 holds.
std::size_t CharacterCount(std::string_view text);

// The fit of text in a box width pixels across, for a font of basePixels
// on a screen of dpi dots per inch.
TextFit FitText(std::string_view text, int width, int basePixels, CTextMeasure& measure,
                FitKind kind, int dpi = kLogicalDpi);

// The text as the fit shows it: whole, or its two ends around an ellipsis.
std::string ShownText(std::string_view text, const TextFit& fit);

// What a fitted control's tooltip says: the whole text when it is not shown
// whole at full size, then the control's own tip (GetToolTipText); a tip
// that holds the text already (a file's path holds its name) says it once.
std::string FittedToolTip(std::string_view text, const TextFit& fit, const std::string& ownTip);

// Marks a check box or radio button whose text is a name (a file's): the
// host fits it as one (FitKind::Name). The host is told (its text again).
void SetNameText(HWND hButton);

// Whether the host fits the control's text: an edit of one line, a static
// whose box holds one line of the font (a taller one wraps its text
// instead, as statics do), and a button marked by SetNameText.
bool IsFittedText(HWND hWnd, int lineHeight);
// How the host fits a control that IsFittedText fits.
FitKind FitKindOf(HWND hWnd);

}  // namespace kestrum::wnd
