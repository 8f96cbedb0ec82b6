#pragma once
// The painter thread of one animated picture. The thread walks the frames with their delays,
// prepares each one stretched to the displayed size, and hands it to the user-interface
// thread by a queued call; the control only keeps the last frame it was given and paints it.
//
// StopAndWait is a real barrier: the thread is told to stop, woken from its wait and joined,
// and any frame it queued before that is dropped on arrival. Nothing of the painter is used
// after it returns, so the control can go (or the picture be evicted) right away.

#include "objects/picture/DecodedPicture.h"

#include <QImage>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

namespace morvell {

class GifPainter {
public:
    // Stretched frames one painter keeps for the next loop of its animation.
    static constexpr std::int64_t kMaxPreparedBytes = std::int64_t{8} << 20;

    // `onFrame` runs on the thread of `receiver` (the control), never after StopAndWait.
    GifPainter(std::shared_ptr<const DecodedPicture> picture, QSize size, QObject* receiver,
               std::function<void(const QImage&)> onFrame);
    ~GifPainter();
    GifPainter(const GifPainter&) = delete;
    GifPainter& operator=(const GifPainter&) = delete;

    void Start();
    // Asks the thread to stop; it ends at its next wake-up.
    void Stop();
    // Stops the thread and waits until it has ended. Frames still on their way are dropped.
    void StopAndWait();
    bool Running() const;
    // Frames the thread has stretched so far (tests, benchmarks); kept frames count once.
    int FramesPrepared() const { return m_prepared.load(); }

private:
    void Run();

    std::shared_ptr<const DecodedPicture> m_picture;
    QSize m_size;
    QObject* m_receiver; // outlives the painter: its owner stops and waits before it goes
    std::function<void(const QImage&)> m_onFrame;
    // Shared with the queued calls: false once the painter has stopped.
    std::shared_ptr<std::atomic<bool>> m_accepting;
    QThread* m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<int> m_prepared{0};
};

} // namespace morvell
