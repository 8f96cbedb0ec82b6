#include "platform/qt/StartupWarmUp.h"

#include "platform/Registry.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <dlfcn.h>

namespace morvell {

StartupWarmUp::StartupWarmUp() {
    m_early = std::jthread([] {
        // fontconfig comes with Qt's font database on Linux; looked up rather than linked, so
        // a Qt built without it simply skips this step.
        using InitFunction = int (*)();
        if (auto init = reinterpret_cast<InitFunction>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
        // Opens the options store's connection (and makes its tables on a first run).
        (void)Registry::Current().KeyExists("HKCU");
    });
}

std::jthread StartupWarmUp::FillFontDatabase() {
    if (m_early.joinable()) m_early.join();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return std::jthread([] { (void)QFontDatabase::families(); });
}

} // namespace morvell
