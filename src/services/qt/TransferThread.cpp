#include "services/qt/TransferThread.h"

#include <QCoreApplication>

#include <set>

namespace morvell {

namespace {

// Touched on the UI thread only: jobs are made, started and freed there.
std::set<TransferThread*>& Jobs() {
    static std::set<TransferThread*> jobs;
    return jobs;
}

} // namespace

TransferLimits& TransferThread::DefaultLimits() {
    static TransferLimits limits;
    return limits;
}

TransferThread::TransferThread() : m_limits(DefaultLimits()) {
    Jobs().insert(this);
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { StopAll(); });
    }
}

TransferThread::~TransferThread() {
    m_stop = true;
    wait();
    Jobs().erase(this);
}

bool TransferThread::Begin() {
    if (m_begun) return false;
    m_begun = true;
    // Freed on the UI thread once its report has been queued ahead of it.
    connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    start();
    return true;
}

void TransferThread::StopAll() {
    for (TransferThread* job : Jobs()) job->m_stop = true;
    for (TransferThread* job : Jobs()) job->wait();
}

int TransferThread::Alive() { return static_cast<int>(Jobs().size()); }

} // namespace morvell
