#include "visual/qt/GifPainter.h"

#include "objects/qt/PictureQt.h"
#include "visual/GifSchedule.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <vector>

namespace morvell {

GifPainter::GifPainter(std::shared_ptr<const DecodedPicture> picture, QSize size, QObject* receiver,
                       std::function<void(const QImage&)> onFrame)
    : m_picture(std::move(picture)), m_size(size), m_receiver(receiver), m_onFrame(std::move(onFrame)),
      m_accepting(std::make_shared<std::atomic<bool>>(true)) {}

GifPainter::~GifPainter() { StopAndWait(); }

void GifPainter::Start() {
    if (m_thread || !m_picture || m_picture->frames.size() < 2 || !m_receiver) return;
    m_thread = QThread::create([this] { Run(); });
    // Animation must never compete with the reader's own work.
    m_thread->start(QThread::LowPriority);
}

void GifPainter::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void GifPainter::StopAndWait() {
    m_accepting->store(false);
    Stop();
    if (!m_thread) return;
    // The thread never waits for this one (it only posts), so joining cannot deadlock.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool GifPainter::Running() const { return m_thread && !m_thread->isFinished(); }

void GifPainter::Run() {
    GifSchedule schedule(*m_picture);
    // Frames already stretched, kept for the next loop while they fit the budget: a looping
    // animation then costs the stretching once.
    std::vector<QImage> prepared(m_picture->frames.size());
    std::int64_t keptBytes = 0;
    for (;;) {
        const std::size_t index = schedule.Frame();
        QImage image = prepared[index];
        if (image.isNull()) {
            image = WrapBitmap(m_picture->frames[index].bitmap);
            if (!image.isNull() && m_size.isValid() && image.size() != m_size)
                image = image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            else
                image = image.copy(); // the picture may be freed once the painter has stopped
            ++m_prepared;
            if (keptBytes + image.sizeInBytes() <= kMaxPreparedBytes) {
                keptBytes += image.sizeInBytes();
                prepared[index] = image;
            }
        }
        {
            std::shared_ptr<std::atomic<bool>> accepting = m_accepting;
            std::function<void(const QImage&)> onFrame = m_onFrame;
            QObject* receiver = m_receiver;
            if (!receiver) return;
            QMetaObject::invokeMethod(
                receiver,
                [accepting, onFrame, image]() {
                    if (accepting->load()) onFrame(image);
                },
                Qt::QueuedConnection);
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(schedule.DelayMs()), [this] { return m_stop; }))
            return;
        lock.unlock();
        if (!schedule.Advance()) return;
    }
}

} // namespace morvell
