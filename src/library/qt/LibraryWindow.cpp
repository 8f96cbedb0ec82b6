/*
 * A dialog that shows every indexed ebook with its cover beside a list of full-text hits. Reads go
 * through the window's own m_index on the window thread. Writes (folders, prunes) go to the shared
 * LibraryIndexer. Reload fills m_ebookRows, and each list item refers back to it by row number.
 * Covers are drawn lazily by a zero-interval timer and cached by path. Searches are debounced.
 * m_hits stays parallel to the result rows, and opening a row calls m_openAt with a path, a page
 * (-1 for the whole ebook) and the first matched word.
 */
#include "library/qt/LibraryWindow.h"

#include "lang/qt/TQzLanguager.h"
#include "library/LibraryTexts.h"
#include "library/qt/CoverPicture.h"
#include "library/qt/LibraryIndexer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace morvell {

namespace lt = library_texts;

namespace {

// Passed to Search as the maximum number of hits shown.
constexpr int kResultLimit = 200;
// Typing waits this long for the next key before the index is asked.
constexpr int kSearchDelayMs = 250;
// Holds the row number into m_ebookRows, not the path.
constexpr int kRowRole = Qt::UserRole;

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Until its cover is drawn an ebook shows a blank page.
QIcon BlankCover() {
    // A 3:4 page shape, kCoverSize tall, inside the square icon size the ebook list uses.
    QPixmap pixmap(LibraryWindow::kCoverSize * 3 / 4, LibraryWindow::kCoverSize);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QColor(180, 180, 180));
    // Width and height minus one keep the whole border inside the pixmap.
    p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// Falls back to the file name when the index has no title.
QString EbookName(const LibraryEbook& e) {
    return e.title.empty() ? QFileInfo(QString::fromStdString(e.path)).fileName() : Q(e.title);
}

} // namespace

LibraryWindow::LibraryWindow(OpenAt openAt, QWidget* parent) : QDialog(parent), m_openAt(std::move(openAt)) {
    // ShowLibraryWindow finds an existing window by this object name and reuses it.
    setObjectName(QStringLiteral("TFlibreria"));
    setWindowTitle(Q(lt::kCaption));
    resize(900, 560);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_search->setPlaceholderText(Q(lt::kSearchPlaceholder));
    m_search->setClearButtonEnabled(true);

    m_ebooks = new QListWidget(this);
    m_ebooks->setObjectName(QStringLiteral("Ebooks"));
    m_ebooks->setIconSize(QSize(kCoverSize, kCoverSize));
    m_ebooks->setSpacing(2);
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("Results"));
    m_results->setWordWrap(true);
    m_results->setAlternatingRowColors(true);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_ebooks);
    split->addWidget(m_results);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->hide();
    m_addFolder = new QPushButton(Q(lt::kAddFolder), this);
    m_addFolder->setObjectName(QStringLiteral("AddFolder"));
    m_cancel = new QPushButton(Q(lt::kCancel), this);
    m_cancel->setObjectName(QStringLiteral("CancelIndexing"));
    m_cancel->hide();
    // Return belongs to the search box and the lists, not to a default button.
    m_addFolder->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_addFolder);
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // Each keystroke restarts the single-shot timer, so RunSearch runs 250 ms after the last key.
    // Return runs it at once, and RunSearch stops any pending timer.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(kSearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this, &LibraryWindow::RunSearch);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_searchDelay.start(); });
    connect(m_search, &QLineEdit::returnPressed, this, &LibraryWindow::RunSearch);
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenResult(m_results->row(item)); });
    connect(m_ebooks, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The row is checked against m_ebookRows in case the list and the rows differ. A whole
        // ebook opens with page -1 and no match text.
        const auto row = static_cast<std::size_t>(item->data(kRowRole).toInt());
        if (m_openAt && row < m_ebookRows.size()) m_openAt(m_ebookRows[row].path, -1, QString());
    });
    connect(m_addFolder, &QPushButton::clicked, this, &LibraryWindow::ChooseFolder);
    connect(m_cancel, &QPushButton::clicked, this, [] { LibraryIndexer::Instance().Cancel(); });

    // Covers are drawn one per turn of the event loop, so a long list never freezes the window.
    m_coverTimer.setInterval(0);
    connect(&m_coverTimer, &QTimer::timeout, this, &LibraryWindow::DrawNextCover);

    LibraryIndexer& indexer = LibraryIndexer::Instance();
    // ShowProgress takes only the first two signal arguments; the path is dropped.
    connect(&indexer, &LibraryIndexer::progress, this, &LibraryWindow::ShowProgress);
    // Caption and buttons speak the language chosen in the options.
    TQzLanguager::ApplyReaderTable(this);
    // The indexer emits idle after any job ends, including a single opened ebook, so the list
    // reloads to show what was added.
    connect(&indexer, &LibraryIndexer::idle, this, [this] {
        m_progress->hide();
        m_cancel->hide();
        m_addFolder->setEnabled(true);
        Reload();
    });
    Reload();
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::Reload() {
    // Ebooks whose files are gone are left out here and dropped from the index by the indexer,
    // whose turn to write never makes the window wait.
    m_ebookRows = m_index.Ebooks();
    // The error_code overload returns false instead of throwing, so a path that cannot be checked
    // is treated as gone.
    const auto gone = std::remove_if(m_ebookRows.begin(), m_ebookRows.end(),
                                     [](const LibraryEbook& e) {
                                         std::error_code ec;
                                         return !std::filesystem::exists(e.path, ec);
                                     });
    if (gone != m_ebookRows.end()) {
        m_ebookRows.erase(gone, m_ebookRows.end());
        LibraryIndexer::Instance().QueuePrune();
    }
    // Clearing deletes the old items. Covers already in m_covers are set again below, so a reload
    // does not redraw them.
    m_ebooks->clear();
    const QIcon blank = BlankCover();
    for (std::size_t row = 0; row < m_ebookRows.size(); ++row) {
        const LibraryEbook& e = m_ebookRows[row];
        QString text = EbookName(e);
        QStringList details;
        if (!e.author.empty()) details << Q(e.author);
        details << Q(lt::kPages).arg(e.pages);
        text += "\n" + details.join(QStringLiteral(" · "));
        auto* item = new QListWidgetItem(blank, text, m_ebooks);
        // Rows stand for their ebooks: a path need not be valid UTF-8, so it does not go
        // through a QString.
        item->setData(kRowRole, static_cast<int>(row));
        item->setToolTip(QString::fromStdString(e.path));
        const auto cover = m_covers.find(e.path);
        if (cover != m_covers.end() && !cover->second.isNull()) item->setIcon(QIcon(QPixmap::fromImage(cover->second)));
    }
    // Drawing restarts from the top, and DrawNextCover skips every path already cached.
    m_nextCover = 0;
    m_coverTimer.start();
}

void LibraryWindow::DrawNextCover() {
    while (m_nextCover < m_ebookRows.size() && m_covers.count(m_ebookRows[m_nextCover].path)) ++m_nextCover;
    if (m_nextCover >= m_ebookRows.size()) {
        m_coverTimer.stop();
        return;
    }
    const std::string path = m_ebookRows[m_nextCover].path;
    std::string error;
    const QImage cover = CoverPicture(path, kCoverSize, error);
    m_covers[path] = cover;
    // The item at m_nextCover belongs to this ebook because Reload adds items in m_ebookRows
    // order.
    if (!cover.isNull() && static_cast<int>(m_nextCover) < m_ebooks->count())
        m_ebooks->item(static_cast<int>(m_nextCover))->setIcon(QIcon(QPixmap::fromImage(cover)));
}

// Returns the text between the first kMatchStart and the next kMatchEnd, or up to the end when no
// kMatchEnd follows. It is empty when the snippet has no kMatchStart. For "the " + kMatchStart +
// "sea" + kMatchEnd + " wind", start is 4 and end is 8, so substr(5, 3) gives "sea".
QString LibraryWindow::FirstMatch(const std::string& snippet) {
    const auto start = snippet.find(kMatchStart);
    if (start == std::string::npos) return {};
    const auto end = snippet.find(kMatchEnd, start + 1);
    return Q(snippet.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
}

// Bytes between markers are gathered and converted from UTF-8 a run at a time, so a multi-byte
// character is never split. Each run is HTML-escaped and its line breaks become spaces. The
// markers themselves become an opening and a closing highlighted bold tag.
QString LibraryWindow::SnippetHtml(const std::string& snippet) {
    QString html;
    std::string run;
    const auto flush = [&] {
        QString text = Q(run).toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        html += text;
        run.clear();
    };
    for (char c : snippet) {
        if (c == kMatchStart) {
            flush();
            html += QStringLiteral("<b style=\"background-color:#ffe680\">");
        } else if (c == kMatchEnd) {
            flush();
            html += QStringLiteral("</b>");
        } else {
            run += c;
        }
    }
    flush();
    return html.trimmed();
}

// Old results, hits and status are cleared first, so every early return leaves an empty,
// consistent view. An empty query shows nothing at all.
void LibraryWindow::RunSearch() {
    m_searchDelay.stop();
    m_results->clear();
    m_hits.clear();
    m_status->clear();
    const std::string query = m_search->text().toStdString();
    SearchResult result = m_index.Search(query, kResultLimit);
    if (result.status == QueryStatus::Empty) return;
    if (result.status == QueryStatus::Invalid) {
        m_status->setText(Q(lt::kBadQuery));
        return;
    }
    if (result.status == QueryStatus::Failed) {
        m_status->setText(Q(result.error));
        return;
    }
    m_hits = std::move(result.hits);
    if (m_hits.empty()) m_status->setText(Q(lt::kNoResults));
    // Hits are labelled with the names the ebook list shows. A hit whose ebook is not among the
    // listed rows falls back to its file name.
    std::map<std::string, QString> names;
    for (const LibraryEbook& e : m_ebookRows) names[e.path] = EbookName(e);
    for (const LibraryHit& hit : m_hits) {
        const auto name = names.find(hit.path);
        const QString ebook = name != names.end() ? name->second : QFileInfo(Q(hit.path)).fileName();
        const QString title = hit.title.empty() ? Q(lt::kPageTitle).arg(hit.page) : Q(hit.title);
        auto* item = new QListWidgetItem(m_results);
        item->setToolTip(Q(hit.path));
        auto* label = new QLabel(QStringLiteral("<b>%1</b> &mdash; %2<br>%3")
                                     .arg(ebook.toHtmlEscaped(), title.toHtmlEscaped(), SnippetHtml(hit.snippet)));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setContentsMargins(4, 3, 4, 3);
        // Clicks go through to the list, which selects and opens the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The row height follows the label's own size hint plus 6 pixels of spacing.
        item->setSizeHint(QSize(0, label->sizeHint().height() + 6));
        m_results->setItemWidget(item, label);
    }
}

void LibraryWindow::OpenResult(int row) {
    // Guards against rows that no longer match m_hits and against a window built without a
    // callback.
    if (row < 0 || row >= static_cast<int>(m_hits.size()) || !m_openAt) return;
    const LibraryHit& hit = m_hits[static_cast<std::size_t>(row)];
    m_openAt(hit.path, hit.page, FirstMatch(hit.snippet));
}

void LibraryWindow::ChooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, Q(lt::kChooseFolder));
    if (!folder.isEmpty()) AddFolder(folder.toStdString());
}

void LibraryWindow::AddFolder(const std::string& folder) {
    m_addFolder->setEnabled(false);
    // A 0..0 range shows a busy bar until the first progress report gives the folder's total. The
    // add button stays disabled until the indexer is idle.
    m_progress->setRange(0, 0);
    m_progress->show();
    m_cancel->show();
    LibraryIndexer::Instance().QueueFolder(folder);
}

void LibraryWindow::ShowProgress(int done, int total) {
    // Keeps the range non-empty for an empty folder. With total 0 the range becomes 0..1 at value
    // 0, instead of staying a busy bar.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(done);
    m_progress->setFormat(Q(lt::kIndexing).arg(done).arg(total));
}

LibraryWindow& ShowLibraryWindow(QWidget* parent, LibraryWindow::OpenAt openAt) {
    // Without a parent, a new window is made on each call. When an existing window is reused, the
    // openAt passed here is ignored; that window keeps its own callback and only reloads.
    auto* window = parent ? parent->findChild<LibraryWindow*>(QStringLiteral("TFlibreria")) : nullptr;
    if (!window) {
        window = new LibraryWindow(std::move(openAt), parent);
    } else {
        window->Reload();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace morvell
