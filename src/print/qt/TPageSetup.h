#pragma once
// The page-setup component: one QPrinter with the margins the reader prints with, loaded from
// and saved to a printer profile, and the desktop's printer and page-setup dialogs around it.
// On a machine with no printer installed, the printer is a PDF file instead of a failure.

#include "print/PrintMetrics.h"
#include "print/PrinterProfile.h"

#include <QPrinter>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace morvell {

class TPageSetup {
public:
    TPageSetup();
    ~TPageSetup();

    QPrinter& Printer() { return *m_printer; }
    const PrintMargins& Margins() const { return m_margins; }
    void SetMargins(const PrintMargins& margins) { m_margins = margins; }
    const std::string& ProfileName() const { return m_profileName; }
    // The profile SaveProfile writes.
    void SetProfileName(const std::string& name) { m_profileName = name; }

    // Selects the profile's printer, paper and margins; false (and the current profile name
    // kept) when the profile is missing, incomplete or names a printer that is gone.
    bool LoadProfile(const std::string& name);
    void SaveProfile();
    // The desktop's printer dialog, then the profile saved; false when cancelled.
    bool PrinterSetup(QWidget* parent);
    // Paper, orientation and margins; false when cancelled.
    bool PageSetup(QWidget* parent);

    // The profile as the printer stands now.
    PrinterProfile CurrentProfile() const;
    // Tests answer the two dialogs instead of the user.
    std::function<bool(QPrinter&)> RunPrinterDialog;
    std::function<bool(QPrinter&, PrintMargins&)> RunPageDialog;

private:
    void Apply(const PrinterProfile& profile);

    std::unique_ptr<QPrinter> m_printer;
    PrintMargins m_margins;
    std::string m_profileName;
};

// Names of the printers installed on this machine (CUPS).
QStringList InstalledPrinters();

} // namespace morvell
