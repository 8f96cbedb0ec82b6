/*
 * Finds and loads optional shared modules on demand, once per name for the whole process.
 * LoadModuleTable serialises callers with a mutex and caches the outcome, success or failure, so a
 * missing module is searched for and reported on stderr only once. Load tries each search folder
 * in order ($MORVELL_MODULE_DIR, then modules and ../lib/morvell beside the executable) and
 * accepts the first file whose entry function returns a stamp with this build's version and the
 * caller's table size. That stamp pointer is returned as the table.
 */
#include "platform/LazyModule.h"

#include "platform/PlatformTexts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace morvell {

namespace {

struct Loaded {
    const void* table = nullptr;
    std::string error;
};

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator; the returned count is the path's length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("MORVELL_MODULE_DIR"); dir && *dir) folders.emplace_back(dir);
    const std::string program = ProgramFolder();
    if (!program.empty()) {
        folders.push_back(program + "/modules");
        folders.push_back(program + "/../lib/morvell");
    }
    return folders;
}

Loaded Load(const std::string& name, std::size_t tableSize) {
    Loaded loaded;
    const std::string file = ModuleFileName(name);
    std::string reasons;
    for (const std::string& folder : SearchFolders()) {
        const std::string path = folder + "/" + file;
        // Missing files are skipped without a reason; only files that fail to load or to match add
        // to the reasons.
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Local: two modules never see each other's copies of the core code they carry.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : path.c_str());
            continue;
        }
        using Entry = const void* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, kModuleEntry));
        // The entry's result is read as the ModuleStamp at the start of the table.
        const auto* stamp = entry ? static_cast<const ModuleStamp*>(entry()) : nullptr;
        if (!stamp || !stamp->version || std::strcmp(stamp->version, MORVELL_VERSION) != 0 ||
            stamp->tableSize != tableSize) {
            // A module of another build: its table cannot be trusted, and unloading it is safe
            // because nothing of it was called but its entry.
            ::dlclose(handle);
            reasons += (reasons.empty() ? "" : "; ") + path + ": not a module of this build";
            continue;
        }
        // The handle is never closed, so the module stays mapped while its table is in use.
        loaded.table = stamp;
        return loaded;
    }
    // With no file found in any folder, the message lists the searched folders instead of reasons.
    loaded.error = std::string(texts::kModuleNotLoaded) + file + ": " +
                   (reasons.empty() ? "not found in " + ModuleSearchPath() : reasons);
    // Said once, where it can be found: some callers (pictures) have no message of their own.
    std::fprintf(stderr, "morvell: %s\n", loaded.error.c_str());
    return loaded;
}

} // namespace

std::string ModuleFileName(const std::string& name) { return "morvell-" + name + ".so"; }

std::string ModuleSearchPath() {
    std::string path;
    for (const std::string& folder : SearchFolders()) path += (path.empty() ? "" : ":") + folder;
    return path;
}

const void* LoadModuleTable(const std::string& name, std::size_t tableSize, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, Loaded> modules; // loaded modules stay loaded until exit
    std::lock_guard<std::mutex> lock(mutex);
    auto it = modules.find(name);
    // A cached entry is returned whatever tableSize a later call passes.
    if (it == modules.end()) it = modules.emplace(name, Load(name, tableSize)).first;
    // error is written only on failure; on success the caller's string keeps what it held.
    if (!it->second.table) error = it->second.error;
    return it->second.table;
}

} // namespace morvell
