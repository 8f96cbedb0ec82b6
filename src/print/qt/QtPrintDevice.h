#pragma once
// A QPrinter as the print job's device: the system's printers through CUPS, or a PDF file.
// Fonts are measured at the printer's resolution and text is drawn as glyphs, never as the
// screen's cached word images. A PDF printer that is asked for several jobs writes each job
// to a file of its own next to the target and joins them into the target at Finish, so that
// printing page by page gives one document as a printer gives one stack of paper.

#include "print/PrintDevice.h"
#include "text/qt/QtCanvas.h"
#include "text/qt/QtMeasurer.h"

#include <QPainter>

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace morvell {

class QtPrintDevice : public PrintDevice {
public:
    // Neither is owned; the printer must outlive the device.
    QtPrintDevice(QPrinter& printer, std::string_view charSet);
    ~QtPrintDevice() override;

    PrinterPage Page() const override;
    Measurer& TextMeasurer() override { return *m_measurer; }
    bool StartJob(const std::string& title) override;
    bool NewSheet() override;
    bool EndJob() override;
    Canvas& SheetCanvas() override { return *m_canvas; }
    std::string LastError() const override { return m_error; }
    void PageStarted(int pageIndex) override;
    void LinkArea(const CanvasRect& area, int targetPage) override;

    // PDF output: joins the jobs into the printer's output file. True at once for a printer.
    bool Finish();
    // The sheet each printed page started on (0-based, over all jobs), in printing order.
    const std::vector<std::pair<int, int>>& PageStarts() const { return m_pageStarts; }
    int Sheets() const { return m_sheets; }
    struct SheetLink {
        int sheet;
        CanvasRect area; // sheet pixels
        int targetPage;
    };
    const std::vector<SheetLink>& Links() const { return m_links; }
    int Resolution() const;

private:
    QPrinter& m_printer;
    std::unique_ptr<QtMeasurer> m_measurer;
    std::unique_ptr<QtCanvas> m_canvas;
    QPainter m_painter;
    std::string m_error;
    std::string m_target;              // PDF output file ("" for a printer)
    std::vector<std::string> m_parts;  // PDF: one file per job
    std::vector<std::pair<int, int>> m_pageStarts; // (page index, sheet)
    std::vector<SheetLink> m_links;
    int m_sheets = 0;
};

} // namespace morvell
