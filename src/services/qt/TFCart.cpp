/*
 * Shows the shopping cart as a window over a TCart, which holds the articles and does the
 * arithmetic. The window keeps one row of widgets per cart row, in the same order. AddArticle
 * reads the ebook's cart properties, adds the link's article and builds a row when the cart grew;
 * Recompute then refreshes every row and the grand total from the cart. Send, PrintReceipt and
 * BuyerData read the buyer's fields. Reset empties the cart and emits discarded, and closing the
 * window goes through Reset unless it has already run.
 */
#include "services/qt/TFCart.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "print/PrintTexts.h"
#include "print/qt/TPageSetup.h"
#include "services/CartTexts.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace morvell {

namespace ct = carttext;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Colours are stored with blue in the high byte: 0x00336699 gives red 0x99, green 0x66 and blue
// 0x33.
QColor FromBgr(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

// The widgets of one cart row, which become children of band through its layout, and the colour
// band was painted with.
struct TFCart::Row {
    QWidget* band = nullptr;
    QLabel* number = nullptr;
    QLineEdit* quantity = nullptr;
    QLabel* unit = nullptr;
    QLabel* code = nullptr;
    QLabel* description = nullptr;
    QLabel* total = nullptr;
    std::uint32_t colour = 0;
};

TFCart::TFCart(TOVKset& document, TPageSetup& printer, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_printer(printer), m_cart(document.CharSet()) {
    setObjectName("TFCart");
    setWindowTitle(Text(ct::kCaption));
    setFont(QFont("Arial", 10));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setSpacing(1);
    // The trailing stretch keeps the rows at the top; AddArticle inserts each new band just before
    // it.
    m_rowsLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 2);
    m_total = new QLabel(this);
    m_total->setObjectName("LabelTot");
    m_total->setAlignment(Qt::AlignRight);
    QFont bold = font();
    bold.setBold(true);
    m_total->setFont(bold);
    layout->addWidget(m_total);
    m_remark = new QLabel(this);
    m_remark->setObjectName("Lremark");
    m_remark->setWordWrap(true);
    layout->addWidget(m_remark);

    auto* form = new QFormLayout;
    // The edits are not kept in members; Field finds them again by these object names.
    auto field = [&](const char* name, const char* caption) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        form->addRow(Text(caption), edit);
    };
    field("Ename", ct::kName);
    field("Eaddress", ct::kAddress);
    field("Email", ct::kEmail);
    field("Ephone", ct::kPhone);
    field("Eremarks", ct::kRemarks);
    layout->addLayout(form);
    m_customPanel = new QWidget(this);
    m_customPanel->setLayout(new QFormLayout);
    // Stays hidden until ReadProperties finds custom captions.
    m_customPanel->hide();
    layout->addWidget(m_customPanel);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("Memo1");
    layout->addWidget(m_memo, 1);
    m_hint = new QLabel(this);
    m_hint->setObjectName("Lsend");
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption, auto slot) {
        auto* b = new QPushButton(Text(caption), this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // Only the send button is kept, since ReadProperties shows or hides it.
    m_send = button("BSend", ct::kSend, [this] { Send(); });
    button("BPrint", ct::kPrint, [this] { PrintReceipt(); });
    button("Breset", ct::kReset, [this] { Reset(); });
    button("Brefresh", ct::kRefresh, [this] { Recompute(); });
    layout->addLayout(buttons);
    resize(560, 520);
}

TFCart::~TFCart() = default;

// Runs on every AddArticle, so colours, hint, remark and the send button follow the current
// properties each time; the custom fields are built only on the first call.
void TFCart::ReadProperties() {
    const std::string charSet = m_document.CharSet();
    auto property = [&](const char* name) { return m_document.Property(name); };
    m_oddColour = property(ct::kPropOddColour);
    m_evenColour = property(ct::kPropEvenColour);
    if (!m_customMade) {
        m_customMade = true;
        auto* form = static_cast<QFormLayout*>(m_customPanel->layout());
        // Captions stay as ebook bytes in m_custom and are converted only for display.
        for (const std::string& caption : CustomCaptions(property(ct::kPropCustom))) {
            auto* edit = new QLineEdit(m_customPanel);
            form->addRow(QString::fromStdString(CodePage::ToUtf8(caption, charSet)), edit);
            m_custom.emplace_back(caption, edit);
        }
        m_customPanel->setVisible(!m_custom.empty());
    }
    const std::string fax = property(ct::kPropFax);
    // With a fax number the hint is kHintWithFax, then the number and a closing ")".
    m_hint->setText(fax.empty() ? Text(ct::kHint)
                                : Text(ct::kHintWithFax) + QString::fromStdString(CodePage::ToUtf8(fax, charSet)) + ")");
    m_remark->setText(QString::fromStdString(CodePage::ToUtf8(property(ct::kPropRemark), charSet)));
    // Without a cart e-mail property the send button is hidden and disabled, and the hint is
    // hidden.
    const bool canSend = !property(ct::kPropEmail).empty();
    m_send->setVisible(canSend);
    m_send->setEnabled(canSend);
    m_hint->setVisible(canSend);
}

void TFCart::AddArticle(TOVKoggetto* link) {
    // Properties are read even when no article is added, so a null or unparseable link still
    // refreshes them and the totals.
    ReadProperties();
    if (link)
        if (const auto article = ParseArticle(link->DataBytes())) {
            const std::size_t before = m_cart.Rows().size();
            m_cart.Add(*article);
            // A new row is built only if Add grew the cart; otherwise the existing rows take the
            // change at Recompute.
            if (m_cart.Rows().size() > before) {
                auto row = std::make_unique<Row>();
                row->band = new QWidget;
                row->band->setAutoFillBackground(true);
                auto* line = new QHBoxLayout(row->band);
                line->setContentsMargins(4, 2, 4, 2);
                row->number = new QLabel;
                row->quantity = new QLineEdit;
                row->quantity->setMaximumWidth(60);
                row->unit = new QLabel;
                row->code = new QLabel;
                row->description = new QLabel;
                row->total = new QLabel;
                row->total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                for (QWidget* w : {static_cast<QWidget*>(row->number), static_cast<QWidget*>(row->quantity),
                                   static_cast<QWidget*>(row->unit), static_cast<QWidget*>(row->code),
                                   static_cast<QWidget*>(row->description), static_cast<QWidget*>(row->total)})
                    line->addWidget(w);
                line->setStretch(4, 1);
                // index is the new row's position in both m_rows and the cart; RowColour gets it
                // 1-based, so the first row counts as odd.
                const int index = static_cast<int>(m_rows.size());
                row->colour = RowColour(index + 1, m_oddColour, m_evenColour);
                QPalette palette = row->band->palette();
                palette.setColor(QPalette::Window, FromBgr(row->colour));
                row->band->setPalette(palette);
                // Each edit goes straight into the cart, converted back to the ebook's character
                // set, but the totals wait for Recompute; cart row index must still match this
                // row.
                connect(row->quantity, &QLineEdit::textEdited, this, [this, index](const QString& text) {
                    m_cart.SetQuantity(m_cart.Rows()[static_cast<std::size_t>(index)].code,
                                       CodePage::FromUtf8(text.toStdString(), m_document.CharSet()));
                });
                // count() - 1 is the position of the stretch, so the band goes after all earlier
                // rows.
                m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row->band);
                m_rows.push_back(std::move(row));
            }
        }
    Recompute();
}

// Rows beyond either list's length are left alone. The quantity edits are rewritten with the
// cart's text, so an entry that was not a whole number now shows what Refresh made of it.
void TFCart::Recompute() {
    m_cart.Refresh();
    const std::string charSet = m_document.CharSet();
    auto q = [&](const std::string& bytes) { return QString::fromStdString(CodePage::ToUtf8(bytes, charSet)); };
    for (std::size_t i = 0; i < m_rows.size() && i < m_cart.Rows().size(); ++i) {
        const TCartElem& e = m_cart.Rows()[i];
        Row& row = *m_rows[i];
        row.number->setText(QString::number(e.number));
        row.quantity->setText(q(e.quantityText));
        row.unit->setText(q(TCart::Label(e.currency, e.price)));
        row.code->setText(q(e.code));
        row.description->setText(q(e.description));
        row.total->setText(q(TCart::Label(e.currency, e.Total())));
    }
    // An empty cart shows no total and clears the send hint.
    m_total->setText(m_cart.Rows().empty() ? QString() : q(TCart::Label(m_cart.Currency(), m_cart.GrandTotal())));
    if (m_cart.Rows().empty()) m_hint->clear();
}

TCart::Buyer TFCart::BuyerData() const {
    const std::string charSet = m_document.CharSet();
    // Field texts are UTF-8 in Qt and go back to the ebook's character set for the order.
    auto bytes = [&](const QString& text) { return CodePage::FromUtf8(text.toStdString(), charSet); };
    TCart::Buyer buyer;
    buyer.name = bytes(Field("Ename")->text());
    buyer.address = bytes(Field("Eaddress")->text());
    buyer.email = bytes(Field("Email")->text());
    buyer.phone = bytes(Field("Ephone")->text());
    buyer.remark = bytes(Field("Eremarks")->text());
    // The order text ends its lines with CR LF; the memo's own lines keep theirs.
    buyer.memo = bytes(m_memo->toPlainText());
    for (const auto& [caption, edit] : m_custom) buyer.custom.emplace_back(caption, bytes(edit->text()));
    return buyer;
}

QString TFCart::TotalText() const { return m_total->text(); }

// An index outside the rows gives 0.
std::uint32_t TFCart::RowBand(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? m_rows[static_cast<std::size_t>(index)]->colour
                                                                         : 0;
}

QLineEdit* TFCart::QuantityEdit(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? m_rows[static_cast<std::size_t>(index)]->quantity
                                                                         : nullptr;
}

QLineEdit* TFCart::Field(const char* objectName) const { return findChild<QLineEdit*>(objectName); }

void TFCart::Send() {
    // Recomputed first, so the order carries the quantities as refreshed.
    Recompute();
    const std::string path = m_document.OVKFileName();
    const std::size_t slash = path.find_last_of('/');
    // Only the ebook's file name is passed: "/books/shop.ovk" gives "shop.ovk".
    const CartSend target =
        SendTarget(m_document.Property(ct::kPropEmail), slash == std::string::npos ? path : path.substr(slash + 1));
    // With no target nothing is sent and nothing is said.
    if (target.method == CartSend::Method::None) return;
    if (!SendOrder) {
        Msg().Warning(ct::kNotSent);
        return;
    }
    if (m_sending) return; // one order at a time: a second click is not a second order
    const std::string order = m_cart.OrderText(BuyerData());
    m_sending = true;
    // Disabled before SendOrder runs, so a callback that answers at once enables it again.
    m_send->setEnabled(false);
    // Only an order that really went out is said to be sent; otherwise the cart stays, so the
    // buyer can try again or print it.
    SendOrder(target, order, [self = QPointer<TFCart>(this)](bool sent) {
        if (self) {
            self->m_sending = false;
            self->m_send->setEnabled(true);
        }
        if (sent)
            Msg().Information(ct::kSent);
        else
            Msg().Warning(ct::kNotSent);
    });
}

bool TFCart::PrintReceipt() {
    // A profile that does not load is still given its name before the printer dialog.
    if (!m_printer.LoadProfile(printtext::kProfileName)) m_printer.SetProfileName(printtext::kProfileName);
    // A cancelled printer dialog prints nothing and returns false.
    if (!m_printer.PrinterSetup(this)) return false;
    QPrinter& printer = m_printer.Printer();
    printer.setDocName(Text(ct::kJobTitle));
    // Coordinates start at the paper's corner; x0 and y0 below apply the margins.
    printer.setFullPage(true);
    DrawReceipt(printer);
    return true;
}

void TFCart::DrawReceipt(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        Msg().Error(ct::kPrinterError);
        return;
    }
    const double pxPerMmX = printer.resolution() / 25.4, pxPerMmY = printer.resolution() / 25.4;
    const PrintMargins& m = m_printer.Margins();
    // Margins are divided by 100, then multiplied by pixels per millimetre, and each side gets
    // half the sum of both. At 600 dpi (23.6 px/mm), left plus right of 2000 gives 472 px, so x0
    // is 236.
    const int ml = static_cast<int>((m.left + m.right) / 100.0 * pxPerMmX);
    const int mt = static_cast<int>((m.top + m.bottom) / 100.0 * pxPerMmY);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const int x0 = ml / 2, y0 = mt / 2;
    const int bottom = y0 + page.height() - mt;
    // The printable width is split into 20 units for the column positions: a page 4960 px wide
    // with ml of 472 gives u = 224.
    const int u = (page.width() - ml) / 20;
    QFont regular("Arial", 10), bold("Arial", 10);
    bold.setBold(true);
    painter.setFont(regular);
    // One line height for the whole receipt, taken from the regular font on the printer.
    const int h = QFontMetrics(regular, &printer).boundingRect(QStringLiteral("_!")).height();
    const std::string charSet = m_document.CharSet();
    auto q = [&](const std::string& bytes) { return QString::fromStdString(CodePage::ToUtf8(bytes, charSet)); };
    int y = y0;
    // y is the top of the current line; drawText wants the baseline, so the font's ascent is
    // added.
    auto text = [&](int x, const QString& s) { painter.drawText(x, y + QFontMetrics(painter.font(), &printer).ascent(), s); };
    auto header = [&] {
        painter.setFont(regular);
        text(x0, Text(ct::kColumnNumber));
        text(x0 + 2 * u, Text(ct::kColumnQuantity));
        text(x0 + 4 * u, Text(ct::kColumnUnit));
        text(x0 + 6 * u, Text(ct::kColumnCode));
        text(x0 + 9 * u, Text(ct::kColumnDescription));
        text(x0 + 17 * u, Text(ct::kColumnTotal));
        y += h;
        painter.drawLine(x0, y, x0 + 20 * u, y);
        y += h / 2;
    };
    auto newSheet = [&] {
        printer.newPage();
        y = y0;
    };
    painter.setFont(bold);
    text(x0, Text(ct::kReceipt) + " (" + windowTitle() + ")");
    y += h;
    header();
    for (const TCartElem& e : m_cart.Rows()) {
        // A row that would cross the bottom starts a new sheet, which repeats the column header.
        if (y + h > bottom) {
            newSheet();
            header();
        }
        text(x0, QString::number(e.number));
        // The printed quantity is Quantity(), not the text of the edit.
        text(x0 + 2 * u, QString::number(e.Quantity()));
        text(x0 + 4 * u, q(e.price.Format()));
        text(x0 + 6 * u, q(e.code));
        text(x0 + 9 * u, q(e.description));
        text(x0 + 17 * u, q(TCart::Label(e.currency, e.Total())));
        y += h;
    }
    painter.setFont(bold);
    y += h;
    // The grand total is the label's text, so it is as of the last Recompute; printing does not
    // recompute.
    text(x0 + 17 * u, "(" + m_total->text() + ")");
    y += 2 * h;
    text(x0, m_remark->text());
    y += 4 * h;
    // The buyer block starts on a fresh sheet when fewer than nine lines are left.
    if (bottom - y < 9 * h) newSheet();
    painter.setFont(regular);
    auto fieldLine = [&](const QString& caption, const QString& value) {
        if (y + h > bottom) newSheet();
        text(x0, caption.isEmpty() ? value : caption + " " + value);
        y += h;
    };
    fieldLine(Text(ct::kName), Field("Ename")->text());
    fieldLine(Text(ct::kAddress), Field("Eaddress")->text());
    fieldLine(Text(ct::kEmail), Field("Email")->text());
    fieldLine(Text(ct::kPhone), Field("Ephone")->text());
    fieldLine(Text(ct::kRemarks), Field("Eremarks")->text());
    for (const auto& [caption, edit] : m_custom) fieldLine(q(caption), edit->text());
    // Each memo line is printed without a caption and can break the page like any field.
    for (const QString& line : m_memo->toPlainText().split('\n')) fieldLine(QString(), line);
    // If end() fails after the drawing, the printer error is reported as well.
    if (!painter.end()) Msg().Error(ct::kPrinterError);
}

bool TFCart::Reset() {
    // Declining keeps the cart and the window as they are.
    if (!Msg().Question(ct::kCloseQuestion)) return false;
    // Set before hide, so that a later close is accepted without asking again.
    m_closing = true;
    m_cart.Clear();
    hide();
    emit discarded();
    return true;
}

void TFCart::closeEvent(QCloseEvent* event) {
    // After a reset the close is accepted at once; otherwise Reset asks, and a refusal ignores the
    // event and keeps the window open.
    if (m_closing || Reset()) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace morvell
