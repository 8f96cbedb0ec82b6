/*
 * One worker thread takes jobs from a mutex-guarded queue and writes them into its own
 * LibraryIndex. It reports back only through signals. Push appends a job and wakes the worker.
 * Work pops one job at a time and marks itself busy. When the queue drains it clears the busy
 * flag, wakes WaitIdle and emits idle. Cancel drops queued folder jobs and flags the running one.
 * The destructor raises every stop flag and joins the thread, so no job outlives the object.
 */
#include "library/qt/LibraryIndexer.h"

#include "library/LibraryIndex.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace morvell {

LibraryIndexer& LibraryIndexer::Instance() {
    // The pointer is reset when the object is destroyed with the application object, so a later
    // call builds a fresh indexer instead of returning a dangling one.
    static LibraryIndexer* instance = nullptr;
    if (!instance) {
        instance = new LibraryIndexer();
        // Goes with the application object, so the worker is stopped while Qt still runs.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            instance->setParent(app);
            QObject::connect(instance, &QObject::destroyed, [] { instance = nullptr; });
        }
    }
    return *instance;
}

// m_thread is the last member, so the mutex, queue and flags are built before Work starts reading
// them.
LibraryIndexer::LibraryIndexer() : m_thread([this] { Work(); }) {}

// Clearing the queue under the lock means the worker returns at its next wait instead of taking
// another job. m_cancel stops a running folder job and m_quit stops a single ebook job. Because
// m_stop is set, the worker emits no idle signal while shutting down.
LibraryIndexer::~LibraryIndexer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_cancel = true;
    m_quit = true;
    m_wake.notify_all();
    m_thread.join();
}

void LibraryIndexer::Push(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void LibraryIndexer::Queue(const std::string& path) { Push({path, Kind::Ebook}); }

void LibraryIndexer::QueueFolder(const std::string& folder) { Push({folder, Kind::Folder}); }

void LibraryIndexer::QueuePrune() { Push({std::string(), Kind::Prune}); }

// Only folder jobs leave the queue; queued single ebooks and prunes still run. m_cancel is watched
// only by a folder job, and Work resets it when the next job starts. A cancel asked for while no
// folder runs therefore has no lasting effect.
void LibraryIndexer::Cancel() {
    std::lock_guard lock(m_mutex);
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return j.kind == Kind::Folder; }),
                 m_jobs.end());
    m_cancel = true;
}

void LibraryIndexer::WaitIdle() {
    std::unique_lock lock(m_mutex);
    // An empty queue alone is not enough: m_busy stays true until the worker has finished the job
    // it popped and come back round.
    m_empty.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void LibraryIndexer::Work() {
    // The connection belongs to this thread. It follows the environment's location, which
    // changes only when a test switches homes.
    std::unique_ptr<LibraryIndex> index;
    for (;;) {
        Job job;
        bool becameIdle = false;
        {
            std::lock_guard lock(m_mutex);
            // This runs only on the change from busy to idle, after a job ends. On the first pass
            // m_busy is false, so nothing is emitted.
            if (m_jobs.empty() && m_busy) {
                m_busy = false;
                becameIdle = !m_stop;
                m_empty.notify_all();
            }
        }
        if (becameIdle) emit idle();
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            // A cancel only ever stops the folder that was running when it was asked for.
            m_cancel = false;
        }
        // LibraryIndex is built with DefaultPath(), so comparing against it picks up a changed
        // environment location before each job.
        if (!index || index->File() != LibraryIndex::DefaultPath()) index = std::make_unique<LibraryIndex>();
        // A prune emits neither ebookDone nor progress signals.
        if (job.kind == Kind::Prune) {
            index->DropVanished();
            continue;
        }
        const bool folder = job.kind == Kind::Folder;
        std::vector<std::string> files;
        if (folder) {
            // Folders that cannot be read are skipped silently, because the problem callback does
            // nothing.
            CollectEbooks({job.path}, [&files](const std::string& f) { files.push_back(f); },
                          [](const std::string&, const std::string&) {});
        } else {
            files.push_back(job.path);
        }
        const int total = static_cast<int>(files.size());
        if (folder) emit progress(0, total, QString());
        for (int i = 0; i < total && !m_quit; ++i) {
            if (folder && m_cancel) break;
            // A folder job stops on m_cancel, which is also set when closing. A single ebook can
            // be stopped only by m_quit, so Cancel never rolls it back.
            const IndexOutcome r = index->Add(files[static_cast<std::size_t>(i)], folder ? &m_cancel : &m_quit);
            emit ebookDone(QString::fromStdString(r.path), static_cast<int>(r.status),
                           QString::fromStdString(r.error));
            if (folder) emit progress(i + 1, total, QString::fromStdString(r.path));
        }
    }
}

// The first call creates the shared indexer and its thread.
void QueueForLibrary(const std::string& path) { LibraryIndexer::Instance().Queue(path); }

} // namespace morvell
