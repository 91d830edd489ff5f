// The rules of buttons that need no widget: the state machine of a press,
// the auto size, and where a push button's image and caption go.
#pragma once

#include <QRect>
#include <QSize>

namespace folio {

// Behaviours (ButtonStyle).
enum TFolioBtnStyles : int { bsStandard = 0, bsStandardBknd = 1, bsToggle = 2, bsRadio = 3 };
// Initial states (InitialState).
enum TFolioBtnStates : int { fobsUp = 0, fobsDown = 1, fobsGrayed = 2 };
// Image styles of a push button.
enum TFolioButtonImageStyles : int { fobsNone = 0, fobsLibrary = 1, fobsIndividual = 2 };

// Visual states: up, down or checked, hot or pressed.
inline constexpr int kBtnUp = 0;
inline constexpr int kBtnDown = 1;
inline constexpr int kBtnHot = 2;

inline bool IsMomentary(int style) { return style == bsStandard || style == bsStandardBknd; }

// The visual state while the left button is held on the button.
int StateOnPress(int style);
// The wanted state while the button is held and the pointer moves.
int StateWhileHeld(int style, int saved_state, bool inside);

struct ReleaseOutcome {
  int state;   // the new visual state
  bool click;  // Click runs
};
// The left button goes up after a press that began on the button.
ReleaseOutcome StateOnRelease(int style, int saved_state, bool inside);

// Auto size from the caption's size on one line (`caption` empty: no
// caption) and the size of the text "X"; alignment 2 puts the caption below
// the glyph, others beside it.
QSize ButtonAutoSize(QSize caption, bool has_caption, QSize x_size, int alignment);

// Where a push button's image and caption go inside `content`.
struct ImageLayoutInput {
  QRect content;
  QSize image;          // the drawn size (a third of a library picture's width)
  QSize caption;        // measured on one line; empty when none
  int alignment = 2;    // 1 left, 2 centre, 4 right
  bool overlay = false; // the caption goes over the image
  int line = 0;         // lw: outline width including the bevel
  int spacing = 4;      // s
};
struct ImageLayout {
  QPoint image;     // top-left of the image
  QRect caption;    // the caption's box
};
ImageLayout LayOutImageAndCaption(const ImageLayoutInput& in);

// The caption's box when no image stands beside it: the content inset by
// `line` at left and right, and by `spacing` more on the side it is
// aligned to (left for 1, right for 4).
QRect CaptionOnlyBox(const QRect& content, int alignment, int line, int spacing);

// A check box or radio button: the glyph and caption positions in `r`.
struct GlyphLayout {
  QRect glyph;
  QRect caption;
};
GlyphLayout LayOutGlyphAndCaption(const QRect& r, int glyph, QSize caption, int alignment,
                                  int spacing);

}  // namespace folio
