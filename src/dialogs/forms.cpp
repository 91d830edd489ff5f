/*
 * Builds the player's modal dialogs in Qt. PlayerDialog is the shared base: its constructor
 * restores a minimised owner window, sets the dialog font and pushes an arrow override cursor that
 * the destructor pops, and Run centres the finished form on the primary screen before exec.
 * TQueryForm measures its prompt and captions with the dialog font, passes the measures to
 * LayOutMessage and puts its widgets at the rectangles returned; the input and password forms work
 * out their positions from fixed margins. Every string passes through ToUtf8 before it reaches Qt.
 */
#include "dialogs/forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "common/codepage.h"
#include "dialogs/builtin_icons.h"
#include "objects/image_controls.h"
#include "dialogs/dialog_font.h"
#include "dialogs/message_layout.h"
#include "objects/picture_loader.h"

namespace folio {
namespace {

// Converts through ToUtf8, then reads the result as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// A caption shown as written: "&" is no accelerator marker here.
QString Literal(const std::string& s) { return Q(s).replace('&', QStringLiteral("&&")); }

// Never under 25: a 15-pixel font gives 25, a 24-pixel font 28. LayOutMessage uses the same rule
// for the message dialog's buttons.
int ButtonHeight(const QFontMetrics& fm) { return std::max(25, fm.height() + 4); }

// The message dialog's picture area: the dialog's colour, then the picture
// at its own size, or the built-in icon.
TFolioPaintBox* MakePicturePanel(QWidget* parent, QImage picture, QImage icon) {
  auto* box = new TFolioPaintBox(parent);
  // Picture and icon are captured by value, so they live as long as the paint callback; the one
  // drawn is unscaled at the top-left and the layout sizes the panel to it.
  box->on_paint = [box, picture = std::move(picture), icon = std::move(icon)](QPainter& p,
                                                                              const QRect& r) {
    p.fillRect(r, box->palette().window());
    p.drawImage(QPoint(0, 0), picture.isNull() ? icon : picture);
  };
  return box;
}

// The padlock of the password dialog.
QImage LockImage() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 3));
  p.setBrush(Qt::NoBrush);
  // Qt angles count sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse, the
  // shackle.
  p.drawArc(QRectF(9, 3, 14, 18), 0, 180 * 16);
  p.drawLine(QPointF(9, 12), QPointF(9, 15));
  p.drawLine(QPointF(23, 12), QPointF(23, 15));
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(5, 14, 22, 16), 2, 2);
  p.setBrush(QColor(60, 40, 0));
  p.drawEllipse(QRectF(14, 19, 4, 4));
  p.drawRect(QRectF(15, 22, 2, 5));
  return image;
}

QLabel* MakeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, so markup-like text in a prompt shows as written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// ---- common ----------------------------------------------------------------------

PlayerDialog::PlayerDialog(QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  // The owner is the parent's top-level window; when it is minimised it is restored before the
  // dialog shows.
  if (QWidget* top = parentWidget(); top && top->isMinimized()) top->showNormal();
  setFont(DialogFont());
  // Each dialog pushes one override cursor and its destructor pops it, so nested dialogs keep the
  // cursor stack balanced.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
}

PlayerDialog::~PlayerDialog() { QApplication::restoreOverrideCursor(); }

int PlayerDialog::Run() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centred from the current size, so Run has to come after the constructor's setFixedSize.
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  return exec();
}

// ---- message dialog ----------------------------------------------------------------

TQueryForm::TQueryForm(QWidget* parent, const MessageDialogRequest& r) : PlayerDialog(parent) {
  setWindowTitle(Q(r.title));
  const QFontMetrics fm(font());
  MessageMetrics m;
  m.m_height = fm.height();
  for (const std::string& caption : r.buttons) m.caption_widths.push_back(fm.horizontalAdvance(Q(caption)));
  const QString text = Q(r.text);
  const int flags = Qt::AlignLeft | Qt::TextExpandTabs;
  // A box 2^20 pixels wide lets lines break only at the text's own line breaks, giving the
  // unwrapped size.
  m.prompt = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, text).size();
  // Captures fm and text by reference, so it is valid only inside this constructor, where
  // LayOutMessage calls it.
  m.wrapped_height = [&](int width) {
    return fm.boundingRect(QRect(0, 0, width, 1 << 20), flags | Qt::TextWordWrap, text).height();
  };
  QImage picture = r.picture.empty() ? QImage() : LoadPicture(r.picture);
  // With fewer than two buttons the alert icon is used, otherwise AskIcon.
  const QImage icon = r.buttons.size() < 2 ? AlertIcon() : AskIcon();
  m.panel = picture.isNull() ? icon.size() : picture.size();
  // Without a primary screen the metrics keep their default width.
  if (QScreen* screen = QGuiApplication::primaryScreen()) m.screen_width = screen->geometry().width();
  m.frame_width = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 + 8;
  const MessageLayout layout = LayOutMessage(m);

  panel_ = MakePicturePanel(this, picture, icon);
  panel_->setGeometry(layout.panel);
  prompt_ = MakeLabel(text, this);
  prompt_->setWordWrap(layout.wrap);
  prompt_->setGeometry(layout.prompt);
  for (size_t i = 0; i < r.buttons.size(); ++i) {
    auto* b = new QPushButton(Literal(r.buttons[i]), this);
    b->setGeometry(layout.buttons[i]);
    // Off so that only the first button, made default below, answers Enter.
    b->setAutoDefault(false);
    const int number = int(i) + 1;
    // Each button ends the dialog with its 1-based number; Esc and the close box reject with 0.
    connect(b, &QPushButton::clicked, this, [this, number] { done(number); });
    buttons_.push_back(b);
  }
  if (!buttons_.empty()) {
    buttons_.front()->setDefault(true);
    buttons_.front()->setFocus();
  }
  setFixedSize(layout.client);
}

int TQueryForm::Answer() {
  const int result = Run();
  // Any code outside 1 to the button count, a reject's 0 included, reads as 0.
  return result >= 1 && result <= int(buttons_.size()) ? result : 0;
}

// ---- input dialog ------------------------------------------------------------------

TInputBoxForm::TInputBoxForm(QWidget* parent, const InputDialogRequest& r) : PlayerDialog(parent) {
  setWindowTitle(Q(r.title));
  const QFontMetrics fm(font());
  auto* prompt = MakeLabel(Q(r.text), this);
  const QSize prompt_size = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                            Qt::AlignLeft | Qt::TextExpandTabs, Q(r.text)).size();
  prompt->setGeometry(QRect(QPoint(12, 12), prompt_size));
  edit_ = new QLineEdit(Q(r.initial), this);
  const int edit_height = edit_->sizeHint().height();
  // At least 293 wide; a prompt 400 wide gives 424, leaving 12 pixels each side.
  const int client_width = std::max(269 + 24, prompt_size.width() + 24);
  // QRect::bottom() is inclusive, hence the +1 before the 8-pixel gap.
  edit_->setGeometry(12, prompt->geometry().bottom() + 1 + 8, client_width - 24, edit_height);
  const QString ok_text = Literal(r.ok_caption), cancel_text = Literal(r.cancel_caption);
  const int bw = std::max(fm.horizontalAdvance(Q(r.ok_caption)), fm.horizontalAdvance(Q(r.cancel_caption))) + 16;
  const int bh = ButtonHeight(fm);
  const int top = edit_->geometry().bottom() + 1 + 12;
  ok_ = new QPushButton(ok_text, this);
  // The pair sits 8 apart about the centre: client width 293 and buttons 60 wide put OK at 82 and
  // Cancel at 150.
  ok_->setGeometry(client_width / 2 - bw - 4, top, bw, bh);
  ok_->setDefault(true);
  auto* cancel = new QPushButton(cancel_text, this);
  cancel->setGeometry(client_width / 2 + 4, top, bw, bh);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(client_width, top + bh + 12);
  edit_->setFocus();
  edit_->selectAll();
}

// ---- password dialog ---------------------------------------------------------------

TPasswordEntryForm::TPasswordEntryForm(QWidget* parent, const InputDialogRequest& r)
    : PlayerDialog(parent) {
  setWindowTitle(Q(r.title));
  const QFontMetrics fm(font());
  const int flags = Qt::AlignLeft | Qt::TextExpandTabs;
  // The message above, the prompt beside the field.
  const std::string& message = r.text;
  const std::string& prompt_text = r.prompt;
  const QSize msg_size = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, Q(message)).size();
  const QSize prompt_size = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, Q(prompt_text)).size();
  auto* lock = new TFolioImage(this);
  lock->SetAutoSize(false);
  lock->SetPicture(LockImage());
  // The padlock band is at least 32 high and grows with a taller message.
  const int lock_height = std::max(32, msg_size.height());
  lock->setGeometry(12, 12, 32, lock_height);
  auto* msg = MakeLabel(Q(message), this);
  // The message starts 8 pixels past the 32-pixel padlock placed at 12.
  msg->setGeometry(QRect(QPoint(52, 12), msg_size));
  edit_ = new QLineEdit(this);
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  const int edit_width = 160, edit_height = edit_->sizeHint().height();
  const int b = std::max(fm.horizontalAdvance(Q(r.ok_caption)), fm.horizontalAdvance(Q(r.cancel_caption))) + 16;
  const int h = ButtonHeight(fm);
  const int p = prompt_size.width() + edit_width + 4;
  // The widest of three rows: the message with its padlock margins, the password row plus 24, the
  // button pair plus 24; a 200-wide message, a 214 row and 70-wide buttons give 264.
  const int cw = std::max({32 + msg_size.width() + 32, p + 24, 2 * b + 24});
  const int password_top = lock_height + 24, password_height = edit_height + 36;
  const int buttons_top = password_top + password_height, buttons_height = h + 24;
  auto* prompt = MakeLabel(Q(prompt_text), this);
  // The prompt-and-field row is centred across the client width; the band is 36 taller than the
  // field, which sits 18 below its top and so is centred too.
  prompt->setGeometry(cw / 2 - p / 2, password_top + (password_height - prompt_size.height()) / 2,
                      prompt_size.width(), prompt_size.height());
  edit_->setGeometry(prompt->geometry().right() + 1 + 4, password_top + 18, edit_width, edit_height);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, buttons_top, cw, 2);
  ok_ = new QPushButton(Literal(r.ok_caption), this);
  ok_->setGeometry(cw / 2 - b - 4, buttons_top + 12, b, h);
  ok_->setDefault(true);
  // OK stays disabled until the field holds text, through the textChanged connection below.
  ok_->setEnabled(false);
  auto* cancel = new QPushButton(Literal(r.cancel_caption), this);
  cancel->setGeometry(cw / 2 + 4, buttons_top + 12, b, h);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(cw, buttons_top + buttons_height);
  edit_->setFocus();
}

}  // namespace folio
