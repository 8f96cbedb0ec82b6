#pragma once
// The common part of the background jobs: a worker thread that runs one transfer, reports on
// the user-interface thread through a queued call once it has ended, and frees itself. The
// reader never waits for a job, except when it quits: then every job still running is told to
// stop and is waited for, so no thread outlives the window that started it.

#include "services/Transfers.h"

#include <QThread>

#include <atomic>

namespace morvell {

class TransferThread : public QThread {
    Q_OBJECT
public:
    // The limits given to jobs started from now on (tests shorten them).
    static TransferLimits& DefaultLimits();
    // Tells every running job to stop and waits until all have ended (at most a few seconds:
    // a stop is seen about once a second).
    static void StopAll();
    // How many jobs are alive (started and not yet freed).
    static int Alive();

protected:
    TransferThread();
    ~TransferThread() override;
    // Starts the worker; a job runs once, a second start is refused.
    bool Begin();
    // Runs `report` on the UI thread after the work, with `context` as its owner: when the owner
    // is gone by then, nobody is told.
    template <typename F> void WhenDone(QObject* context, F report) {
        connect(this, &QThread::finished, context ? context : this, std::move(report), Qt::QueuedConnection);
    }

    TransferLimits m_limits;
    std::atomic<bool> m_stop{false};

private:
    bool m_begun = false;
};

} // namespace morvell
