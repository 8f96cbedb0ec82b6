#pragma once
// The print dialog ("Stampa"): the list of pages to print in printing order, a preview of a
// page in which links work, the sheets that page prints on, and the print options with their
// values in the options store. It prints through the page setup's printer, one job per page or
// all pages in one job.

#include "print/TOVKpageP.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QPrintPreviewWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QPrinter;

namespace morvell {

class TInsiemeCornici;
class TOVKset;
class TPageSetup;

class TFprint : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Print, Options };
    // `currentPage` is the main window's page, shown first in the preview.
    TFprint(TOVKset& document, TPageSetup& setup, Mode mode, std::int32_t currentPage, QWidget* parent = nullptr);
    ~TFprint() override;

    // --- the page list ------------------------------------------------------------------------
    // Adds a page at the end unless it is in the list already.
    void AddPage(std::int32_t page);
    void AddCurrent();
    void AddPreviewPage();
    // Replaces the list by every page in chapter-tree order.
    void AddAllInOrder();
    void MoveUp();
    void MoveDown();
    void DeleteSelected();
    std::vector<std::int32_t> Pages() const;

    // --- preview --------------------------------------------------------------------------------
    void ShowPreview(std::int32_t page);
    std::int32_t PreviewPage() const;

    // --- printing -------------------------------------------------------------------------------
    // Prints the list (the preview's page when it is empty) and closes with OK; false on a
    // printer error, which the error box has told.
    bool PrintPages();
    // Options mode: stores the background and scale options and closes with OK.
    void SaveOptions();
    PrintOptions Options() const;
    bool AllInOne() const;

    // The parts, for tests and the language tables.
    QTreeWidget* PageList() const { return m_list; }
    QCheckBox* BlackBox() const { return m_black; }
    QCheckBox* AllInOneBox() const { return m_allInOne; }
    QCheckBox* BackgroundBox() const { return m_background; }
    QCheckBox* TableBackgroundBox() const { return m_tableBackground; }
    QSpinBox* ScaleBox() const { return m_scale; }
    QCheckBox* TrackBox() const { return m_track; }
    TInsiemeCornici* Preview() const { return m_preview; }
    QPrintPreviewWidget* SheetPreview() const { return m_sheets; }

    // Prints `pages` with `options` through `printer`: one job, or one per page. False on a
    // printer error, with its text in `error`.
    static bool PrintThrough(TOVKset& document, QPrinter& printer, const PrintMargins& margins,
                             const std::vector<std::int32_t>& pages, const PrintOptions& options, bool allInOne,
                             std::string& error, const std::function<void(int done)>& progress = {});

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPagesTab(QWidget* tab);
    void BuildOptionsTab(QWidget* tab);
    void ReadOptions();
    void ListClicked();
    void RefreshSheets();

    TOVKset& m_document;
    TPageSetup& m_setup;
    Mode m_mode;
    std::int32_t m_currentPage;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_list = nullptr;
    TInsiemeCornici* m_preview = nullptr;
    QPrintPreviewWidget* m_sheets = nullptr;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QCheckBox* m_track = nullptr;
    QCheckBox* m_clickPreview = nullptr;
    QCheckBox* m_sheetPreview = nullptr;
    QCheckBox* m_black = nullptr;
    QCheckBox* m_allInOne = nullptr;
    QCheckBox* m_background = nullptr;
    QCheckBox* m_tableBackground = nullptr;
    QSpinBox* m_scale = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace morvell
