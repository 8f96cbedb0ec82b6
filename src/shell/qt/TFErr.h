#pragma once
// The report window: a caption, a heading, a read-only list of text lines and OK; buttons to
// copy the list to the clipboard and to load or save it as a text file are hidden unless the
// caller shows them. In download mode it fetches an ebook update into a target file.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace morvell {

class TVosk3TxRxBar;

class TFErr : public QDialog {
    Q_OBJECT
public:
    explicit TFErr(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetHeading(const QString& heading);
    QString Heading() const;

    void AddLine(const QString& line);
    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    void Clear();

    // The optional buttons.
    void ShowCopyButton(bool show);
    void ShowLoadSaveButtons(bool show);
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* OkButton() const { return m_ok; }

    // The list as text, one line after another separated by "\n"; the clipboard gets it.
    QString Text() const;
    void CopyAll();
    // Saves the lines as a UTF-8 text file, or loads them from one (replacing the list).
    bool SaveToFile(const QString& path) const;
    bool LoadFromFile(const QString& path);

    // ---- download mode ------------------------------------------------------------------
    // When an address and a target are set, showing the window adds the transfer bar (running
    // "Stop! " button, gauge) above the list and, 600 ms later, downloads the address into the
    // target file through the bar's fetcher, presenting our own crawler identity, then adds
    // the verdict line of CheckDownloadedUpdate. A hook can take the transfer's place: it gets
    // address, target and a progress callback (bytes done, bytes total or -1) that answers
    // false once the user asked to stop, and returns the HTTP status (0 stopped, negative on
    // error) with, when it failed, a text that says why. Either way the window keeps handling
    // its events while it waits, so the stop button works.
    struct DownloadOutcome {
        DownloadOutcome(int status, QString text = {}) : status(status), text(std::move(text)) {}
        int status;
        QString text;
    };
    using Progress = std::function<bool(long long done, long long total)>;
    using Downloader = std::function<DownloadOutcome(const QString& address, const QString& target, Progress progress)>;
    void SetDownload(const QString& address, const QString& target);
    bool InDownloadMode() const { return !m_address.isEmpty() && !m_target.isEmpty(); }
    static void SetDownloader(Downloader downloader);
    static bool HasDownloader();
    // Runs the download now (normally the timer does); public so tests can drive it.
    void RunDownload();
    // Asks the running download to stop (the stop button).
    void StopDownload();
    bool Downloading() const { return m_downloading; }
    QPushButton* StopButton() const;
    TVosk3TxRxBar* TransferBar() const { return m_bar; }

    // While a download runs the window stays open: closing it stops the transfer instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnLoadClicked();
    void OnSaveClicked();

    QLabel* m_heading;
    QListWidget* m_list;
    TVosk3TxRxBar* m_bar;
    QPushButton* m_ok;
    QPushButton* m_copy;
    QPushButton* m_load;
    QPushButton* m_save;
    QTimer* m_downloadTimer;
    QString m_address;
    QString m_target;
    bool m_downloadStarted = false;
    bool m_downloading = false;
};

} // namespace morvell
