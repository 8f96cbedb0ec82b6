/*
 * Connects one QTimer to a TQz100Timer. Each timeout of the QTimer calls Tick(), and the timer's
 * enabled-changed handler starts or stops the QTimer.
 */
#include "controls/qt/QtTimerDriver.h"

#include "platform/Messages.h"
#include "controls/qt/ControlTexts.h"

namespace morvell {

QtTimerDriver::QtTimerDriver(TQz100Timer& timer, QObject* parent) : QObject(parent), m_timer(timer) {
    m_qtTimer.setInterval(TQz100Timer::kTickMilliseconds);
    // Exact 100 ms steps matter more than saving wake-ups: intervals are counted in ticks.
    m_qtTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_qtTimer, &QTimer::timeout, this, [this] { m_timer.Tick(); });
    m_timer.SetOnEnabledChanged([this](bool enabled) { Apply(enabled); });
    // The handler runs only on changes, so the current state is applied once here.
    Apply(m_timer.Enabled());
}

// The handler is cleared so the timer never calls into a destroyed driver.
QtTimerDriver::~QtTimerDriver() { m_timer.SetOnEnabledChanged({}); }

void QtTimerDriver::Apply(bool enabled) {
    if (!enabled) {
        m_qtTimer.stop();
        return;
    }
    m_qtTimer.start();
    // start() can fail to get a platform timer and leave the QTimer inactive; that case is
    // reported.
    if (!m_qtTimer.isActive()) Msg().Error(kOutOfSystemTimers);
}

} // namespace morvell
