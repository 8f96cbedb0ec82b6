/*
 * Owns the high-resolution QPrinter used for printing and the layout margins, kept in hundredths
 * of a millimetre. It converts between that printer and a stored PrinterProfile whose deviceMode
 * array holds numbered settings: CurrentProfile reads the printer into a profile, and Apply writes
 * a profile onto it. LoadProfile and SaveProfile go through the profile store under m_profileName.
 * PrinterSetup and PageSetup run either a hook set on the object or the Qt dialog, and save the
 * profile when accepted. Apply and PageSetup leave the printer's own page margins at zero, because
 * the margins belong to the print layout.
 */
#include "print/qt/TPageSetup.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace morvell {

namespace {

// Positions in PrinterProfile::deviceMode; stored profiles depend on this order.
enum DeviceMode { kPaperSize, kPaperLength, kPaperWidth, kOrientation, kScale, kCopies, kSource, kQuality, kColour, kDuplex };
constexpr const char* kPdfDriver = "PDF";
constexpr const char* kCupsDriver = "CUPS";

QString DefaultPdfFile() { return QDir::home().filePath(QStringLiteral("ebook.pdf")); }

} // namespace

QStringList InstalledPrinters() { return QPrinterInfo::availablePrinterNames(); }

// With no printer installed, it falls back to PDF output at ebook.pdf in the home directory.
TPageSetup::TPageSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // No printer at all: print to a PDF file rather than fail.
    if (InstalledPrinters().isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(DefaultPdfFile());
    }
}

TPageSetup::~TPageSetup() = default;

PrinterProfile TPageSetup::CurrentProfile() const {
    PrinterProfile p;
    const bool pdf = m_printer->outputFormat() == QPrinter::PdfFormat;
    // A PDF profile has no device name and keeps its file path in port.
    p.device = pdf ? std::string() : m_printer->printerName().toStdString();
    p.driver = pdf ? kPdfDriver : kCupsDriver;
    p.port = pdf ? m_printer->outputFileName().toStdString() : std::string();
    const QPageLayout layout = m_printer->pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    // The size is stored as the QPageSize id, and length and width in tenths of a millimetre: A4
    // gives 2970 and 2100.
    p.deviceMode[kPaperSize] = static_cast<int>(layout.pageSize().id());
    p.deviceMode[kPaperLength] = static_cast<int>(mm.height() * 10);
    p.deviceMode[kPaperWidth] = static_cast<int>(mm.width() * 10);
    // Orientation is stored as 2 for landscape and 1 for portrait.
    p.deviceMode[kOrientation] = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    // Scale and paper source are always written as 100 and 0; Apply reads neither.
    p.deviceMode[kScale] = 100;
    p.deviceMode[kCopies] = m_printer->copyCount();
    p.deviceMode[kSource] = 0;
    p.deviceMode[kQuality] = m_printer->resolution();
    p.deviceMode[kColour] = m_printer->colorMode() == QPrinter::Color ? 2 : 1;
    // Duplex is stored as 2 for long side, 3 for short side and 1 otherwise.
    p.deviceMode[kDuplex] = m_printer->duplex() == QPrinter::DuplexLongSide    ? 2
                            : m_printer->duplex() == QPrinter::DuplexShortSide ? 3
                                                                               : 1;
    p.margins = m_margins;
    return p;
}

void TPageSetup::Apply(const PrinterProfile& p) {
    // The driver string alone chooses between PDF and native output.
    if (p.driver == kPdfDriver) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(p.port.empty() ? DefaultPdfFile() : QString::fromStdString(p.port));
    } else {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(QString::fromStdString(p.device));
    }
    const int id = p.deviceMode[kPaperSize];
    QPageSize size(QPageSize::A4);
    // A custom size is used only when both sizes are positive: width 1480 and length 2100 give 148
    // × 210 mm; otherwise A4 stays.
    if (id == QPageSize::Custom) {
        if (p.deviceMode[kPaperWidth] > 0 && p.deviceMode[kPaperLength] > 0)
            size = QPageSize(QSizeF(p.deviceMode[kPaperWidth] / 10.0, p.deviceMode[kPaperLength] / 10.0),
                             QPageSize::Millimeter);
    } else if (id >= 0 && id <= QPageSize::LastPageSize) {
        size = QPageSize(static_cast<QPageSize::PageSizeId>(id));
    }
    // Zero page margins; the layout keeps its own in m_margins.
    m_printer->setPageLayout(QPageLayout(size, p.deviceMode[kOrientation] == 2 ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait,
                                         QMarginsF()));
    // A copy count outside 1 to 999 leaves the printer's count unchanged.
    if (p.deviceMode[kCopies] >= 1 && p.deviceMode[kCopies] <= 999) m_printer->setCopyCount(p.deviceMode[kCopies]);
    // Only 1 means grayscale; any other value, 0 included, gives colour.
    m_printer->setColorMode(p.deviceMode[kColour] == 1 ? QPrinter::GrayScale : QPrinter::Color);
    m_printer->setDuplex(p.deviceMode[kDuplex] == 2   ? QPrinter::DuplexLongSide
                         : p.deviceMode[kDuplex] == 3 ? QPrinter::DuplexShortSide
                                                      : QPrinter::DuplexNone);
    m_margins = p.margins;
}

bool TPageSetup::LoadProfile(const std::string& name) {
    const std::optional<PrinterProfile> profile = LoadPrinterProfile(name);
    if (!profile) return false;
    // A printer that has been removed since is no profile to print with.
    if (profile->driver != kPdfDriver && !InstalledPrinters().contains(QString::fromStdString(profile->device)))
        return false;
    Apply(*profile);
    // The name is kept only for a profile that was applied, so SaveProfile writes under it.
    m_profileName = name;
    return true;
}

void TPageSetup::SaveProfile() { SavePrinterProfile(m_profileName, CurrentProfile()); }

bool TPageSetup::PrinterSetup(QWidget* parent) {
    bool accepted;
    // A set hook replaces the Qt dialog.
    if (RunPrinterDialog) {
        accepted = RunPrinterDialog(*m_printer);
    } else {
        QPrintDialog dialog(m_printer.get(), parent);
        // Lets the user choose to print to a file.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) SaveProfile();
    return accepted;
}

bool TPageSetup::PageSetup(QWidget* parent) {
    bool accepted;
    if (RunPageDialog) {
        accepted = RunPageDialog(*m_printer, m_margins);
    } else {
        // The dialog edits the margins as the printer's; they are the layout's own in use.
        m_printer->setPageMargins(QMarginsF(m_margins.left / 100.0, m_margins.top / 100.0, m_margins.right / 100.0,
                                            m_margins.bottom / 100.0),
                                  QPageLayout::Millimeter);
        QPageSetupDialog dialog(m_printer.get(), parent);
        accepted = dialog.exec() == QDialog::Accepted;
        // Margins come back in millimetres and are stored ×100, truncated: 12.999 mm gives 1299.
        const QMarginsF mm = m_printer->pageLayout().margins(QPageLayout::Millimeter);
        if (accepted)
            m_margins = {static_cast<int>(mm.left() * 100), static_cast<int>(mm.top() * 100),
                         static_cast<int>(mm.right() * 100), static_cast<int>(mm.bottom() * 100)};
        // Reset to zero whether or not the dialog was accepted, since the print layout applies the
        // margins itself.
        m_printer->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    }
    if (accepted) SaveProfile();
    return accepted;
}

} // namespace morvell
