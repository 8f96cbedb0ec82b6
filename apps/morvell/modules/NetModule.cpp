/*
 * Exports the net module's stamped table of its download, web-request and mail functions.
 */
#include "modules/ModuleTables.h"

using namespace morvell;

extern "C" __attribute__((visibility("default"))) const void* morvell_module_table() {
    static const modules::NetTable table{modules::StampOf<modules::NetTable>(), &DownloadToFile,
                                         &PerformWebRequest, &SendMail};
    return &table;
}
