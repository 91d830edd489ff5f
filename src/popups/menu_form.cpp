/*
 * Builds the pop-up menu: a framed list whose rows are the menu items or separator lines, sized by
 * MeasureMenu from the widest item, the counts and the work area's height. The list never takes
 * focus. Keys reach PopupKey, which moves the selection or jumps to an item by its accelerator,
 * while hovering selects the row under the pointer and a click closes the menu as accepted.
 * Selected, Chosen and Select read or set the list's selection. A short single-shot timer keeps an
 * item chosen by accelerator visible before the menu closes.
 */
#include "popups/menu_form.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/codepage.h"
#include "dialogs/dialog_font.h"
#include "popups/menu_keys.h"
#include "popups/popup_forms.h"
#include "popups/popup_layout.h"
#include "popups/popup_stage.h"

namespace folio {

namespace {

// The list item data role that marks a row as a separator; the delegate's painting and row height
// both read it.
constexpr int kSeparatorRole = Qt::UserRole + 1;

// Items and separators drawn as the menu shows them.
class MenuItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The pop-up is never the active window: its colours are the active ones.
    QPalette pal = option.palette;
    // Without this, an inactive window's colour group would be used for every row.
    pal.setCurrentColorGroup(QPalette::Active);
    const QRect r = option.rect;
    // Separators are a dark line over a light line one pixel below, centred in the row.
    if (index.data(kSeparatorRole).toBool()) {
      p->fillRect(r, pal.color(QPalette::Window));
      const int middle = r.top() + r.height() / 2;
      p->setPen(pal.color(QPalette::Dark));
      p->drawLine(r.left(), middle - 1, r.right(), middle - 1);
      p->setPen(pal.color(QPalette::Light));
      p->drawLine(r.left(), middle, r.right(), middle);
      return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Window));
    p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p->setFont(option.font);
    // One line, "&" shown as it is.
    p->drawText(r.adjusted(kMenuTextMargin, 0, -kMenuTextMargin, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
  }
  // Width 0 leaves the width to the list; only the height differs between items and separators.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {0, index.data(kSeparatorRole).toBool() ? kMenuSeparatorHeight : kMenuItemHeight};
  }
};

// The list: the item under the pointer is selected as the pointer moves.
class MenuList : public QListWidget {
 public:
  // Mouse tracking lets the list receive moves with no button held, so hovering changes the
  // selection.
  explicit MenuList(QWidget* parent) : QListWidget(parent) { setMouseTracking(true); }

 protected:
  // Moves over empty space keep the current selection; only a different valid row changes it.
  void mouseMoveEvent(QMouseEvent* e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && index.row() != currentRow()) setCurrentRow(index.row());
  }
};

}  // namespace

// `work` limits the height (through MeasureMenu) and the width of the window; a non-positive width
// leaves the width unclipped.
TPopUpMenuForm::TPopUpMenuForm(PopupStage* stage, QWidget* owner, std::vector<std::string> items,
                               const QRect& work)
    : TPopUpPalette(stage, owner), items_(std::move(items)) {
  setFont(DialogFont());
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Box);
  panel->setLineWidth(1);
  QPalette pal = panel->palette();
  // A plain QFrame box is drawn in the palette's WindowText colour, so setting WindowText here
  // draws the border in the Dark colour.
  pal.setColor(QPalette::WindowText, pal.color(QPalette::Dark));
  panel->setPalette(pal);
  panel->setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(1, 1, 1, 1);
  list_ = new MenuList(panel);
  list_->setFrameShape(QFrame::NoFrame);
  // The list never takes focus; keys come through PopupKey instead.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setItemDelegate(new MenuItemDelegate(list_));
  list_->setUniformItemSizes(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->viewport()->setAutoFillBackground(true);
  inner->addWidget(list_);

  // Item widths are measured with the form's dialog font, set above, which the list also uses for
  // its text.
  const QFontMetrics fm(font());
  int widest = 0, separators = 0;
  for (const std::string& item : items_) {
    const bool separator = IsMenuSeparator(item);
    // separators_ stays parallel to items_ index by index; MoveMenuSelection uses it to move the
    // keyboard selection.
    separators_.push_back(separator);
    auto* row = new QListWidgetItem(QString::fromStdString(ToUtf8(item)), list_);
    row->setData(kSeparatorRole, separator);
    // Separators count separately and do not take part in the widest-text measure.
    if (separator)
      ++separators;
    else
      widest = std::max(widest, fm.horizontalAdvance(row->text()));
  }
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Receives the number of real items, the number of separators, the work height and the scroll
  // bar width. The size it returns also says whether the list must scroll.
  MenuSize size = MeasureMenu(widest, static_cast<int>(items_.size()) - separators, separators,
                              work.height(), scroll_bar);
  scrolls_ = size.scrolls;
  // An item wider than the work area is cut, not a window no screen holds.
  if (work.width() > 0) size.client.setWidth(std::min(size.client.width(), work.width()));
  list_->setVerticalScrollBarPolicy(scrolls_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setFixedSize(size.client);
  if (stage) list_->viewport()->setCursor(stage->PopupCursor());

  // Moving outside the menu clears both the selection and the current row, so Selected() gives -1
  // and closing then chooses nothing.
  on_outside_move = [this](QPoint) {
    list_->clearSelection();
    list_->setCurrentRow(-1);
  };
  // A click closes the menu as accepted with the clicked row selected.
  connect(list_, &QListWidget::itemClicked, this, [this] { Finish(kPopupOk); });
  accelerator_pause_.setSingleShot(true);
  // After an accelerator key selects an item, the menu stays open for 150 ms so the highlighted
  // row is visible, then closes as accepted.
  accelerator_pause_.setInterval(150);
  connect(&accelerator_pause_, &QTimer::timeout, this, [this] { Finish(kPopupOk); });
}

// Reports -1 when nothing is selected, even if the list still has a current row.
int TPopUpMenuForm::Selected() const {
  return list_->selectionModel()->hasSelection() ? list_->currentRow() : -1;
}

// An index out of range clears the selection; a valid one becomes current and is scrolled into
// view.
void TPopUpMenuForm::Select(int index) {
  if (index < 0 || index >= list_->count()) {
    list_->clearSelection();
    list_->setCurrentRow(-1);
    return;
  }
  list_->setCurrentRow(index);
  list_->scrollToItem(list_->item(index));
}

// Counts from 1, so the third item gives 3. An unaccepted menu or one with nothing selected gives
// 0.
int TPopUpMenuForm::Chosen() const {
  if (Result() != kPopupOk) return 0;
  const int selected = Selected();
  return selected >= 0 ? selected + 1 : 0;
}

// Only input aimed at the list or its child widgets, such as the viewport or scroll bar, is let
// through to the list.
bool TPopUpMenuForm::PassesInput(QWidget* receiver) const {
  return receiver == list_ || list_->isAncestorOf(receiver);
}

void TPopUpMenuForm::PopupKey(QKeyEvent* e) {
  // Keys are ignored while the accelerator pause runs, so a second key cannot change the item
  // already chosen.
  if (accelerator_pause_.isActive()) return;
  MenuMove move;
  switch (e->key()) {
    case Qt::Key_Up: move = MenuMove::kUp; break;
    case Qt::Key_Down: move = MenuMove::kDown; break;
    case Qt::Key_Home: move = MenuMove::kHome; break;
    case Qt::Key_End: move = MenuMove::kEnd; break;
    default: {
      // The typed text is turned back into code-page bytes to match the items. Only a single-byte
      // result is used; otherwise the key code is used if it is printable ASCII (0x21 to 0x7e).
      const std::string typed = FromUtf8(e->text().toStdString());
      unsigned char key = typed.size() == 1 ? static_cast<unsigned char>(typed[0]) : 0;
      if (!key && e->key() > 0x20 && e->key() < 0x7f) key = static_cast<unsigned char>(e->key());
      // An unknown key, or a key no item takes as its accelerator, beeps and leaves the selection
      // as it was.
      const int found = key ? FindAccelerator(items_, key) : -1;
      if (found < 0) {
        QApplication::beep();
        return;
      }
      Select(found);
      list_->repaint();
      // The pause's timeout closes the menu as accepted with the item now selected.
      accelerator_pause_.start();
      return;
    }
  }
  // Arrow, Home and End keys get the new row from the separator flags, the current selection (-1
  // when none) and the move.
  Select(MoveMenuSelection(separators_, Selected(), move));
}

}  // namespace folio
