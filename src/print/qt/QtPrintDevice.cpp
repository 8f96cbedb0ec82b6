/*
 * Adapts a QPrinter to the print job's device interface. StartJob opens a QPainter on the printer
 * with a fresh canvas over it, NewSheet flushes that canvas and moves to a new sheet, and EndJob
 * drops the canvas and ends the painter. A sheet count that runs across all jobs tags the page
 * starts and link areas recorded while printing. For PDF output, each job after the first writes
 * its own ".partN" file next to the target, and Finish joins them into the target.
 */
#include "print/qt/QtPrintDevice.h"

#include "print/PdfOutline.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <cstdio>

namespace morvell {

QtPrintDevice::QtPrintDevice(QPrinter& printer, std::string_view charSet) : m_printer(printer) {
    m_printer.setFullPage(true); // the margins are the print layout's own
    // The target is kept only for PDF output; an empty target stands for a real printer and turns
    // off all part-file handling.
    if (m_printer.outputFormat() == QPrinter::PdfFormat) m_target = m_printer.outputFileName().toStdString();
    m_measurer = std::make_unique<QtMeasurer>(charSet, m_printer.resolution(), &m_printer);
}

QtPrintDevice::~QtPrintDevice() {
    if (m_painter.isActive()) m_painter.end();
    // Parts still here were not joined (Finish failed or was never called) and are removed; the
    // target file is always kept.
    for (const std::string& part : m_parts)
        if (part != m_target) std::remove(part.c_str());
}

PrinterPage QtPrintDevice::Page() const {
    const QPageLayout layout = m_printer.pageLayout();
    const QRect pixels = layout.fullRectPixels(m_printer.resolution());
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    return {pixels.width(), pixels.height(), mm.width(), mm.height()};
}

bool QtPrintDevice::StartJob(const std::string& title) {
    m_printer.setDocName(QString::fromStdString(title));
    if (!m_target.empty()) {
        // The first job writes the target itself; later ones write parts joined at Finish.
        const std::string part = m_parts.empty() ? m_target : m_target + ".part" + std::to_string(m_parts.size());
        m_printer.setOutputFileName(QString::fromStdString(part));
        m_parts.push_back(part);
    }
    // The output file name has to be set before begin, because begin opens the file.
    if (!m_painter.begin(&m_printer)) {
        m_error = m_target.empty() ? "the printer did not accept the job"
                                   : "cannot write " + m_parts.back();
        return false;
    }
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_canvas = std::make_unique<QtCanvas>(m_painter, *m_measurer);
    m_canvas->SetWordImages(false);
    m_canvas->SetJoinWords(true);
    // The job's first sheet counts too, so m_sheets - 1 is always the sheet being drawn.
    ++m_sheets;
    return true;
}

bool QtPrintDevice::NewSheet() {
    // Pending drawing is flushed first so it lands on the sheet being left, not the new one.
    if (m_canvas) m_canvas->Flush();
    if (!m_printer.newPage()) {
        m_error = "the printer refused a new sheet";
        return false;
    }
    ++m_sheets;
    return true;
}

bool QtPrintDevice::EndJob() {
    // The canvas holds a reference to m_painter, so it is dropped before the painter ends.
    m_canvas.reset();
    if (m_painter.isActive() && !m_painter.end()) {
        m_error = "the printer did not finish the job";
        return false;
    }
    return true;
}

// Records the 0-based sheet now being drawn, so this must come after StartJob or NewSheet.
void QtPrintDevice::PageStarted(int pageIndex) { m_pageStarts.emplace_back(pageIndex, m_sheets - 1); }

void QtPrintDevice::LinkArea(const CanvasRect& area, int targetPage) {
    m_links.push_back({m_sheets - 1, area, targetPage});
}

int QtPrintDevice::Resolution() const { return m_printer.resolution(); }

bool QtPrintDevice::Finish() {
    // A printer, or a single job whose file already is the target, has nothing to join.
    if (m_target.empty() || m_parts.size() <= 1) return true;
    std::string error;
    if (!JoinPdfFiles(m_parts, m_target, error)) {
        m_error = error;
        return false;
    }
    for (std::size_t i = 1; i < m_parts.size(); ++i) std::remove(m_parts[i].c_str());
    // Only the target is left, so the destructor keeps it.
    m_parts.resize(1);
    return true;
}

} // namespace morvell
