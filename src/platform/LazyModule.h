#pragma once
// Parts of the reader that need large libraries nobody needs to read a page (libcurl with its TLS
// and Kerberos stack, qpdf, libtiff, the metafile libraries, Qt Multimedia) are built as modules
// and loaded the first time they are used. The reader then starts without mapping and relocating
// some sixty shared libraries, which was the largest single cost of opening a window.
//
// ovktool, the tests and the fuzz targets link the same code directly; only the reader's own
// program links the small forwarding functions (apps/morvell/lazy/) that go through here.

#include <cstddef>
#include <string>

namespace morvell {

// Every module's entry table starts with this stamp: a module left from another build is refused
// instead of being called through a table of another layout.
struct ModuleStamp {
    const char* version = nullptr; // MORVELL_VERSION of the build that made it
    std::size_t tableSize = 0;     // sizeof of the module's whole table
};

// The C entry point every module exports; it returns the module's table.
inline constexpr const char* kModuleEntry = "morvell_module_table";

// The file a module is built into.
std::string ModuleFileName(const std::string& name);

// The folders searched, in order: $MORVELL_MODULE_DIR when set; "modules" beside the running
// program (a build tree); "../lib/morvell" from it (an installed reader). Never the current folder
// or the library path.
std::string ModuleSearchPath();

// Loads module `name` once and returns its table, checked against the stamp; nullptr and a message
// for the user in `error` when it cannot be loaded (the failure is remembered, not retried).
// Safe from any thread.
const void* LoadModuleTable(const std::string& name, std::size_t tableSize, std::string& error);

template <class Table> const Table* LoadModule(const std::string& name, std::string& error) {
    return static_cast<const Table*>(LoadModuleTable(name, sizeof(Table), error));
}

} // namespace morvell
