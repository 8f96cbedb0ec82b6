/*
 * Exports the pdf module's stamped table of its PDF-joining and outline functions.
 */
#include "modules/ModuleTables.h"

using namespace morvell;

extern "C" __attribute__((visibility("default"))) const void* morvell_module_table() {
    static const modules::PdfTable table{modules::StampOf<modules::PdfTable>(), &JoinPdfFiles, &AddPdfOutline};
    return &table;
}
