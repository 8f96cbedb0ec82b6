#pragma once
// The entry tables of the reader's modules: what each one offers the forwarding functions in
// ../lazy/. A module and the reader come from the same build (the stamp says so), so the table
// passes C++ types as they are.

#include "objects/picture/MetafileDecoder.h"
#include "objects/picture/TiffDecoder.h"
#include "platform/HttpDownload.h"
#include "platform/LazyModule.h"
#include "print/PdfOutline.h"
#include "services/Transfers.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace morvell::modules {

// libcurl: downloads, web requests, mail.
struct NetTable {
    ModuleStamp stamp;
    DownloadResult (*downloadToFile)(const std::string& address, const std::string& target,
                                     const DownloadSettings& settings, DownloadProgress& progress);
    WebResult (*performWebRequest)(const WebRequest& request, const TransferLimits& limits,
                                   const std::atomic<bool>* stop);
    MailResult (*sendMail)(const MailMessage& message, std::string_view server, const TransferLimits& limits,
                           const std::atomic<bool>* stop);
};
inline constexpr const char* kNet = "net";

// qpdf: joining printed parts, outlines and links of a PDF.
struct PdfTable {
    ModuleStamp stamp;
    bool (*joinPdfFiles)(const std::vector<std::string>& parts, const std::string& out, std::string& error);
    bool (*addPdfOutline)(const std::string& path, const std::vector<PdfOutlineEntry>& outline,
                          const std::vector<PdfLink>& links, std::string& error);
};
inline constexpr const char* kPdf = "pdf";

// libtiff, the metafile libraries and Qt SVG. The module keeps its own copy of the SVG rasterizer
// setting, so the reader's is handed over with each metafile; the reader's Qt SVG rasterizer is
// itself a forwarding function to the module's `rasterizeSvg`.
struct PicturesTable {
    ModuleStamp stamp;
    DecodedPicture (*decodeTiff)(std::string_view bytes, const DecodeLimits& limits);
    DecodedPicture (*decodeMetafile)(std::string_view bytes, const DecodeLimits& limits, SvgRasterizer rasterizer);
    Bitmap (*rasterizeSvg)(std::string_view svg, int width, int height);
};
inline constexpr const char* kPictures = "pictures";

template <class Table> constexpr ModuleStamp StampOf() { return ModuleStamp{MORVELL_VERSION, sizeof(Table)}; }

} // namespace morvell::modules

// Defined once in each module: returns its table.
extern "C" const void* morvell_module_table();
