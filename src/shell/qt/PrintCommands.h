#pragma once
// The main window's print commands: the print dialog, printing the current page or all pages
// at once, the print options, printer and page setup, and printing the page of one frame.
// Every command first makes sure the printer profile is loaded; without one it opens the
// printer setup instead, and the user repeats the command.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace morvell {

class TFprint;
class TMainForm;
class TPageSetup;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's print seams; the object belongs to the window.
    explicit PrintCommands(TMainForm& form);
    ~PrintCommands() override;

    // The printer and its profile, made on the first print command.
    TPageSetup& Setup();

    void Print();
    void PrintCurrent();
    void PrintAll();
    void PrintOptions();
    void PrinterSetup();
    void PageMargins();
    // The page of the frame `source` lies in (the main page without one), with the options
    // as stored, after the printer dialog.
    void PrintFrame(QObject* source);

    // Tests answer the dialog (the default shows it modally).
    std::function<int(TFprint&)> RunDialog;

private:
    bool EnsureProfile();
    void FocusPage();

    TMainForm& m_form;
    std::unique_ptr<TPageSetup> m_setup;
};

} // namespace morvell
