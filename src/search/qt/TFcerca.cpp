/*
 * Runs the search window. Its keyword tab lists the document's keywords and the pages that carry
 * the chosen one; its word tab takes up to four words to find in the active text box, to continue
 * through the ebook from the current page, or to list every page the words' test accepts. Typed
 * text is converted to and from the ebook's character set around every search and display. The
 * options travel as a TQzSearchTypes byte, rebuilt from the check boxes before each find or
 * continue, while FindOptions mirrors the boxes so they can be loaded on show and saved on hide.
 * The main window drives the window through ShowOn, CurrentPageChanged, EbookOpened and
 * SearchFromField, and it can take over navigation and status through the callbacks.
 */
#include "search/qt/TFcerca.h"

#include "document/TOVKset.h"
#include "frames/qt/TOVKCustomFrameSet.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "search/EbookSearch.h"
#include "search/PageFind.h"
#include "search/SearchBox.h"
#include "search/SearchTexts.h"
#include "text/TOVKparag.h"
#include "text/qt/TOVKbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace morvell {

namespace {

namespace st = searchtext;

// The window's texts are decoded as UTF-8.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Item data roles: the page number goes on every page entry, while the second role holds the
// keyword's index on keyword entries and the matched word on matching-page entries.
constexpr int kPageRole = Qt::UserRole;
constexpr int kKeywordRole = Qt::UserRole + 1;
// Delay after a show before the window raises itself and takes activation.
constexpr int kFrontDelayMs = 600;
// The window can never be made smaller than this.
constexpr int kMinWidth = 242;
constexpr int kMinHeight = 350;

// Draws a listed page as its title in bold over its matching line, the words marked.
class MatchDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so Qt deletes it with the window.
    explicit MatchDelegate(TFcerca& window) : QStyledItemDelegate(&window), m_window(window) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws the item's background and selection with the text cleared, and the rich
        // text is then drawn over it.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // A fresh QTextDocument is laid out for every paint; only the HTML of the match line is
        // cached.
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setHtml(Html(index));
        doc.setTextWidth(opt.rect.width());
        painter->save();
        painter->translate(opt.rect.topLeft());
        doc.drawContents(painter, QRectF(0, 0, opt.rect.width(), opt.rect.height()));
        painter->restore();
    }
    // Every row is two text lines high plus 8 pixels, which suits setUniformItemSizes: a font 14
    // pixels high gives rows 36 high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int line = option.fontMetrics.height();
        (void)index;
        return {option.rect.width(), 2 * line + 8};
    }

private:
    // The title is escaped here; the match line arrives from MatchLineHtml already escaped and
    // marked up.
    QString Html(const QModelIndex& index) const {
        const QString title = index.data(Qt::DisplayRole).toString().toHtmlEscaped();
        return "<b>" + title + "</b><br/>" + m_window.MatchLineHtml(index.data(kPageRole).toInt());
    }
    TFcerca& m_window;
};

QComboBox* WordField(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(Q(name));
    box->setEditable(true);
    // The window adds typed words to the history itself, when a search runs.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Empty text, or text already present as an exact, case-sensitive item, is not added; otherwise
// the text is appended and shown again as current.
void AddToHistory(QComboBox* field) {
    const QString text = field->currentText();
    if (!text.isEmpty() && field->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        field->addItem(text);
        field->setCurrentText(text);
    }
}

} // namespace

// m_options starts from the stored options' byte, while the check boxes are only set from storage
// when the window is shown.
TFcerca::TFcerca(TOVKset* document, TOVKCustomFrameSet* frameSet, QWidget* parent)
    : QDialog(parent), m_document(document), m_frameSet(frameSet) {
    setObjectName(QStringLiteral("Fcerca"));
    setWindowTitle(Q(st::kCaption));
    setModal(false);
    setMinimumSize(kMinWidth, kMinHeight);
    m_frontTimer.setSingleShot(true);
    m_frontTimer.setInterval(kFrontDelayMs);
    // The timer is single-shot: every show restarts it and a hide stops it, so the window comes
    // forward once, after the delay.
    connect(&m_frontTimer, &QTimer::timeout, this, [this]() {
        raise();
        activateWindow();
    });
    Build();
    m_options = m_stored.Types();
    if (m_frameSet) m_currentPage = m_frameSet->MainPageNumber();
}

TFcerca::~TFcerca() = default;

void TFcerca::Build() {
    auto* layout = new QVBoxLayout(this);
    m_panelTit = new QWidget(this);
    m_panelTit->setObjectName(QStringLiteral("PanelTit"));
    auto* titLayout = new QHBoxLayout(m_panelTit);
    titLayout->setContentsMargins(0, 0, 0, 0);
    // Echoes the text of whichever word field changed last; showEvent decides whether the panel is
    // visible.
    m_labelTit = new QLabel(QStringLiteral("..."), m_panelTit);
    m_labelTit->setObjectName(QStringLiteral("LabelTit"));
    titLayout->addWidget(m_labelTit);
    layout->addWidget(m_panelTit);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages);

    // --- keywords ------------------------------------------------------------------------------
    m_tabKeywords = new QWidget(m_pages);
    m_tabKeywords->setObjectName(QStringLiteral("TSkey"));
    auto* k = new QVBoxLayout(m_tabKeywords);
    k->addWidget(new QLabel(Q(st::kKeywordLabel), m_tabKeywords));
    m_edit1 = new QLineEdit(m_tabKeywords);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    k->addWidget(m_edit1);
    k->addWidget(new QLabel(Q(st::kKeywordListLabel), m_tabKeywords));
    m_keywords = new QListWidget(m_tabKeywords);
    m_keywords->setObjectName(QStringLiteral("OVKListViewKW"));
    // With stretches of 2 and 1, the keyword list takes two thirds of the spare height and the
    // page list one third.
    k->addWidget(m_keywords, 2);
    m_label3 = new QLabel(Q(st::kKeywordPagesLabel), m_tabKeywords);
    m_label3->setObjectName(QStringLiteral("Label3"));
    k->addWidget(m_label3);
    m_keywordPages = new QListWidget(m_tabKeywords);
    m_keywordPages->setObjectName(QStringLiteral("OVKListViewPag"));
    k->addWidget(m_keywordPages, 1);
    m_pages->addTab(m_tabKeywords, Q(st::kTabKeywords));

    // Return in the keyword field looks the typed text up in the list through LookUpKeyword; a
    // click on a page entry opens that page.
    connect(m_edit1, &QLineEdit::returnPressed, this, &TFcerca::LookUpKeyword);
    connect(m_keywords, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { KeywordChosen(); });
    connect(m_keywordPages, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { GoToPage(item->data(kPageRole).toInt()); });

    // --- words ---------------------------------------------------------------------------------
    m_tabWords = new QWidget(m_pages);
    m_tabWords->setObjectName(QStringLiteral("TSparola"));
    auto* w = new QGridLayout(m_tabWords);
    int row = 0;
    // Each widget takes its own row, and column 1 holds only the clear button beside the first
    // field.
    w->addWidget(new QLabel(Q(st::kWordLabel), m_tabWords), row++, 0, 1, 2);
    m_edit2 = WordField(m_tabWords, "Edit2");
    m_clear = new QPushButton(Q(st::kClearWords), m_tabWords);
    m_clear->setObjectName(QStringLiteral("Bcancel"));
    m_clear->setToolTip(Q(st::kClearWordsHint));
    m_clear->setMaximumWidth(30);
    w->addWidget(m_edit2, row, 0);
    w->addWidget(m_clear, row++, 1);
    w->addWidget(new QLabel(Q(st::kAndLabel), m_tabWords), row++, 0);
    m_edit3 = WordField(m_tabWords, "Edit3");
    w->addWidget(m_edit3, row++, 0);
    w->addWidget(new QLabel(Q(st::kOrLabel), m_tabWords), row++, 0);
    m_edit5 = WordField(m_tabWords, "Edit5");
    w->addWidget(m_edit5, row++, 0);
    w->addWidget(new QLabel(Q(st::kAndLabel), m_tabWords), row++, 0);
    m_edit6 = WordField(m_tabWords, "Edit6");
    w->addWidget(m_edit6, row++, 0);
    auto* buttons = new QHBoxLayout();
    // The caption switches between the ready text, the after-a-hit text and the end-of-page text,
    // and SearchFromField reads it.
    m_findButton = new QPushButton(Q(st::kFindInPageInitial), m_tabWords);
    m_findButton->setObjectName(QStringLiteral("BCNellaPagina"));
    m_continueButton = new QPushButton(Q(st::kContinueInEbook), m_tabWords);
    m_continueButton->setObjectName(QStringLiteral("BContinuaNellVosktesto"));
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_continueButton);
    w->addLayout(buttons, row++, 0, 1, 2);
    m_ignoreCase = new QCheckBox(Q(st::kIgnoreCase), m_tabWords);
    m_ignoreCase->setObjectName(QStringLiteral("CBcaps1"));
    // Ignore case starts checked until LoadOptions applies the stored values.
    m_ignoreCase->setChecked(true);
    m_wholeWord = new QCheckBox(Q(st::kWholeWord), m_tabWords);
    m_wholeWord->setObjectName(QStringLiteral("CBcomp1"));
    w->addWidget(m_ignoreCase, row++, 0, 1, 2);
    w->addWidget(m_wholeWord, row++, 0, 1, 2);
    m_listAll = new QPushButton(Q(st::kListAll), m_tabWords);
    m_listAll->setObjectName(QStringLiteral("SpeedButton1"));
    m_listAll->setToolTip(Q(st::kListAllHint));
    w->addWidget(m_listAll, row++, 0, 1, 2);
    m_matching = new QListWidget(m_tabWords);
    m_matching->setObjectName(QStringLiteral("OVKListViewPagPar"));
    m_matching->setItemDelegate(new MatchDelegate(*this));
    m_matching->setUniformItemSizes(true);
    w->addWidget(m_matching, row++, 0, 1, 2);
    // Only the last row, the matching list, takes the spare height.
    w->setRowStretch(row - 1, 1);
    m_pages->addTab(m_tabWords, Q(st::kTabWords));

    connect(m_findButton, &QPushButton::clicked, this, &TFcerca::FindInPage);
    connect(m_continueButton, &QPushButton::clicked, this, &TFcerca::ContinueInEbook);
    connect(m_listAll, &QPushButton::clicked, this, &TFcerca::ListAllPages);
    connect(m_clear, &QPushButton::clicked, this, &TFcerca::ClearWords);
    // Return in the first word field finds in the page; the other three fields have no such key.
    connect(m_edit2->lineEdit(), &QLineEdit::returnPressed, this, &TFcerca::FindInPage);
    connect(m_matching, &QListWidget::itemClicked, this, &TFcerca::OpenListedMatch);
    connect(m_matching, &QListWidget::itemDoubleClicked, this, &TFcerca::OpenListedMatch);
    // Each handler captures its field, so WordFieldChanged knows which field changed.
    for (QComboBox* field : {m_edit2, m_edit3, m_edit5, m_edit6})
        connect(field, &QComboBox::editTextChanged, this, [this, field]() { WordFieldChanged(field); });
    // Keeps the two check boxes and the option byte in step.
    for (QCheckBox* box : {m_ignoreCase, m_wholeWord})
        connect(box, &QCheckBox::toggled, this, [this]() {
            m_stored.ignoreCaps = m_ignoreCase->isChecked();
            m_stored.wholeWord = m_wholeWord->isChecked();
        });

    // The window sees F3 and F4 before any of its controls (an editable combo box would take
    // F4 to open its list).
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    // findChildren runs only once, so only widgets that exist at this point are filtered; the
    // three lists' viewports are filtered as well.
    for (QListWidget* list : {m_keywords, m_keywordPages, m_matching})
        list->viewport()->installEventFilter(this);
}

// --- main window side -------------------------------------------------------------------------

void TFcerca::ShowOn(Tab tab, bool keywordsOrWords) {
    // Asking for the keyword tab with keywordsOrWords set falls back to the word tab when the
    // document has no keywords.
    if (tab == Tab::Keywords && keywordsOrWords && m_document && m_document->Count(TOggettiHel::keyword) == 0)
        tab = Tab::Words;
    m_pages->setCurrentWidget(tab == Tab::Keywords ? m_tabKeywords : m_tabWords);
    show();
    raise();
    activateWindow();
    (tab == Tab::Keywords ? static_cast<QWidget*>(m_edit1) : m_edit2)->setFocus();
}

void TFcerca::CurrentPageChanged(std::int32_t page) {
    m_currentPage = page;
    // The find button is enabled again and its caption goes back to the ready text.
    ResetFindButton();
}

// A new ebook empties every list and the match-line cache, whose entries are keyed by the old
// ebook's page numbers.
void TFcerca::EbookOpened() {
    FillKeywords();
    m_selectedKeyword = -1;
    m_keywordPages->clear();
    m_matching->clear();
    m_lines.clear();
    m_label3->setText(Q(st::kKeywordPagesLabel));
}

// The page is searched first, and the search goes on through the ebook only when that find did not
// leave the after-a-hit caption.
void TFcerca::SearchFromField(const QString& text) {
    m_edit2->setCurrentText(text);
    FindInPage();
    if (m_findButton->text() != Q(st::kContinueInPage)) ContinueInEbook();
}

// --- helpers ----------------------------------------------------------------------------------

std::string TFcerca::CharSet() const {
    // Without a document, a fixed character set stands in for the ebook's.
    return m_document ? m_document->CharSet() : std::string("windows-1252");
}

// Words are converted to the ebook's code page before they are searched, so matching runs on the
// ebook's own bytes.
std::string TFcerca::ToEbook(const QString& text) const {
    return CodePage::FromUtf8(text.toStdString(), CharSet());
}

QString TFcerca::FromEbook(const std::string& bytes) const {
    return QString::fromStdString(CodePage::ToUtf8(bytes, CharSet()));
}

// The order is first word, and-word, or-word, second and-word, which MatchLineHtml reads back as
// w1, a1, o and a2.
SearchWords TFcerca::Words() const {
    return {ToEbook(m_edit2->currentText()), ToEbook(m_edit3->currentText()), ToEbook(m_edit5->currentText()),
            ToEbook(m_edit6->currentText())};
}

// Ignore case is negated into the match-case bit: whole word on with ignore case on gives byte 1,
// and both boxes off give byte 2.
TQzSearchTypes TFcerca::BuildOptionByte() {
    m_options = TQzSearchTypes::FromChecks(m_wholeWord->isChecked(), m_ignoreCase->isChecked());
    return m_options;
}

// The frame set's page wins over the one last passed to CurrentPageChanged.
std::int32_t TFcerca::CurrentPage() const {
    return m_frameSet ? m_frameSet->MainPageNumber() : m_currentPage;
}

void TFcerca::StatusText(const QString& text) {
    if (OnStatusText) OnStatusText(text);
}

void TFcerca::StatusNormal() {
    if (OnStatusNormal) OnStatusNormal();
}

void TFcerca::ResetFindButton() {
    m_findButton->setText(Q(st::kFindInPage));
    m_findButton->setEnabled(true);
}

// A callback set by the main window takes over the whole navigation; otherwise the frame set
// changes page and selects in its main text box.
void TFcerca::GoToMatch(std::int32_t page, int paragraph, int start, int length) {
    if (OnGoToMatch) {
        OnGoToMatch(page, paragraph, start, length);
        return;
    }
    if (!m_frameSet) return;
    m_frameSet->SetMainPageNumber(page);
    TOVKbox* box = m_frameSet->MainTextBox();
    // A paragraph outside the box's range leaves the page changed but nothing selected.
    if (!box || paragraph < 0 || paragraph >= static_cast<int>(box->Paragraphs().size())) return;
    box->Select({paragraph, start}, {paragraph, start + length});
    const TTextPos at = box->PositionOf({paragraph, start});
    // The rectangle is at least 1 by 1, so a position of zero width or height still scrolls.
    box->ScrollIntoView(QRect(at.x, at.y, std::max(1, at.xRight - at.x), std::max(1, at.height)));
    box->setFocus();
}

// --- keywords ---------------------------------------------------------------------------------

void TFcerca::FillKeywords() {
    m_keywords->clear();
    if (!m_document) return;
    // Keywords are listed in case-folded order, and each item keeps its keyword's index for
    // KeywordChosen.
    for (const ListedObject& k : SortedKeywords(*m_document, AnsiCase::For(CharSet()))) {
        auto* item = new QListWidgetItem(FromEbook(k.text), m_keywords);
        item->setData(kKeywordRole, k.index);
    }
}

void TFcerca::LookUpKeyword() {
    const QString typed = m_edit1->text();
    if (typed.isEmpty()) return;
    // With an empty keyword list, a message is shown instead of a look-up.
    if (m_keywords->count() == 0) {
        Msg().Information(st::kNoKeywords);
        return;
    }
    std::vector<ListedObject> list;
    // Each entry's index is its row, so the result can select a row directly; -1 leaves no row
    // current.
    for (int i = 0; i < m_keywords->count(); ++i) list.push_back({i, ToEbook(m_keywords->item(i)->text())});
    const int row = FindByPrefix(list, ToEbook(typed), AnsiCase::For(CharSet()));
    m_keywords->clearSelection();
    m_keywords->setCurrentRow(row);
    if (row >= 0) {
        m_keywords->item(row)->setSelected(true);
        m_keywords->scrollToItem(m_keywords->item(row));
    }
    // When no row was found there is no current item, so KeywordChosen returns at once and the
    // page list keeps its last content.
    KeywordChosen();
}

void TFcerca::KeywordChosen() {
    QListWidgetItem* item = m_keywords->currentItem();
    if (!item || !item->isSelected() || !m_document) return;
    m_label3->setText(Q(st::kKeywordPagesPrefix) + '"' + item->text() + '"');
    // Only the low 24 bits of the stored index are kept.
    m_selectedKeyword = item->data(kKeywordRole).toInt() & 0xFFFFFF;
    m_keywordPages->clear();
    std::vector<ListedObject> pages;
    for (std::int32_t page : PagesWithKeyword(*m_document, m_selectedKeyword))
        pages.push_back(PageEntry(*m_document, page));
    // Pages are sorted by their entry text, case-folded for the ebook's character set.
    SortByText(pages, AnsiCase::For(CharSet()));
    for (const ListedObject& p : pages) {
        auto* entry = new QListWidgetItem(FromEbook(p.text), m_keywordPages);
        entry->setData(kPageRole, p.index);
    }
}

// --- words ------------------------------------------------------------------------------------

void TFcerca::ClearWords() {
    for (QComboBox* field : {m_edit2, m_edit3, m_edit5, m_edit6}) field->setCurrentText(QString());
}

// Every change to any field echoes that field's text in the title panel.
void TFcerca::WordFieldChanged(QComboBox* field) {
    m_labelTit->setText(field->currentText());
    // Editing the first field only returns the find button to its ready state.
    if (field == m_edit2) {
        ResetFindButton();
        return;
    }
    // m_moving keeps the moves below from reacting to their own edits, and a field is left alone
    // while its drop-down list is open.
    if (m_moving || field->view()->isVisible()) return;
    // A word typed into a lower field while the first is empty moves up into it.
    auto moveInto = [this, field](QComboBox* target) {
        if (field->currentText().isEmpty() || !target->currentText().isEmpty()) return false;
        const QString text = field->currentText();
        m_moving = true;
        field->setCurrentText(QString());
        target->setFocus();
        target->setCurrentText(text);
        target->lineEdit()->end(false);
        m_moving = false;
        return true;
    };
    // The second and third fields move into the first; the fourth moves into the first, or into
    // the third when the first is taken. For example, typing in the fourth while the first holds a
    // word and the third is empty moves the word to the third.
    if (field == m_edit3 || field == m_edit5) {
        moveInto(m_edit2);
    } else if (field == m_edit6) {
        if (!moveInto(m_edit2)) moveInto(m_edit5);
    }
}

void TFcerca::FindInPage() {
    // Nothing happens with an empty first word, or while the button is disabled by the find below.
    if (m_edit2->currentText().isEmpty() || !m_findButton->isEnabled()) return;
    BuildOptionByte();
    AddToHistory(m_edit2);
    m_findButton->setEnabled(false);
    StatusNormal();
    bool found = false;
    // The ActiveBox callback, when set, picks the box to search; otherwise the frame set's active
    // text box is used.
    TOVKbox* box = ActiveBox ? ActiveBox() : (m_frameSet ? m_frameSet->ActiveTextBox() : nullptr);
    const std::string word = ToEbook(m_edit2->currentText());
    if (box) {
        const AnsiCase& fold = AnsiCase::For(CharSet());
        // The SearchBox tree is built over the box's paragraphs for this one find and destroyed
        // with it, so table cells are read again on every find.
        SearchBox root(box->Paragraphs(), *box);
        std::optional<FindStart> start;
        // The search starts at the end of the selection, so a repeated find passes the hit it just
        // selected; without a selection it starts at the caret.
        const TextPoint from = box->HasSelection() ? box->SelectionEnd() : box->Caret().Point();
        // A negative paragraph or character gives no start point.
        if (from.paragraph >= 0 && from.character >= 0) start = FindStart{&root, from};
        const FindResult r = InPageBox(FindInBoxes(root, word, m_options, fold, start));
        found = r.found;
        // A box can come back without a hit and is still selected, but for a miss the block below
        // replaces that selection; only a hit scrolls and takes focus.
        if (r.box) {
            box->Select({r.paragraph, r.start}, {r.paragraph, r.start + r.length});
            if (found) {
                const TTextPos at = box->PositionOf({r.paragraph, r.start});
                box->ScrollIntoView(QRect(at.x, at.y, std::max(1, at.xRight - at.x), std::max(1, at.height)));
                box->setFocus();
            }
        }
        if (!found) {
            // The end of the page search: no selection, the caret at the top of the body text.
            box->ClearSelection();
            box->setFocus();
            const TextPoint top = box->BodyStart();
            if (top.paragraph >= 0) box->Select(top, top);
        }
    }
    // After a hit, F3 continues in the page; after a miss, the caption and the status both say
    // that the page search ended.
    if (found) {
        m_findButton->setText(Q(st::kContinueInPage));
    } else {
        StatusText(Q(st::kPageDone));
        m_findButton->setText(Q(st::kPageDone));
    }
    m_findButton->setEnabled(true);
}

void TFcerca::ContinueInEbook() {
    // Continuing also needs a document, and the button is disabled while a continue runs.
    if (m_edit2->currentText().isEmpty() || !m_continueButton->isEnabled() || !m_document) return;
    AddToHistory(m_edit2);
    m_continueButton->setEnabled(false);
    BuildOptionByte();
    StatusNormal();
    // All four fields are added to their histories, while find in page adds only the first.
    for (QComboBox* field : {m_edit3, m_edit5, m_edit6}) AddToHistory(field);
    const AnsiCase& fold = AnsiCase::For(CharSet());
    PageTest test(Words(), m_options, fold);
    // A hit names a page and the word that matched there: the page opens at that word's first
    // match line, or simply opens when no line is found.
    if (auto hit = morvell::ContinueInEbook(*m_document, CurrentPage(), test)) {
        MatchLine line;
        if (TOVKoggetto* page = m_document->Object(TOggettiHel::testoHtml, hit->page))
            line = FirstMatchLine(*page, hit->word, m_options, fold);
        if (line.found)
            GoToMatch(hit->page, line.match.paragraph, line.match.start, line.match.length);
        else
            GoToPage(hit->page);
    } else {
        // With no further page, the ebook goes back to page 0 and the status reports the end of
        // the search.
        GoToPage(0);
        StatusText(Q(st::kEbookDone));
    }
    m_continueButton->setEnabled(true);
    // The page has changed, so the find button goes back to its ready caption.
    m_findButton->setText(Q(st::kFindInPage));
}

void TFcerca::ListAllPages() {
    // The wait cursor is set and restored around the whole rebuild, even when there is no
    // document.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_matching->clear();
    m_lines.clear();
    if (m_document) {
        const AnsiCase& fold = AnsiCase::For(CharSet());
        // The option byte of the last find or continue, as the list has always used it.
        PageTest test(Words(), m_options, fold);
        std::vector<ListedObject> pages;
        // Each page keeps the word that made it match, for drawing and opening its line later; a
        // page reported twice keeps the last word.
        std::unordered_map<std::int32_t, std::string> words;
        ForEachMatchingPage(*m_document, test, [&](const EbookHit& hit) {
            pages.push_back(PageEntry(*m_document, hit.page));
            words[hit.page] = hit.word;
        });
        SortByText(pages, fold);
        for (const ListedObject& p : pages) {
            auto* item = new QListWidgetItem(FromEbook(p.text), m_matching);
            item->setData(kPageRole, p.index);
            item->setData(kKeywordRole, FromEbook(words[p.index]));
        }
    }
    QApplication::restoreOverrideCursor();
}

// The line is built once per page and cached, even when empty, until ListAllPages or EbookOpened
// clears the cache.
QString TFcerca::MatchLineHtml(std::int32_t page) {
    auto cached = m_lines.find(page);
    if (cached != m_lines.end()) return cached->second;
    QString html;
    TOVKoggetto* object = m_document ? m_document->Object(TOggettiHel::testoHtml, page) : nullptr;
    QString word;
    // The page's matched word comes from its list item; if several items share the page, the last
    // one wins.
    for (int i = 0; i < m_matching->count(); ++i)
        if (m_matching->item(i)->data(kPageRole).toInt() == page)
            word = m_matching->item(i)->data(kKeywordRole).toString();
    if (object && !word.isEmpty()) {
        const AnsiCase& fold = AnsiCase::For(CharSet());
        const MatchLine line = FirstMatchLine(*object, ToEbook(word), m_options, fold);
        if (line.found) {
            // Every word of the search is marked where it occurs in the line.
            const std::string folded = m_options.MatchCase() ? line.text : fold.Lower(line.text);
            std::vector<bool> marked(line.text.size(), false);
            const SearchWords w = Words();
            for (const std::string* s : {&w.w1, &w.a1, &w.o, &w.a2}) {
                if (s->empty()) continue;
                const std::string needle = m_options.MatchCase() ? *s : fold.Lower(*s);
                // The search restarts one byte after each hit, so overlapping occurrences are all
                // marked: "aa" in "aaa" marks bytes 0 to 2.
                for (std::size_t at = folded.find(needle); at != std::string::npos;
                     at = folded.find(needle, at + 1))
                    std::fill(marked.begin() + static_cast<std::ptrdiff_t>(at),
                              marked.begin() + static_cast<std::ptrdiff_t>(at + needle.size()), true);
            }
            // The match that FirstMatchLine itself reported is marked too, clamped to the line's
            // length.
            for (int i = line.start; i < line.start + line.length && i < static_cast<int>(marked.size()); ++i)
                marked[static_cast<std::size_t>(i)] = true;
            // Each run of equally marked bytes is converted and escaped as one piece, and marked
            // runs are wrapped in a highlighted bold span: marks 0011100 give three pieces.
            std::size_t i = 0;
            while (i < line.text.size()) {
                std::size_t j = i;
                while (j < line.text.size() && marked[j] == marked[i]) ++j;
                const QString piece = FromEbook(line.text.substr(i, j - i)).toHtmlEscaped();
                html += marked[i] ? "<span style=\"background-color:#ffe680\"><b>" + piece + "</b></span>"
                                  : piece;
                i = j;
            }
        }
    }
    m_lines.emplace(page, html);
    return html;
}

void TFcerca::OpenListedMatch(QListWidgetItem* item) {
    if (!item || !m_document) return;
    const std::int32_t page = item->data(kPageRole).toInt();
    TOVKoggetto* object = m_document->Object(TOggettiHel::testoHtml, page);
    const AnsiCase& fold = AnsiCase::For(CharSet());
    MatchLine line;
    // The first field's word first, then the or-word, as the list has always opened pages.
    for (QComboBox* field : {m_edit2, m_edit5}) {
        // A missing page object or an empty field is skipped, and the first field that yields a
        // line decides.
        if (!object || field->currentText().isEmpty()) continue;
        line = FirstMatchLine(*object, ToEbook(field->currentText()), m_options, fold);
        if (line.found) break;
    }
    if (line.found)
        GoToMatch(page, line.match.paragraph, line.match.start, line.match.length);
    else
        GoToPage(page);
}

// --- options and events -----------------------------------------------------------------------

void TFcerca::LoadOptions() {
    m_stored.Load();
    // Setting one box writes both back into m_stored: take the loaded values first.
    const FindOptions loaded = m_stored;
    // These calls fire the toggled handlers, so m_stored ends up matching the boxes.
    m_ignoreCase->setChecked(loaded.ignoreCaps);
    m_wholeWord->setChecked(loaded.wholeWord);
}

void TFcerca::SaveOptions() {
    // The boxes are read again right before saving.
    m_stored.ignoreCaps = m_ignoreCase->isChecked();
    m_stored.wholeWord = m_wholeWord->isChecked();
    m_stored.Save();
}

// Where the window was: "left,top,width,height" under the section of window placements.
void TFcerca::RestorePlacement() {
    const QStringList parts =
        QString::fromStdString(options::ReadSection(st::kPlacementSection, st::kPlacementValue)).split(',');
    // A missing or extra part, or any part that is not an integer, leaves the window where it is.
    if (parts.size() != 4) return;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return;
    }
    // A width or height below the minimum or above 20000 is refused; the position is not checked.
    if (v[2] < kMinWidth || v[3] < kMinHeight || v[2] > 20000 || v[3] > 20000) return;
    setGeometry(v[0], v[1], v[2], v[3]);
}

void TFcerca::SavePlacement() {
    const QRect g = geometry();
    // Written as four comma-separated integers, the form that RestorePlacement parses.
    options::WriteSection(
        st::kPlacementSection, st::kPlacementValue,
        QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString());
}

void TFcerca::showEvent(QShowEvent* event) {
    // The placement is restored only on the first show; later shows keep wherever the window was.
    if (!m_placed) {
        m_placed = true;
        RestorePlacement();
    }
    QDialog::showEvent(event);
    // The echo of typed text helps where the controls cannot draw the ebook's character set.
    m_panelTit->setVisible(m_document && m_document->FontCharSet() != 1);
    // Every show refills the keyword list and reloads the options, so both follow the current
    // document and the options store.
    FillKeywords();
    LoadOptions();
    m_frontTimer.start();
}

void TFcerca::hideEvent(QHideEvent* event) {
    // Hiding saves the options and the placement; the timer is stopped so a hidden window is not
    // raised.
    m_frontTimer.stop();
    SaveOptions();
    SavePlacement();
    QDialog::hideEvent(event);
}

void TFcerca::changeEvent(QEvent* event) {
    // Any activation change, gained or lost, returns the find button to its ready caption.
    if (event->type() == QEvent::ActivationChange) ResetFindButton();
    QDialog::changeEvent(event);
}

bool TFcerca::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F3 and F4 are consumed everywhere in the window, but they act only on the word tab.
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            if (m_pages->currentWidget() == m_tabWords) {
                if (key == Qt::Key_F3)
                    FindInPage();
                else
                    ContinueInEbook();
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        // Moving through a list with the keys acts as clicking the entry reached.
        const bool navigation = !static_cast<QKeyEvent*>(event)->isAutoRepeat();
        // The keyword list is handled even without a current item, because KeywordChosen checks
        // for one itself.
        if (navigation && watched == m_keywords) KeywordChosen();
        if (navigation && watched == m_keywordPages && m_keywordPages->currentItem())
            GoToPage(m_keywordPages->currentItem()->data(kPageRole).toInt());
        if (navigation && watched == m_matching && m_matching->currentItem())
            OpenListedMatch(m_matching->currentItem());
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace morvell
