#pragma once
// The search window ("Cerca:"), modeless, made on first use and kept: the keyword page (the
// ebook's keywords, sorted, with typed-prefix selection, and the pages that carry the chosen
// one) and the word page (find in the displayed page, continue in the ebook, and the list of
// every matching page with its title and the matching line, the words highlighted).
//
// The main window plugs it in with a few calls: it tells the window when the displayed page
// changes and when another ebook is opened, and it may take over going to a page with a
// match selected and the status-bar texts; without its handlers the window works through the
// frame set it was given.

#include "search/FindOptions.h"
#include "search/PageTest.h"
#include "search/TQzSearchTypes.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;

namespace morvell {

class TOVKbox;
class TOVKCustomFrameSet;
class TOVKset;

class TFcerca : public QDialog {
    Q_OBJECT
public:
    enum class Tab { Keywords, Words };

    TFcerca(TOVKset* document, TOVKCustomFrameSet* frameSet, QWidget* parent = nullptr);
    ~TFcerca() override;

    // --- what the main window calls ----------------------------------------------------------
    // Shows the window on `tab` (the keyword page falls back to the word page when the ebook
    // has no keywords and `keywordsOrWords` is set: the toolbar button's rule).
    void ShowOn(Tab tab, bool keywordsOrWords = false);
    // The displayed page changed: the find-in-page button is ready again.
    void CurrentPageChanged(std::int32_t page);
    // Another ebook is open: its keywords, no keyword chosen, no pages listed.
    void EbookOpened();
    // F3 and F4 of the main window: find in page and continue in the ebook with the window's
    // words, shown or not.
    void FindInPage();
    void ContinueInEbook();
    // The main window's own search field: its text into the word field, find in page, and
    // when that found nothing, continue in the ebook.
    void SearchFromField(const QString& text);

    // --- what the window asks of the main window ---------------------------------------------
    // Show page `page` and, when `paragraph` >= 0, select `length` characters from `start` in
    // paragraph `paragraph` of the main frame's text box (paragraphs counted as the box holds
    // them: header, body, footer). Unset: the frame set's main page number is set and the
    // selection made in its main text box.
    std::function<void(std::int32_t page, int paragraph, int start, int length)> OnGoToMatch;
    // The status bar's single text, and back to its normal panels.
    std::function<void(const QString& text)> OnStatusText;
    std::function<void()> OnStatusNormal;
    // The text box find in page works on (unset: the frame set's active text box).
    std::function<TOVKbox*()> ActiveBox;

    // --- state and parts (tests) -------------------------------------------------------------
    std::int32_t SelectedKeyword() const { return m_selectedKeyword; }
    TQzSearchTypes OptionByte() const { return m_options; }
    QTabWidget* PageControl() const { return m_pages; }
    QLineEdit* Edit1() const { return m_edit1; }
    QComboBox* Edit2() const { return m_edit2; }
    QComboBox* Edit3() const { return m_edit3; }
    QComboBox* Edit5() const { return m_edit5; }
    QComboBox* Edit6() const { return m_edit6; }
    QListWidget* KeywordList() const { return m_keywords; }
    QListWidget* KeywordPages() const { return m_keywordPages; }
    QListWidget* MatchingPages() const { return m_matching; }
    QLabel* Label3() const { return m_label3; }
    QLabel* LabelTit() const { return m_labelTit; }
    QPushButton* FindButton() const { return m_findButton; }
    QPushButton* ContinueButton() const { return m_continueButton; }
    QPushButton* ListAllButton() const { return m_listAll; }
    QCheckBox* IgnoreCaseBox() const { return m_ignoreCase; }
    QCheckBox* WholeWordBox() const { return m_wholeWord; }
    const QTimer& FrontTimer() const { return m_frontTimer; }

    // The actions of the window's controls.
    void LookUpKeyword();
    void KeywordChosen();
    void ListAllPages();
    void ClearWords();
    // The line a listed page shows under its title, as rich text with the words marked.
    QString MatchLineHtml(std::int32_t page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Build();
    void FillKeywords();
    void ResetFindButton();
    void LoadOptions();
    void RestorePlacement();
    void SavePlacement();
    void SaveOptions();
    TQzSearchTypes BuildOptionByte();
    SearchWords Words() const;
    std::string CharSet() const;
    std::string ToEbook(const QString& text) const;
    QString FromEbook(const std::string& bytes) const;
    void GoToMatch(std::int32_t page, int paragraph, int start, int length);
    void GoToPage(std::int32_t page) { GoToMatch(page, -1, 0, 0); }
    void StatusText(const QString& text);
    void StatusNormal();
    void OpenListedMatch(QListWidgetItem* item);
    void WordFieldChanged(QComboBox* field);
    std::int32_t CurrentPage() const;

    TOVKset* m_document;
    QPointer<TOVKCustomFrameSet> m_frameSet;
    std::int32_t m_selectedKeyword = -2;
    std::int32_t m_currentPage = -1;
    TQzSearchTypes m_options;
    FindOptions m_stored;
    QTimer m_frontTimer;
    bool m_moving = false;
    bool m_placed = false;
    // Lines of the listed pages, made when a row is first drawn.
    std::unordered_map<std::int32_t, QString> m_lines;

    QWidget* m_panelTit = nullptr;
    QLabel* m_labelTit = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_tabKeywords = nullptr;
    QWidget* m_tabWords = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QListWidget* m_keywords = nullptr;
    QLabel* m_label3 = nullptr;
    QListWidget* m_keywordPages = nullptr;
    QComboBox* m_edit2 = nullptr;
    QComboBox* m_edit3 = nullptr;
    QComboBox* m_edit5 = nullptr;
    QComboBox* m_edit6 = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_continueButton = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QPushButton* m_listAll = nullptr;
    QListWidget* m_matching = nullptr;
};

} // namespace morvell
