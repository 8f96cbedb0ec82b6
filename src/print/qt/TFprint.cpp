/*
 * A modal print dialog with a pages tab and an options tab. In Print mode the pages tab holds an
 * ordered list of page numbers, each kept in its item's UserRole, a read-only frame preview, and a
 * sheet preview. The sheet preview renders the previewed page through PrintThrough on a 150 dpi
 * PDF printer each time the options or the previewed page change. In Options mode only the options
 * tab and its OK button show. PrintPages passes the list to PrintThrough on the page setup's
 * printer, which wraps it in a QtPrintDevice and a PrintJob. Options are read from the store at
 * construction and written back by done and SaveOptions.
 */
#include "print/qt/TFprint.h"

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "print/PrintJob.h"
#include "print/PrintTexts.h"
#include "print/qt/QtPrintDevice.h"
#include "print/qt/TPageSetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morvell {

namespace pt = printtext;

namespace {

// Wait before raising the dialog, giving the window manager time to place it.
constexpr int kFrontDelayMs = 600;
// Entries carry their page number; numbers from 2^24 up are no pages.
constexpr std::int32_t kNoPageFrom = 1 << 24;

QString Text(const char* text) { return QString::fromUtf8(text); }

// An empty stored value counts as absent and gives the default; anything else is on only when it
// is exactly "1", so "true" reads as off.
bool OptionOn(const char* name, bool absent) {
    const std::string v = options::ReadOption(name);
    return v.empty() ? absent : v == "1";
}

} // namespace

TFprint::TFprint(TOVKset& document, TPageSetup& setup, Mode mode, std::int32_t currentPage, QWidget* parent)
    : QDialog(parent), m_document(document), m_setup(setup), m_mode(mode), m_currentPage(currentPage) {
    setObjectName("TFprint");
    setWindowTitle(Text(pt::kDialogCaption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    auto* pages = new QWidget;
    pages->setObjectName("TSstampa");
    auto* opts = new QWidget;
    opts->setObjectName("TSOpzioni");
    BuildPagesTab(pages);
    BuildOptionsTab(opts);
    // The pages tab is built in both modes, so m_list, m_preview and the other pointers are set
    // even when the tab is never shown.
    if (mode == Mode::Print) m_tabs->addTab(pages, Text(pt::kTabPages));
    else pages->hide();
    m_tabs->addTab(opts, Text(pt::kTabOptions));
    layout->addWidget(m_tabs);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setRange(0, 100);
    m_progress->hide();
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = new QPushButton(Text(pt::kPrintButton), this);
    m_print->setObjectName("BOk");
    m_ok = new QPushButton(Text(pt::kOkButton), this);
    m_ok->setObjectName("Bokey");
    auto* cancel = new QPushButton(Text(pt::kCancelButton), this);
    cancel->setObjectName("BAnnulla");
    buttons->addWidget(m_print);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_print->setVisible(mode == Mode::Print);
    m_ok->setVisible(mode == Mode::Options);
    (mode == Mode::Print ? m_print : m_ok)->setDefault(true);
    connect(m_print, &QPushButton::clicked, this, [this] { PrintPages(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { SaveOptions(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Each box that ReadOptions changes calls RefreshSheets through its toggled connection, and
    // ShowPreview then renders with the stored options.
    ReadOptions();
    if (mode == Mode::Print) ShowPreview(currentPage);
    // Brought to the front once the window manager has placed it.
    QTimer::singleShot(kFrontDelayMs, this, [this] {
        raise();
        activateWindow();
    });
    resize(mode == Mode::Print ? QSize(980, 640) : QSize(420, 300));
}

TFprint::~TFprint() = default;

void TFprint::BuildPagesTab(QWidget* tab) {
    auto* row = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    m_list = new QTreeWidget(tab);
    m_list->setObjectName("PagScelte");
    m_list->setHeaderLabels({Text(pt::kColumnName)});
    m_list->setColumnWidth(0, 300);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_list);
    // Builds a named button under the list and connects it to the given slot.
    auto button = [&](const char* name, const char* caption, auto slot) {
        auto* b = new QPushButton(Text(caption), tab);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        left->addWidget(b);
        return b;
    };
    button("BAggiungiPagina", pt::kAddPage, [this] { AddPreviewPage(); });
    button("BCorrente", pt::kCurrent, [this] { AddCurrent(); });
    button("Btutte", pt::kAll, [this] { AddAllInOrder(); });
    button("Bup", pt::kUp, [this] { MoveUp(); });
    button("Bdown", pt::kDown, [this] { MoveDown(); });
    button("Bdelpage", pt::kDelete, [this] { DeleteSelected(); });
    // A click previews the item's page when click-preview is on; see ListClicked.
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { ListClicked(); });
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* navigation = new QHBoxLayout;
    m_preview = new TInsiemeCornici(tab);
    m_preview->setObjectName("Preview");
    auto nav = [&](const char* name, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, tab);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        navigation->addWidget(b);
    };
    nav("BIndietro", Text(pt::kBack), [this] { m_preview->Back(); });
    // Goes back to the main window's page.
    nav("BCurPag", QStringLiteral("\u2302"), [this] { ShowPreview(m_currentPage); });
    nav("BSummary", Text(pt::kSummary), [this] { m_preview->GoToSummaryPage(); });
    nav("BCover", Text(pt::kCover), [this] { m_preview->GoToCoverPage(); });
    navigation->addStretch();
    right->addLayout(navigation);

    auto* split = new QSplitter(Qt::Horizontal, tab);
    m_preview->SetLinkedOVKset(&m_document);
    m_preview->SetReadOnly(true);
    m_preview->SetShowNested(false);
    m_preview->SetAutoJump(true);
    // A followed link to a text page adds that page to the print list, but only while the track
    // box is checked.
    m_preview->OnDoLink = [this](TOVKCustomFrameSet&, QObject*, TOVKoggetto* link) {
        if (link && link->Kind() == TOggettiHel::testoHtml && m_track->isChecked()) AddPage(link->Index());
    };
    // Each change of the previewed page re-renders its sheets.
    m_preview->OnPageChanged = [this](TOVKCustomFrameSet&) { RefreshSheets(); };
    auto* menu = new QMenu(m_preview);
    menu->addAction(Text(pt::kNextSlide), this, [this] {
        // The next slide is found through the page record's next-slide reference and shown only if
        // it is itself a text page.
        TOVKoggetto* page = m_document.Object(TOggettiHel::testoHtml, PreviewPage());
        if (!page) return;
        TOVKoggetto* next = m_document.ObjectByRef(page->Record().I32(rec::page::kNextSlide));
        if (next && next->Kind() == TOggettiHel::testoHtml) ShowPreview(next->Index());
    });
    m_preview->SetPopupMenu(menu);
    split->addWidget(m_preview);

    // The sheets the previewed page prints on, with the options as they stand.
    m_previewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF printer needs no installed printer. Its page layout is copied from the setup's printer
    // once, here.
    m_previewPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_previewPrinter->setPageLayout(m_setup.Printer().pageLayout());
    m_previewPrinter->setResolution(150);
    m_sheets = new QPrintPreviewWidget(m_previewPrinter.get(), tab);
    m_sheets->setObjectName("SheetPreview");
    m_sheets->setViewMode(QPrintPreviewWidget::AllPagesView);
    m_sheets->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_sheets, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        std::string error;
        // With an empty file name the device gets no PDF target, so it writes no part files and
        // Finish returns at once.
        printer->setOutputFileName(QString());
        // The single previewed page is printed as one job; errors are ignored, so a failed render
        // just leaves the preview as it is.
        PrintThrough(m_document, *printer, m_setup.Margins(), {PreviewPage()}, Options(), true, error);
    });
    split->addWidget(m_sheets);
    split->setSizes({420, 240});
    right->addWidget(split, 1);
    m_track = new QCheckBox(Text(pt::kTrackPages), tab);
    m_track->setObjectName("CBsegna");
    m_track->setChecked(true);
    right->addWidget(m_track);
    row->addLayout(right, 2);
}

void TFprint::BuildOptionsTab(QWidget* tab) {
    auto* column = new QVBoxLayout(tab);
    auto box = [&](const char* name, const char* caption) {
        auto* b = new QCheckBox(Text(caption), tab);
        b->setObjectName(name);
        column->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this] { RefreshSheets(); });
        return b;
    };
    // Every box made by this helper re-renders the sheet preview when toggled.
    m_black = box("CBprintcolorasblack", pt::kBlackCaption);
    m_allInOne = box("CBallinone", pt::kAllInOneCaption);
    m_background = box("CBsfondo", pt::kBackgroundCaption);
    m_tableBackground = box("CBsfondoTab", pt::kTableBackgroundCaption);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(Text(pt::kScaleCaption), tab));
    m_scale = new QSpinBox(tab);
    m_scale->setObjectName("Escale");
    // The spin box holds typed values to the image-scale range.
    m_scale->setRange(kMinImageScale, kMaxImageScale);
    m_scale->setValue(kDefaultImageScale);
    connect(m_scale, &QSpinBox::valueChanged, this, [this] { RefreshSheets(); });
    scaleRow->addWidget(m_scale);
    scaleRow->addStretch();
    column->addLayout(scaleRow);
    m_clickPreview = box("CBprev", pt::kClickPreviewCaption);
    m_sheetPreview = box("CBante", pt::kPreviewCaption);
    column->addStretch();
}

void TFprint::ReadOptions() {
    m_clickPreview->setChecked(OptionOn(pt::kClickPreview, true));
    m_sheetPreview->setChecked(OptionOn(pt::kPreviewOrder, true));
    m_black->setChecked(OptionOn(pt::kPrintAsBlack, false));
    m_allInOne->setChecked(OptionOn(pt::kAllInOne, false));
    m_background->setChecked(OptionOn(pt::kPrintBackground, false));
    m_tableBackground->setChecked(OptionOn(pt::kPrintTableBackground, false));
    // A scale that is no number keeps the default; one out of range is held to it.
    const std::string scale = options::ReadOption(pt::kPrintScale);
    try {
        // std::stoll parses a leading number and throws on none or on overflow: "12x" gives 12,
        // while "abc" throws and keeps the default.
        if (!scale.empty()) m_scale->setValue(ClampImageScale(std::stoll(scale)));
    } catch (const std::exception&) {
        // Not a number: the dialog's default stays.
    }
}

void TFprint::done(int result) {
    // done runs on accept and reject alike, so these four options are stored even on Cancel;
    // background, table background and scale are stored only by SaveOptions.
    options::WriteOption(pt::kClickPreview, m_clickPreview->isChecked() ? "1" : "0");
    options::WriteOption(pt::kPreviewOrder, m_sheetPreview->isChecked() ? "1" : "0");
    options::WriteOption(pt::kPrintAsBlack, m_black->isChecked() ? "1" : "0");
    options::WriteOption(pt::kAllInOne, m_allInOne->isChecked() ? "1" : "0");
    QDialog::done(result);
}

void TFprint::keyPressEvent(QKeyEvent* event) {
    // In the list, plain Delete removes the selection. Other keys are handled first and then
    // ListClicked previews the item, so arrow keys move the preview along.
    if (m_list->hasFocus()) {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            DeleteSelected();
            return;
        }
        QDialog::keyPressEvent(event);
        ListClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- the list ------------------------------------------------------------------------------------

void TFprint::AddPage(std::int32_t page) {
    // Missing or free objects are skipped, and a page already in the list is not added twice
    // (found by scanning the stored page numbers).
    TOVKoggetto* object = m_document.Object(TOggettiHel::testoHtml, page);
    if (!object || object->IsFree()) return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == page) return;
    auto* item = new QTreeWidgetItem(m_list);
    // The display name is converted from the document's code page for the list.
    item->setText(0, QString::fromStdString(CodePage::ToUtf8(object->DisplayName(), m_document.CharSet())));
    item->setData(0, Qt::UserRole, page);
}

void TFprint::AddCurrent() { AddPage(m_currentPage); }

void TFprint::AddPreviewPage() { AddPage(PreviewPage()); }

void TFprint::AddAllInOrder() {
    // Cleared first so the list follows the tree order exactly rather than keeping earlier entries
    // in front.
    m_list->clear();
    for (int page : AllPagesInOrder(m_document)) AddPage(page);
}

void TFprint::MoveUp() {
    QTreeWidgetItem* item = m_list->currentItem();
    // -1 when no item is current; index 0 cannot move up.
    const int i = item ? m_list->indexOfTopLevelItem(item) : -1;
    if (i <= 0) return;
    // takeTopLevelItem hands the item back without deleting it, so the same item is reinserted one
    // place higher.
    m_list->takeTopLevelItem(i);
    m_list->insertTopLevelItem(i - 1, item);
    m_list->setCurrentItem(item);
}

void TFprint::MoveDown() {
    QTreeWidgetItem* item = m_list->currentItem();
    const int i = item ? m_list->indexOfTopLevelItem(item) : -1;
    // The last item, or no item, cannot move down.
    if (i < 0 || i + 1 >= m_list->topLevelItemCount()) return;
    m_list->takeTopLevelItem(i);
    m_list->insertTopLevelItem(i + 1, item);
    m_list->setCurrentItem(item);
}

// Deleting an item removes it from the tree.
void TFprint::DeleteSelected() { qDeleteAll(m_list->selectedItems()); }

std::vector<std::int32_t> TFprint::Pages() const {
    std::vector<std::int32_t> pages;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        pages.push_back(m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return pages;
}

void TFprint::ListClicked() {
    if (!m_clickPreview->isChecked()) return;
    if (QTreeWidgetItem* item = m_list->currentItem()) ShowPreview(item->data(0, Qt::UserRole).toInt());
}

// --- preview -------------------------------------------------------------------------------------

void TFprint::ShowPreview(std::int32_t page) {
    // Page numbers outside the document are ignored, leaving the preview unchanged.
    if (page < 0 || page >= m_document.PageCount()) return;
    m_preview->SetMainPageNumber(page);
    RefreshSheets();
}

std::int32_t TFprint::PreviewPage() const { return m_preview->MainPageNumber(); }

void TFprint::RefreshSheets() {
    // Options mode has no sheet preview to update.
    if (!m_sheets || m_mode != Mode::Print) return;
    // With sheet preview off the widget is hidden and nothing is rendered.
    m_sheets->setVisible(m_sheetPreview->isChecked());
    if (m_sheetPreview->isChecked()) m_sheets->updatePreview();
}

// --- printing ------------------------------------------------------------------------------------

PrintOptions TFprint::Options() const {
    // Field order must match PrintOptions: black, background, table background, scale.
    return {m_black->isChecked(), m_background->isChecked(), m_tableBackground->isChecked(), m_scale->value()};
}

bool TFprint::AllInOne() const { return m_allInOne->isChecked(); }

bool TFprint::PrintThrough(TOVKset& document, QPrinter& printer, const PrintMargins& margins,
                           const std::vector<std::int32_t>& pages, const PrintOptions& options, bool allInOne,
                           std::string& error, const std::function<void(int)>& progress) {
    // Device and job live only for this call; if it returns early, the device's destructor ends
    // the painter and removes unjoined PDF parts.
    QtPrintDevice device(printer, document.CharSet());
    PrintJob job(document, device, margins, options);
    std::vector<std::int32_t> printable;
    // Negative numbers and those from kNoPageFrom up are dropped: {3, -1, 1<<24, 5} prints {3, 5}.
    for (std::int32_t page : pages)
        if (page >= 0 && page < kNoPageFrom) printable.push_back(page);
    for (std::size_t i = 0; i < printable.size(); ++i) {
        // Reports how many pages are done before each page is printed.
        if (progress) progress(static_cast<int>(i));
        const bool first = i == 0, last = i + 1 == printable.size();
        // Without all-in-one both flags are true for every page. With it, the first is true only
        // for the first page and the second only for the last: three pages give (true,false),
        // (false,false), (false,true).
        if (!job.PrintPage(document.Object(TOggettiHel::testoHtml, printable[i]), !allInOne || first,
                           !allInOne || last)) {
            error = job.Error();
            return false;
        }
    }
    // For PDF output this joins the per-job files into the target.
    if (!device.Finish()) {
        error = device.LastError();
        return false;
    }
    return true;
}

bool TFprint::PrintPages() {
    m_print->setEnabled(false);
    // An empty list prints the previewed page, added to the list so that Pages returns it.
    if (m_list->topLevelItemCount() == 0) AddPreviewPage();
    const std::vector<std::int32_t> pages = Pages();
    m_progress->setValue(0);
    m_progress->show();
    std::string error;
    const bool ok = PrintThrough(m_document, m_setup.Printer(), m_setup.Margins(), pages, Options(), AllInOne(),
                                 error, [&](int done) {
                                     // Percent done: 2 of 4 pages gives 50.
                                     m_progress->setValue(pages.empty() ? 100 : done * 100 / static_cast<int>(pages.size()));
                                 });
    m_progress->hide();
    m_print->setEnabled(true);
    if (!ok) {
        // Every failure shows the same no-printer message; the error text is not shown.
        Msg().Error(pt::kNoPrinter);
        return false;
    }
    // accept goes through done, which stores the four option boxes.
    accept();
    return true;
}

void TFprint::SaveOptions() {
    options::WriteOption(pt::kPrintBackground, m_background->isChecked() ? "1" : "0");
    options::WriteOption(pt::kPrintTableBackground, m_tableBackground->isChecked() ? "1" : "0");
    // The scale is stored as a decimal number, which ReadOptions reads back with std::stoll.
    options::WriteOption(pt::kPrintScale, std::to_string(m_scale->value()));
    accept();
}

} // namespace morvell
