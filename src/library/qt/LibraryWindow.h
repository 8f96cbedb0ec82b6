#pragma once
// The library window ("Libreria"): the user's ebooks with their covers, title, author and
// pages; a search box over every page of them with the pages found, each with its ebook, its
// title and the words in context highlighted; a double click opens the page through the main
// window with the words selected. "Aggiungi cartella..." indexes every ebook below a folder on
// the indexer's thread, with a progress bar and a cancel button.

#include "library/LibraryIndex.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace morvell {

class LibraryWindow : public QDialog {
    Q_OBJECT
public:
    // Opens `path` at `page` (-1: where the ebook starts) and selects `words` on it when they
    // are not empty. The main window gives this; the window knows nothing else of it.
    using OpenAt = std::function<void(const std::string& path, std::int32_t page, const QString& words)>;

    explicit LibraryWindow(OpenAt openAt, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // Reads the list of ebooks from the index again.
    void Reload();
    // Runs the search box's query now.
    void RunSearch();
    // Indexes every ebook below `folder` (the button asks for it).
    void AddFolder(const std::string& folder);
    // Side of the cover pictures.
    static constexpr int kCoverSize = 64;

    // Parts (tests).
    QLineEdit* SearchEdit() const { return m_search; }
    QListWidget* EbookList() const { return m_ebooks; }
    QListWidget* ResultList() const { return m_results; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* StatusLabel() const { return m_status; }
    const std::vector<LibraryHit>& Hits() const { return m_hits; }
    // Opens the result in row `row` as a double click does.
    void OpenResult(int row);
    // The first word a snippet marks as matched, as it is written on the page.
    static QString FirstMatch(const std::string& snippet);
    // The snippet as rich text: the matched words in bold on a highlight.
    static QString SnippetHtml(const std::string& snippet);

private:
    void ChooseFolder();
    void DrawNextCover();
    void ShowProgress(int done, int total);

    OpenAt m_openAt;
    LibraryIndex m_index;
    std::vector<LibraryHit> m_hits;
    std::vector<LibraryEbook> m_ebookRows;
    std::map<std::string, QImage> m_covers;
    std::size_t m_nextCover = 0;
    QTimer m_searchDelay, m_coverTimer;
    QLineEdit* m_search = nullptr;
    QListWidget* m_ebooks = nullptr;
    QListWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_addFolder = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the library window of `parent`, making it on first use.
LibraryWindow& ShowLibraryWindow(QWidget* parent, LibraryWindow::OpenAt openAt);

} // namespace morvell
