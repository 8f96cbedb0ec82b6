#pragma once
// What the print job needs from a printer: its sheet size in pixels and millimetres, fonts at
// its resolution, a canvas per sheet, and the start and end of a job. The reader's printer
// and PDF files implement it with Qt; tests record what was asked.

#include "device/Canvas.h"
#include "print/PrintMetrics.h"

#include <string>

namespace morvell {

class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual PrinterPage Page() const = 0;
    // Fonts measured at the printer's resolution.
    virtual Measurer& TextMeasurer() = 0;
    // Each returns false on a printer error, with the printer's message in LastError.
    virtual bool StartJob(const std::string& title) = 0;
    // Every sheet after the first of a job.
    virtual bool NewSheet() = 0;
    virtual bool EndJob() = 0;
    // The canvas of the current sheet, in sheet pixels; valid between StartJob and EndJob.
    virtual Canvas& SheetCanvas() = 0;
    virtual std::string LastError() const = 0;
    // A page starts on the current sheet (PDF outlines and page links use it).
    virtual void PageStarted(int pageIndex) { (void)pageIndex; }
    // A link to page `targetPage` of the ebook covers `area` (sheet pixels) of the current sheet.
    virtual void LinkArea(const CanvasRect& area, int targetPage) {
        (void)area;
        (void)targetPage;
    }
};

} // namespace morvell
