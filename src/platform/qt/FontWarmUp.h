#pragma once
// Reading the system's font configuration and listing its fonts are the largest single costs
// of the first text a new process draws, and the main thread used to do both in the middle of
// building the window. Both are process-wide (fontconfig's configuration, Qt's font database)
// and thread-safe, so a second core does them while the main thread goes on; the main thread
// simply waits on the database's lock if it gets there first.
//
//   FontWarmUp fonts;                                // reads the configuration
//   QApplication app(argc, argv);
//   std::jthread fontList = fonts.FillDatabase();    // lists the fonts into Qt's database
// The thread FillDatabase gives back must end before the application object does: declared
// after it, it is joined first.

#include <thread>

namespace morvell {

class FontWarmUp {
public:
    // Call before the application object exists.
    FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the application object exists. An empty thread when there is no GUI application.
    [[nodiscard]] std::jthread FillDatabase();

private:
    std::jthread m_configuration;
};

} // namespace morvell
