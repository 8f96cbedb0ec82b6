#include "platform/qt/StartupWarmUp.h"

#include "platform/Registry.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <dlfcn.h>

namespace morvell {

StartupWarmUp::StartupWarmUp() {
    m_worker = std::thread([application = m_application.get_future()]() mutable {
        // Opens the options store's connection (and makes its tables on a first run): the
        // main thread reads settings as soon as the application object is made.
        (void)Registry::Current().KeyExists("HKCU");
        // fontconfig comes with Qt's font database on Linux; looked up rather than linked, so
        // a Qt built without it simply skips this step.
        using InitFunction = int (*)();
        if (auto init = reinterpret_cast<InitFunction>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
        // The font list needs the application object, which the main thread is making now.
        if (application.get()) (void)QFontDatabase::families();
    });
}

StartupWarmUp::Wait StartupWarmUp::FillFontDatabase() {
    if (!m_told) {
        m_told = true;
        m_application.set_value(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    }
    return Wait(*this);
}

void StartupWarmUp::Join() {
    if (!m_told) {
        m_told = true;
        m_application.set_value(false);
    }
    if (m_worker.joinable()) m_worker.join();
}

StartupWarmUp::~StartupWarmUp() { Join(); }

} // namespace morvell
