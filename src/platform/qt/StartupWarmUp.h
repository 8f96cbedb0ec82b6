#pragma once
// What a new reader process needs first and a second core can prepare while the main thread
// makes the application object and the window: fontconfig's configuration, the options store's
// connection, and Qt's font database. Reading the font configuration and listing the fonts were
// the largest single costs of the first text drawn; all three are process-wide and thread-safe,
// and the main thread simply waits on their locks if it gets there first.
//
//   StartupWarmUp warmUp;                         // options store, font configuration
//   QApplication app(argc, argv);
//   const auto fontList = warmUp.FillFontDatabase(); // then the fonts, into Qt's database
// What FillFontDatabase gives back waits for the work when it ends: declared after the
// application object, it ends first, so nothing touches Qt's font database after the
// application is gone.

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
    // Once the application object exists: the worker goes on to the font list when its first
    // part is done (without a GUI application it stops there). Call at most once.
    [[nodiscard]] Wait FillFontDatabase();

private:
    void Join();

    std::promise<bool> m_application;
    bool m_told = false;
    std::thread m_worker;
};

} // namespace morvell
