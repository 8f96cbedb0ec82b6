/*
 * Rewrites PDF files through qpdf. JoinPdfFiles appends the pages of each later part to the first
 * file's document. AddPdfOutline builds an outline tree and link annotations that point at pages
 * by their position in the file. Both load the file, change it in memory and finish in
 * WriteInPlace, which writes a temporary file beside the target and renames it over the target. A
 * qpdf exception becomes a false return, with its message in `error`.
 */
#include "print/PdfOutline.h"

// Only the std::shared_ptr interfaces of qpdf are used.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>

namespace morvell {

namespace {

// Writes next to the target and renames over it, so a failure never leaves half a file.
void WriteInPlace(QPDF& pdf, const std::string& out) {
    // The temporary name is the target plus a suffix, so the rename stays within one folder. While
    // the writer runs, the source files, which may include `out` itself, are still read unchanged.
    const std::string temporary = out + ".tmp";
    {
        // The inner block ends the writer's life before the rename, so the temporary file is
        // finished by then.
        QPDFWriter writer(pdf, temporary.c_str());
        // With no static ID, the writer gives the file a fresh /ID.
        writer.setStaticID(false);
        writer.write();
    }
    // If the rename fails, the temporary file is removed and the target keeps its old contents.
    if (std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot replace " + out);
    }
}

// The /XYZ destination has null left, top and zoom, which in PDF means the viewer jumps to `page`
// but keeps its current position and zoom.
QPDFObjectHandle Destination(const QPDFObjectHandle& page) {
    return QPDFObjectHandle::newArray(
        {page, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull(),
         QPDFObjectHandle::newNull()});
}

// Adds the items of `entries` under `parent`; returns how many items were made in all.
int AddItems(QPDF& pdf, QPDFObjectHandle parent, const std::vector<PdfOutlineEntry>& entries,
             const std::vector<QPDFPageObjectHelper>& pages, int depth) {
    // first and last chain the siblings: each new item is linked to the previous one through /Next
    // and /Prev, and the parent gets /First and /Last at the end.
    QPDFObjectHandle first, last;
    int count = 0;
    for (const PdfOutlineEntry& entry : entries) {
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
        item.replaceKey("/Parent", parent);
        // An entry with sheet -1, or with a sheet past the file's last page, gets a title but no
        // destination; its children are still added.
        if (entry.sheet >= 0 && static_cast<std::size_t>(entry.sheet) < pages.size())
            item.replaceKey("/Dest", Destination(pages[static_cast<std::size_t>(entry.sheet)].getObjectHandle()));
        // A hostile chapter tree is already bounded in depth; this keeps the file's one too.
        const int below = depth < 64 ? AddItems(pdf, item, entry.children, pages, depth + 1) : 0;
        if (below > 0) item.replaceKey("/Count", QPDFObjectHandle::newInteger(-below)); // closed
        if (last.isInitialized()) {
            last.replaceKey("/Next", item);
            item.replaceKey("/Prev", last);
        } else {
            first = item;
        }
        last = item;
        // The count covers the item and everything below it: two entries, the first with three
        // descendants, return 1 + 3 + 1 = 5.
        count += 1 + below;
    }
    // With no entries nothing is set, so an item without children has no /First or /Last.
    if (first.isInitialized()) {
        parent.replaceKey("/First", first);
        parent.replaceKey("/Last", last);
    }
    return count;
}

} // namespace

// The result has the first part's pages first, followed by each later part's pages in order.
bool JoinPdfFiles(const std::vector<std::string>& parts, const std::string& out, std::string& error) {
    if (parts.empty()) {
        error = "no PDF to join";
        return false;
    }
    try {
        QPDF pdf;
        // The first part is the document everything is added to, so its catalog is the one
        // written.
        pdf.processFile(parts.front().c_str());
        QPDFPageDocumentHelper target(pdf);
        std::vector<std::unique_ptr<QPDF>> others; // their pages are copied when the file is written
        for (std::size_t i = 1; i < parts.size(); ++i) {
            // Each extra QPDF sits behind a unique_ptr, so it keeps its address while the vector
            // grows.
            others.push_back(std::make_unique<QPDF>());
            others.back()->processFile(parts[i].c_str());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*others.back()).getAllPages())
                target.addPage(page, false);
        }
        WriteInPlace(pdf, out);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool AddPdfOutline(const std::string& path, const std::vector<PdfOutlineEntry>& outline,
                   const std::vector<PdfLink>& links, std::string& error) {
    try {
        QPDF pdf;
        pdf.processFile(path.c_str());
        // The page list is read once; the sheet numbers of entries and links index it, so sheet 0
        // is the file's first page.
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle root = pdf.getRoot();
        // An empty outline leaves the file's existing /Outlines and /PageMode as they were.
        if (!outline.empty()) {
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            const int count = AddItems(pdf, outlines, outline, pages, 0);
            // This holds the total that AddItems returns, with every level included.
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
            root.replaceKey("/Outlines", outlines);
            // /UseOutlines asks the viewer to open the file with the bookmark panel showing.
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        for (const PdfLink& link : links) {
            // A link whose own sheet or target sheet is out of range is skipped, and the rest of
            // the file is still written.
            if (link.sheet < 0 || link.targetSheet < 0 || static_cast<std::size_t>(link.sheet) >= pages.size() ||
                static_cast<std::size_t>(link.targetSheet) >= pages.size())
                continue;
            QPDFObjectHandle page = pages[static_cast<std::size_t>(link.sheet)].getObjectHandle();
            const QPDFObjectHandle::Rectangle box = page.getKey("/MediaBox").getArrayAsRectangle();
            // PDF measures up from the bottom of the sheet.
            const double height = box.ury - box.lly;
            QPDFObjectHandle annotation = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
            annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
            // The y values are flipped from top-down to bottom-up: on a MediaBox of 0 0 595 842, a
            // link from top 100 to bottom 120 gets y from 722 to 742.
            annotation.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                               box.llx + link.left, box.lly + height - link.bottom,
                                               box.llx + link.right, box.lly + height - link.top)));
            // A border of 0 0 0 draws no frame around the link area.
            annotation.replaceKey("/Border", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0),
                                                                         QPDFObjectHandle::newInteger(0),
                                                                         QPDFObjectHandle::newInteger(0)}));
            annotation.replaceKey(
                "/Dest", Destination(pages[static_cast<std::size_t>(link.targetSheet)].getObjectHandle()));
            QPDFObjectHandle annots = page.getKey("/Annots");
            // A page without an /Annots array gets a new one; an existing array is appended to, so
            // its annotations stay.
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                page.replaceKey("/Annots", annots);
            }
            annots.appendItem(annotation);
        }
        WriteInPlace(pdf, path);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace morvell
