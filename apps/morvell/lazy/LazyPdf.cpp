// Joining printed parts and adding outlines through the "pdf" module (qpdf), loaded on first use.
#include "modules/ModuleTables.h"

namespace morvell {

bool JoinPdfFiles(const std::vector<std::string>& parts, const std::string& out, std::string& error) {
    const auto* pdf = LoadModule<modules::PdfTable>(modules::kPdf, error);
    return pdf && pdf->joinPdfFiles(parts, out, error);
}

bool AddPdfOutline(const std::string& path, const std::vector<PdfOutlineEntry>& outline,
                   const std::vector<PdfLink>& links, std::string& error) {
    const auto* pdf = LoadModule<modules::PdfTable>(modules::kPdf, error);
    return pdf && pdf->addPdfOutline(path, outline, links, error);
}

} // namespace morvell
