/*
 * Exports the media module's table: its build stamp and the factory of Qt media backends.
 */
#include "modules/MediaTable.h"

using namespace morvell;

extern "C" __attribute__((visibility("default"))) const void* morvell_module_table() {
    static const modules::MediaTable table{ModuleStamp{MORVELL_VERSION, sizeof(modules::MediaTable)}, &NewQtMediaBackend};
    return &table;
}
