#pragma once
// What a new reader process needs first and a second core can prepare while the main thread
// makes the application object and the window: fontconfig's configuration, the options store's
// connection, and Qt's font database. Reading the font configuration and listing the fonts were
// the largest single costs of the first text drawn; all three are process-wide and thread-safe,
// and the main thread simply waits on their locks if it gets there first.
//
//   StartupWarmUp warmUp;                              // font configuration, options store
//   QApplication app(argc, argv);
//   std::jthread fontList = warmUp.FillFontDatabase();  // lists the fonts into Qt's database
// The thread FillFontDatabase gives back must end before the application object does: declared
// after it, it is joined first.

#include <thread>

namespace morvell {

class StartupWarmUp {
public:
    // Call before the application object exists.
    StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Once the application object exists. An empty thread when there is no GUI application.
    [[nodiscard]] std::jthread FillFontDatabase();

private:
    std::jthread m_early;
};

} // namespace morvell
