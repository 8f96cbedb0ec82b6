#include "platform/qt/FontWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <dlfcn.h>

namespace morvell {

FontWarmUp::FontWarmUp() {
    // fontconfig comes with Qt's font database on Linux; looked up rather than linked, so a
    // Qt built without it simply skips this step.
    using InitFunction = int (*)();
    if (auto init = reinterpret_cast<InitFunction>(dlsym(RTLD_DEFAULT, "FcInit")))
        m_configuration = std::jthread([init] { init(); });
}

std::jthread FontWarmUp::FillDatabase() {
    if (m_configuration.joinable()) m_configuration.join();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return std::jthread([] { (void)QFontDatabase::families(); });
}

} // namespace morvell
