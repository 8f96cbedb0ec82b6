#pragma once
// The indexer of the reader: one worker thread that puts ebooks into the library index, so the
// window never waits for it. Ebooks the reader opens are queued one by one; a folder the user
// adds is walked and indexed with progress reports and can be cancelled. Reports arrive as
// signals on the window thread.

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace morvell {

class LibraryIndexer : public QObject {
    Q_OBJECT
public:
    // The reader's indexer, made on first use and gone with the application object.
    static LibraryIndexer& Instance();

    LibraryIndexer();
    ~LibraryIndexer() override;

    // Queues one ebook (an opened one): indexed unless it is already, with its present size and
    // modification time.
    void Queue(const std::string& path);
    // Queues every ebook below `folder`, reporting progress.
    void QueueFolder(const std::string& folder);
    // Queues dropping the ebooks whose files are gone (a write, so it waits its turn here
    // rather than on the window's thread).
    void QueuePrune();
    // Stops the folder being indexed (the ebook in progress is rolled back) and drops the ones
    // still queued.
    void Cancel();
    // Blocks until the queue is empty (tests).
    void WaitIdle();

signals:
    // `done` of `total` ebooks of the folder job handled; `path` the last one.
    void progress(int done, int total, const QString& path);
    // An ebook went into the index (or failed to): `status` is an IndexStatus.
    void ebookDone(const QString& path, int status, const QString& error);
    // The queue is empty.
    void idle();

private:
    enum class Kind { Ebook, Folder, Prune };
    struct Job {
        std::string path;
        Kind kind = Kind::Ebook;
    };
    void Push(Job job);
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake, m_empty;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::atomic<bool> m_cancel{false}; // the folder job in progress
    std::atomic<bool> m_quit{false};   // every job: the application is closing
    std::thread m_thread;
};

// Queues an ebook the reader opened for the library index.
void QueueForLibrary(const std::string& path);

} // namespace morvell
