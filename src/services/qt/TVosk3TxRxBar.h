#pragma once
// The transfer bar: a thin panel, hidden while idle, with a "Stop! " button whose caption runs
// while a transfer goes on, a gauge of the received share when the size is known, and a label
// with the latest progress text when it is not. It has its own fetcher, and can also show the
// progress of a transfer someone else runs (Begin, ShowCounts, Finish).

#include <QFrame>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace morvell {

class TVosk3Comm;

class TVosk3TxRxBar : public QFrame {
    Q_OBJECT
public:
    explicit TVosk3TxRxBar(QWidget* parent = nullptr);

    // Shows the bar, downloads through the bar's fetcher, hides the bar; the fetcher's status.
    int Download(const QString& address, const QString& target, bool crawler);

    // For a transfer run elsewhere: show the bar, report the counts, hide it again.
    void Begin();
    void ShowCounts(long long received, long long expected);
    void Finish();
    // True once "Stop! " was pressed during the current transfer.
    bool StopRequested() const { return m_stopRequested; }

    // "Stop! ": stops the transfer (status 0), hides the bar and calls OnStopClick.
    void StopClick();

    TVosk3Comm* Comm() const { return m_comm; }
    QPushButton* StopButton() const { return m_stop; }
    QProgressBar* Gauge() const { return m_gauge; }
    QLabel* StatusLabel() const { return m_label; }

    std::function<void()> OnStopClick;
    // The lists of the remote-library operations, which the reader does not use.
    QComboBox* LinkedVoskCombo = nullptr;
    QListWidget* LinkedVoskList = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Tick();

    TVosk3Comm* m_comm;
    QPushButton* m_stop;
    QProgressBar* m_gauge;
    QLabel* m_label;
    QTimer* m_timer;
    bool m_stopRequested = false;
    long long m_received = 0, m_expected = -1;
};

} // namespace morvell
