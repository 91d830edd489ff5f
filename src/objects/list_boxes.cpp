/*
 * List and combo box page objects built on a shared base that keeps the reader's selection and a
 * publication variable in step. Each object is a frame widget that holds a Qt child control, and
 * the child reports pointer, hint and selection events back to the frame. Each row stores its
 * display text and also its original code-page bytes, and Items() reads the bytes. The base class
 * does its work through virtual item and selection methods that each subclass implements. It sets
 * selecting_ around every change made by code, so only a reader's changes write the variable and
 * run OBJACTION=.
 */
#include "objects/list_boxes.h"

#include <algorithm>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "common/text.h"
#include "objects/colors.h"
#include "objects/item_selection.h"
#include "objects/stage.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// The item's original bytes are stored under this role, so text that does not survive conversion
// to UTF-8 comes back unchanged.
constexpr int kBytesRole = Qt::UserRole + 1;
// Combo items are cut to this many bytes when a command adds or changes them.
constexpr size_t kComboItemLimit = 255;

QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

std::string BytesOf(const QVariant& v) { return v.toByteArray().toStdString(); }

// Items drawn as the frame wants: highlight colours when selected, else the
// frame's fill and font colours (grey text while disabled), the text 2
// pixels in; the item height is that of "M".
class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(TItemsObject* frame, QObject* parent)
      : QStyledItemDelegate(parent), frame_(frame) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Selected rows take the palette highlight; other rows take the frame's fill and font colours,
    // read at paint time so colour changes show on the next repaint.
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    p->fillRect(option.rect, selected ? pal.color(QPalette::Highlight)
                                      : ColorFromWin(frame_->FillColor()));
    QColor ink = selected ? pal.color(QPalette::HighlightedText) : frame_->FontColor();
    if (!frame_->EnabledState()) ink = ColorFromWin(int32_t(0x80000011));
    p->setPen(ink);
    p->setFont(frame_->DrawFont());
    p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    const Stage* stage = frame_->GetStage();
    // The dotted focus rectangle is drawn only when a stage exists and asks for a marquee.
    if ((option.state & QStyle::State_HasFocus) && stage && stage->ShowMarquee()) {
      QPen pen(ink, 1, Qt::DotLine);
      p->setPen(pen);
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QFontMetrics fm(frame_->DrawFont());
    // The width is the text's advance plus 4, which covers the 2-pixel indent with 2 pixels to
    // spare.
    return QSize(fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4, fm.height());
  }

 private:
  TItemsObject* frame_;
};

// Blanks around the word are ignored, so " all " counts.
bool IsAll(const std::string& s) { return SameText(TrimBlanks(s), "ALL"); }

}  // namespace

// ---- child controls -----------------------------------------------------------------

TSpecialListBox::TSpecialListBox(TItemsObject* frame, QWidget* parent)
    : QListWidget(parent), frame_(frame) {
  // The frame draws the outline, so the list shows no frame of its own; uniform item sizes let the
  // view take every row's height from one row.
  setFrameShape(QFrame::NoFrame);
  setItemDelegate(new ItemDelegate(frame, this));
  setUniformItemSizes(true);
  setMouseTracking(true);
}

// Pointer entry and exit on the child are passed to the frame after the list's own handling,
// because the child covers most of the frame.
void TSpecialListBox::enterEvent(QEnterEvent* e) {
  QListWidget::enterEvent(e);
  frame_->ControlEntered();
}

void TSpecialListBox::leaveEvent(QEvent* e) {
  QListWidget::leaveEvent(e);
  frame_->ControlLeft();
}

bool TSpecialListBox::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    // A tooltip request goes to the frame's ShowHint with this child as the widget, and returning
    // true stops the list from showing its own.
    frame_->ShowHint(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QListWidget::event(e);
}

namespace {

// The combo box's drop-down list, without search by typing.
class ComboList : public QListView {
 public:
  using QListView::QListView;
  void keyboardSearch(const QString&) override {}
};

}  // namespace

TSpecialComboBox::TSpecialComboBox(TItemsObject* frame, QWidget* parent)
    : QComboBox(parent), frame_(frame) {
  setEditable(false);
  setView(new ComboList(this));
  setItemDelegate(new ItemDelegate(frame, this));
}

void TSpecialComboBox::keyPressEvent(QKeyEvent* e) {
  // Letters do not select items.
  const QString t = e->text();
  // Printable non-blank keys are ignored, so they go on to the parent instead of jumping to a
  // matching item; space, the arrow keys and other keys still work as QComboBox handles them.
  if (!t.isEmpty() && t[0].isPrint() && !t[0].isSpace()) {
    e->ignore();
    return;
  }
  QComboBox::keyPressEvent(e);
}

void TSpecialComboBox::enterEvent(QEnterEvent* e) {
  QComboBox::enterEvent(e);
  frame_->ControlEntered();
}

void TSpecialComboBox::leaveEvent(QEvent* e) {
  QComboBox::leaveEvent(e);
  frame_->ControlLeft();
}

bool TSpecialComboBox::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    frame_->ShowHint(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QComboBox::event(e);
}

// ---- shared -------------------------------------------------------------------------

TItemsObject::TItemsObject(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  var_name_ = std::string(desc.Text(KW_VARNAME));
  // VARTYPE=1 makes the variable hold 1-based item numbers instead of item text.
  by_index_ = desc.Integer(KW_VARTYPE, 0) == 1;
  sorted_ = desc.Boolean(KW_SORTED, false);
}

void TItemsObject::DrawShape(QPainter& painter, const QRect& r, double scale) {
  const int32_t pattern = FillPattern();
  // Nothing is drawn without an outline or for an empty rect; the interior is left to the child
  // control.
  if (!HasOutline() || r.isEmpty()) return;
  // The base outline over no fill.
  painter.save();
  const int lw = ScaledLineWidth(scale);
  const QColor line = ColorFromWin(LineColor());
  // Four strips, each lw thick, lie inside r; with r running from 0 to 99 and lw 2, the bottom
  // strip covers rows 98 and 99.
  painter.fillRect(QRect(r.left(), r.top(), r.width(), lw), line);
  painter.fillRect(QRect(r.left(), r.bottom() - lw + 1, r.width(), lw), line);
  painter.fillRect(QRect(r.left(), r.top(), lw, r.height()), line);
  painter.fillRect(QRect(r.right() - lw + 1, r.top(), lw, r.height()), line);
  painter.restore();
  (void)pattern;
}

void TItemsObject::ApplyColors() {
  QWidget* c = Control();
  QPalette pal = c->palette();
  // Both Base and Button get the fill colour, because list views paint with Base and combo boxes
  // with Button.
  pal.setColor(QPalette::Base, ColorFromWin(FillColor()));
  pal.setColor(QPalette::Button, ColorFromWin(FillColor()));
  pal.setColor(QPalette::Text, FontColor());
  pal.setColor(QPalette::ButtonText, FontColor());
  c->setPalette(pal);
  c->setFont(DrawFont());
}

bool TItemsObject::WriteVariableFromSelection() {
  if (var_name_.empty()) return false;
  const std::vector<std::string> items = Items();
  // A multiple selection is joined with CR, which MultiSelectionForValue reads back as "|", so
  // rows 0 and 2 by index give "1\r3". A single selection needs no separator.
  const std::string value = SelectionText(items, Selected(), by_index_, MultiSelect() ? "\r" : "");
  // Returns false and writes nothing when the variable already holds the value, so choosing the
  // same item again runs no action.
  if (GetVariable(var_name_) == value) return false;
  SetVariable(var_name_, value);
  return true;
}

void TItemsObject::SelectFromValue(const std::string& value) {
  const std::vector<std::string> items = Items();
  const std::vector<int> current = Selected();
  // The flag stays set for the whole call, so the Select calls below are not taken for a reader's
  // choice.
  selecting_ = true;
  if (MultiSelect()) {
    const MultiSelection m = MultiSelectionForValue(items, current, value, by_index_);
    if (m.change) Select(m.rows);
  } else {
    const int now = current.empty() ? -1 : current.front();
    const int row = SelectionForValue(items, now, value, by_index_);
    // Select is called only when the row really changes; with no matching row the selection is
    // cleared.
    if (row != now) Select(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
  }
  selecting_ = false;
}

void TItemsObject::LoadItemsFromTxt() {
  const std::string& txt = Txt();
  // Variables are substituted only when the text contains "["; the text is then split into one
  // item per line.
  std::vector<std::string> items =
      ItemsFromLines(txt.find('[') != std::string::npos ? SubstituteVariables(txt) : txt);
  if (sorted_) SortItems(items);
  selecting_ = true;
  SetItems(items);
  selecting_ = false;
}

void TItemsObject::AddItem(const std::string& text) {
  const std::vector<std::string> items = Items();
  // A sorted list places the new item after its equals; an unsorted one adds it at the end.
  InsertItem(sorted_ ? SortedPosition(items, text) : int(items.size()), text);
}

void TItemsObject::SortOnce() {
  std::vector<std::string> items = Items();
  std::vector<std::string> selected_items;
  // The selected rows are recorded as texts before sorting and found again afterwards; an item
  // text that appears twice selects its first copy again.
  for (int row : Selected()) selected_items.push_back(items[size_t(row)]);
  SortItems(items);
  selecting_ = true;
  SetItems(items);
  std::vector<int> rows;
  for (const std::string& s : selected_items) {
    const auto it = std::find(items.begin(), items.end(), s);
    if (it != items.end()) rows.push_back(int(it - items.begin()));
  }
  Select(rows);
  selecting_ = false;
}

std::string TItemsObject::Info(ObjectInfo which) const {
  // Only the caption is answered here: the items joined with "|", which is the form SetCaptionText
  // splits.
  if (which != ObjectInfo::kCaption) return TFolioObj::Info(which);
  std::string out;
  const std::vector<std::string> items = Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += '|';
    out += items[i];
  }
  return out;
}

bool TItemsObject::SetCaptionText(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // Splits at every "|" and keeps empty pieces, so "A||B" gives three items and "" gives one empty
  // item.
  for (;;) {
    const size_t bar = text.find('|', start);
    items.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (sorted_) SortItems(items);
  selecting_ = true;
  SetItems(items);
  selecting_ = false;
  // After the items are replaced, the variable's value is applied again so a matching item stays
  // selected.
  if (!var_name_.empty()) SelectFromValue(GetVariable(var_name_));
  return true;
}

void TItemsObject::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  const bool combo = qobject_cast<TFolioComboBox*>(this) != nullptr;
  std::vector<std::string> items = Items();
  const int count = int(items.size());
  // p2 is read as a 1-based item number. When it is not one, index is -1 and the word in p2, such
  // as ALL or SELECTED, decides what happens.
  const int index = ItemIndex(p2, count);
  Variables& vars = rt.Vars();
  // Set before the switch so the item changes below do not count as a reader's selection; each
  // early return clears it itself.
  selecting_ = true;
  switch (id) {
    case cmd::kListBoxGetItem: {
      std::string value;
      if (index >= 0) value = items[size_t(index)];
      else if (IsAll(p2))
        for (const std::string& item : items) value += item + "|";
      vars.SetVariable(p3, value);
      selecting_ = false;
      return;
    }
    case cmd::kListBoxAddItem:
      if (combo) {
        // For a combo box ALL has no meaning: anything that is not an item number adds the single
        // shortened p3 at the end.
        const std::string item = p3.substr(0, std::min(p3.size(), kComboItemLimit));
        if (index >= 0) InsertItem(index, item);
        else AddItem(item);
      } else if (index >= 0) {
        InsertItem(index, p3);
      } else if (IsAll(p2)) {
        for (const std::string& item : ItemsFromList(p3)) AddItem(item);
      } else {
        AddItem(p3);
      }
      break;
    case cmd::kListBoxDeleteItem:
      if (index >= 0) {
        RemoveItem(index);
      } else if (IsAll(p2)) {
        SetItems({});
      } else if (!combo && MultiSelect() && SameText(TrimBlanks(p2), "SELECTED")) {
        std::vector<int> rows = Selected();
        // Removing from the highest row down keeps the lower row numbers valid.
        std::sort(rows.rbegin(), rows.rend());
        for (int row : rows) RemoveItem(row);
      }
      break;
    case cmd::kListBoxChangeItem:
      if (index < 0) {
        selecting_ = false;
        return;
      }
      ChangeItem(index, combo ? p3.substr(0, std::min(p3.size(), kComboItemLimit)) : p3);
      break;
    case cmd::kListBoxSize:
      vars.SetVariable(p2, std::to_string(count));
      selecting_ = false;
      return;
    case cmd::kListBoxFindItem:
      vars.SetVariable(p3, std::to_string(FindItem(items, p2) + 1));
      selecting_ = false;
      return;
    case cmd::kListBoxSort:
      if (!combo && !p2.empty()) {
        const size_t plus = p2.find('+');
        // The part of p2 before "+" turns the list's sorted flag on or off, and the list is sorted
        // at once only when the flag becomes true. A combo box, or an empty p2, just sorts once.
        sorted_ = IsTrueWord(plus == std::string::npos ? p2 : p2.substr(0, plus));
        if (sorted_) SortOnce();
      } else {
        SortOnce();
      }
      break;
    case cmd::kListBoxMoveItem: {
      int32_t to = 0;
      // p3 is the 1-based target. Moving item 1 to 3 in A, B, C removes A and then inserts it at
      // row 2, giving B, C, A.
      if (index >= 0 && TryStrToInt(p3, &to) && to >= 1 && to <= count && to - 1 != index) {
        const std::string moving = items[size_t(index)];
        const std::vector<int> before = Selected();
        const bool was_selected = std::find(before.begin(), before.end(), index) != before.end();
        RemoveItem(index);
        InsertItem(to - 1, moving);
        // Only a single-selection list has its moved item selected again.
        if (was_selected && !MultiSelect()) Select({to - 1});
      }
      break;
    }
    case cmd::kRefreshObject: update(); selecting_ = false; return;
    default: selecting_ = false; TFolioObj::KindCommand(id, p2, p3, rt); return;
  }
  selecting_ = false;
  // Item edits can change the selection text, so the variable is brought into line, but no action
  // runs for changes made by a command.
  WriteVariableFromSelection();
}

// upper must already be upper-case. The search starts after row `after`, and a hit has length 0
// because a whole item is found.
bool TItemsObject::FindText(const std::string& upper, int after, int* pos, int* len) {
  const std::vector<std::string> items = Items();
  for (int i = after + 1; i < int(items.size()); ++i)
    if (UpperCase(items[size_t(i)]).find(upper) != std::string::npos) {
      *pos = i;
      *len = 0;
      return true;
    }
  return false;
}

void TItemsObject::ShowFindHit(int pos, int) {
  const bool was = selecting_;
  selecting_ = true;
  Select({pos});
  selecting_ = was;
  // Flashes the whole object, because this base has no rectangle for a single item.
  Flash(rect());
}

std::vector<std::string> TItemsObject::FindActions() const {
  return {std::string(Desc().Text(KW_OBJACTION)), EnterAction(), ExitAction()};
}

void TItemsObject::OnInitialize() {
  LoadItemsFromTxt();
  const Stage* stage = GetStage();
  // While the stage is switching, the variable is cleared first, so the object starts with nothing
  // selected.
  if (stage && stage->Switching() && !var_name_.empty()) SetVariable(var_name_, "");
  if (!var_name_.empty()) SelectFromValue(GetVariable(var_name_));
  OnMoved();
}

void TItemsObject::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  // Items are reloaded only when the text holds variables and names the changed one. The selection
  // is then applied again because reloading clears it.
  if (Txt().find('[') != std::string::npos &&
      UpperCase(Txt()).find(bracketed_name) != std::string::npos) {
    LoadItemsFromTxt();
    if (!var_name_.empty()) SelectFromValue(GetVariable(var_name_));
  }
  // The changed name is compared in upper case with the object's own variable. A change made
  // elsewhere then moves the selection through SelectFromValue, which runs no action.
  if (!var_name_.empty() && UpperCase(var_name_) == bracketed_name) SelectFromValue(value);
}

void TItemsObject::OnMoved() {
  // Objects in the visible page area take both Tab and click focus; others can be focused only by
  // clicking.
  Control()->setFocusPolicy(InVisiblePageArea() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TItemsObject::SetEnabledState(bool enabled) {
  TFolioObj::SetEnabledState(enabled);
  Control()->setEnabled(enabled);
}

void TItemsObject::SelectionChangedByReader() {
  // Changes made by code are ignored. A reader's change runs OBJACTION= only when it changed the
  // variable and the object is not quiet.
  if (selecting_) return;
  if (WriteVariableFromSelection() && !Quiet())
    RunObjectAction(std::string(Desc().Text(KW_OBJACTION)), kEvListChanged, 0);
}

// ---- list box -------------------------------------------------------------------------

TFolioListBox::TFolioListBox(const ObjectDesc& desc, QWidget* parent)
    : TItemsObject(desc, parent), list_(new TSpecialListBox(this, this)) {
  // MULTISELECT= gives extended selection with shift and control clicks; without it, one row is
  // selected at a time.
  multi_ = desc.Boolean(KW_MULTISELECT, false);
  list_->setSelectionMode(multi_ ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setCursor(SlotCursor(1));
  list_->setEnabled(EnabledState());
  // itemSelectionChanged also fires for changes made by code, which is why every programmatic
  // change sets selecting_.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { SelectionChangedByReader(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    RunObjectAction(std::string(Desc().Text(KW_DBLCLICK)), kEvListDoubleClick, 0);
  });
  ApplyColors();
  LayOut();
}

std::vector<std::string> TFolioListBox::Items() const {
  std::vector<std::string> out;
  out.reserve(size_t(list_->count()));
  // Items are read from the stored bytes, not from the displayed text.
  for (int i = 0; i < list_->count(); ++i) out.push_back(BytesOf(list_->item(i)->data(kBytesRole)));
  return out;
}

std::vector<int> TFolioListBox::Selected() const {
  std::vector<int> rows;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

namespace {
QListWidgetItem* MakeItem(const std::string& text) {
  auto* item = new QListWidgetItem(Q(text));
  item->setData(kBytesRole, QByteArray::fromStdString(text));
  return item;
}
}  // namespace

void TFolioListBox::SetItems(const std::vector<std::string>& items) {
  list_->clear();
  for (const std::string& s : items) list_->addItem(MakeItem(s));
}

void TFolioListBox::InsertItem(int row, const std::string& text) { list_->insertItem(row, MakeItem(text)); }
void TFolioListBox::RemoveItem(int row) { delete list_->takeItem(row); }

void TFolioListBox::ChangeItem(int row, const std::string& text) {
  QListWidgetItem* item = list_->item(row);
  item->setText(Q(text));
  item->setData(kBytesRole, QByteArray::fromStdString(text));
}

void TFolioListBox::Select(const std::vector<int>& rows) {
  // selecting_ is saved and restored rather than cleared, because callers may already have set it.
  const bool was = selecting_;
  selecting_ = true;
  list_->clearSelection();
  for (int row : rows)
    if (QListWidgetItem* item = list_->item(row)) item->setSelected(true);
  // A single-selection list also moves its current row to the selected one.
  if (!multi_ && !rows.empty()) list_->setCurrentRow(rows.front());
  selecting_ = was;
}

void TFolioListBox::ShowFindHit(int pos, int) {
  const bool was = selecting_;
  selecting_ = true;
  Select({pos});
  selecting_ = was;
  if (QListWidgetItem* item = list_->item(pos)) {
    list_->scrollToItem(item);
    // The item rectangle is mapped from the viewport into frame coordinates and clipped to the
    // frame before it flashes.
    const QRect r = list_->visualItemRect(item).translated(list_->viewport()->mapTo(this, QPoint()));
    Flash(r & rect());
  }
}

void TFolioListBox::OnPageShown(bool repainted, const QRect& rect) {
  TItemsObject::OnPageShown(repainted, rect);
  // The selection is read again from the variable only when the page was shown without a repaint
  // and the object has a variable.
  if (repainted || VarName().empty()) return;
  SelectFromValue(GetVariable(VarName()));
  update();
}

void TFolioListBox::LayOut() {
  const int lw = LineWidth();
  // The list sits inside the outline, inset by the line width on each side.
  list_->setGeometry(rect().adjusted(lw, lw, -lw, -lw));
}

void TFolioListBox::resizeEvent(QResizeEvent* e) {
  TItemsObject::resizeEvent(e);
  LayOut();
}

void TFolioListBox::LineChanged() { LayOut(); }

// ---- combo box ------------------------------------------------------------------------

TFolioComboBox::TFolioComboBox(const ObjectDesc& desc, QWidget* parent)
    : TItemsObject(desc, parent), combo_(new TSpecialComboBox(this, this)) {
  combo_->setFocusPolicy(Qt::NoFocus);
  combo_->setCursor(SlotCursor(1));
  combo_->setEnabled(EnabledState());
  combo_->setCurrentIndex(-1);
  // activated is emitted only for a reader's choice and not for setCurrentIndex, so changes made
  // by code never reach SelectionChangedByReader here.
  connect(combo_, &QComboBox::activated, this, [this] { SelectionChangedByReader(); });
  ApplyColors();
  LayOut();
}

std::vector<std::string> TFolioComboBox::Items() const {
  std::vector<std::string> out;
  out.reserve(size_t(combo_->count()));
  for (int i = 0; i < combo_->count(); ++i) out.push_back(BytesOf(combo_->itemData(i, kBytesRole)));
  return out;
}

std::vector<int> TFolioComboBox::Selected() const {
  if (combo_->currentIndex() < 0) return {};
  // A combo box has at most one selected row, its current index.
  return {combo_->currentIndex()};
}

void TFolioComboBox::SetItems(const std::vector<std::string>& items) {
  combo_->clear();
  for (const std::string& s : items) {
    combo_->addItem(Q(s));
    combo_->setItemData(combo_->count() - 1, QByteArray::fromStdString(s), kBytesRole);
  }
  // After the combo is filled, nothing is selected.
  combo_->setCurrentIndex(-1);
}

void TFolioComboBox::InsertItem(int row, const std::string& text) {
  const int current = combo_->currentIndex();
  combo_->insertItem(row, Q(text));
  combo_->setItemData(row, QByteArray::fromStdString(text), kBytesRole);
  // Inserting into an empty combo box selects nothing.
  if (current < 0) combo_->setCurrentIndex(-1);
}

void TFolioComboBox::RemoveItem(int row) { combo_->removeItem(row); }

void TFolioComboBox::ChangeItem(int row, const std::string& text) {
  combo_->setItemText(row, Q(text));
  combo_->setItemData(row, QByteArray::fromStdString(text), kBytesRole);
}

void TFolioComboBox::Select(const std::vector<int>& rows) {
  // Only the first row counts; an empty list clears the choice.
  combo_->setCurrentIndex(rows.empty() ? -1 : rows.front());
}

void TFolioComboBox::LayOut() {
  const int lw = LineWidth();
  const int h = combo_->sizeHint().height();
  combo_->setGeometry(lw, lw, std::max(0, width() - 2 * lw), h);
  // The frame's height is forced to the combo's preferred height plus the outline, so lw 1 with a
  // hint of 22 gives 24. The resize calls LayOut again through resizeEvent, which finds the height
  // already right and stops.
  if (height() != h + 2 * lw) resize(width(), h + 2 * lw);
}

void TFolioComboBox::resizeEvent(QResizeEvent* e) {
  TItemsObject::resizeEvent(e);
  LayOut();
}

// A font change alters the combo's preferred height, so the layout is redone.
void TFolioComboBox::FontChanged() {
  TItemsObject::FontChanged();
  LayOut();
}

}  // namespace folio
