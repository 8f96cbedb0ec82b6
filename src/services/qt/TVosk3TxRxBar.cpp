/*
 * Lays out the transfer bar at fixed positions and drives it with a timer. Begin resets the
 * counters and the caption, shows the bar and starts the timer. Each tick rotates the Stop caption
 * and, while the bar's own fetcher is busy, copies its counters into the gauge or the label.
 * Finish stops the timer and hides the bar; Download wraps the fetcher's blocking Download between
 * the two.
 */
#include "services/qt/TVosk3TxRxBar.h"

#include "services/TransferTexts.h"
#include "services/qt/TVosk3Comm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace morvell {

namespace {
constexpr int kHeight = 25;
constexpr int kStopWidth = 75;
constexpr int kGaugeLeft = 83, kGaugeWidth = 59;
constexpr int kLabelLeft = 150;
// How often the caption runs and the counters are read.
constexpr int kTickMs = 150;
} // namespace

TVosk3TxRxBar::TVosk3TxRxBar(QWidget* parent) : QFrame(parent) {
    setObjectName("Vosk3TxRxBar");
    setFixedHeight(kHeight);
    m_comm = new TVosk3Comm(this);
    m_stop = new QPushButton(QString::fromUtf8(transfertext::kStopCaption), this);
    m_stop->setObjectName("BStop");
    m_stop->setFlat(true);
    m_stop->setGeometry(0, 0, kStopWidth, kHeight);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName("ProgressBar");
    m_gauge->setRange(0, 100);
    m_gauge->setTextVisible(false);
    m_gauge->setGeometry(kGaugeLeft, 2, kGaugeWidth, kHeight - 4);
    m_label = new QLabel(this);
    m_label->setObjectName("Lstatus");
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TVosk3TxRxBar::Tick);
    connect(m_stop, &QPushButton::clicked, this, &TVosk3TxRxBar::StopClick);
    // Starts hidden; Begin is what shows it.
    hide();
}

void TVosk3TxRxBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The label takes whatever width is left to the right of the gauge; a bar narrower than
    // kLabelLeft gets a zero-width label instead of a negative one.
    m_label->setGeometry(kLabelLeft, 0, std::max(0, width() - kLabelLeft), kHeight);
}

int TVosk3TxRxBar::Download(const QString& address, const QString& target, bool crawler) {
    // While the fetcher is busy the call is passed on only to be refused with its error status;
    // Begin and Finish are skipped so the running transfer's display is neither reset nor hidden.
    if (m_comm->Busy()) return m_comm->Download(address, target, crawler); // refused, bar untouched
    Begin();
    const int status = m_comm->Download(address, target, crawler);
    Finish();
    return status;
}

void TVosk3TxRxBar::Begin() {
    m_stopRequested = false;
    m_received = 0;
    m_expected = -1;
    m_stop->setText(QString::fromUtf8(transfertext::kStopCaption));
    m_gauge->setValue(0);
    m_label->clear();
    show();
    m_timer->start();
}

void TVosk3TxRxBar::ShowCounts(long long received, long long expected) {
    m_received = received;
    m_expected = expected;
    if (expected > 0) {
        // Percentage of the known size, e.g. 300 of 1200 bytes gives 25, clamped to the gauge's 0
        // to 100 range.
        m_gauge->setValue(static_cast<int>(std::clamp(received * 100 / expected, 0LL, 100LL)));
        m_label->clear();
    } else {
        // Size unknown (-1 or 0): the gauge keeps its last value and the label shows the byte
        // count instead.
        m_label->setText(TVosk3Comm::ReceivedText(received));
    }
}

void TVosk3TxRxBar::Finish() {
    m_timer->stop();
    hide();
}

void TVosk3TxRxBar::Tick() {
    // The running caption: its first character moves to the end.
    QString caption = m_stop->text();
    // An empty or one-character caption has nothing to rotate.
    if (caption.size() > 1) m_stop->setText(caption.mid(1) + caption.at(0));
    // Counters are polled only from the bar's own fetcher; a transfer run elsewhere reports
    // through ShowCounts.
    if (m_comm->Busy()) ShowCounts(m_comm->Received(), m_comm->Expected());
}

void TVosk3TxRxBar::StopClick() {
    m_stopRequested = true;
    m_comm->Stop();
    // The bar is hidden at once, before the fetcher's Download has returned.
    Finish();
    if (OnStopClick) OnStopClick();
}

} // namespace morvell
