#pragma once
// What a new reader process needs first and a second core can prepare while the main thread
// makes the application object and the window: fontconfig's configuration, Qt's font database
// and the options store's connection. Reading the font configuration and listing the fonts were
// the largest single costs of the first text drawn.
//
//   StartupWarmUp warmUp;                            // font configuration, then the rest
//   QApplication app(argc, argv);
//   const auto fontList = warmUp.FillFontDatabase();
//   ...                                              // work that draws and measures no text
//   warmUp.ThenOnWorker([] { ... });                 // more for the worker, when it is done
//   AwaitFontConfiguration();                        // before the first text is measured
// Qt's font database and the options store serialise their first use, so the main thread
// waits on their locks if it gets there first. fontconfig does not: two threads that ask for its
// configuration at once both read it, which costs the main thread as long again as the worker
// took. So the main thread waits for the worker's reading before its first text.
// What FillFontDatabase gives back waits for the rest of the work when it ends: declared after
// the application object, it ends first, so nothing touches Qt's font database after the
// application is gone.

#include <functional>
#include <future>
#include <thread>

namespace morvell {

class StartupWarmUp {
public:
    // Call before the application object exists.
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    class Wait {
    public:
        explicit Wait(StartupWarmUp& owner) : m_owner(owner) {}
        ~Wait() { m_owner.Join(); }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        StartupWarmUp& m_owner;
    };
    // Once the application object exists: the worker goes on to the font list when the font
    // configuration is read (without a GUI application it skips the list). Call at most once.
    [[nodiscard]] Wait FillFontDatabase();
    // Work for the worker once its own is done (the worker waits for this call, or for the
    // end); it must not need the main thread. Call at most once.
    void ThenOnWorker(std::function<void()> work);

private:
    void Join();

    std::promise<bool> m_application;
    bool m_told = false;
    std::promise<std::function<void()>> m_then;
    bool m_thenTold = false;
    std::thread m_worker;
};

// Returns once this process's start-up worker, if one runs, has read the font configuration.
// Main thread only.
void AwaitFontConfiguration();

} // namespace morvell
