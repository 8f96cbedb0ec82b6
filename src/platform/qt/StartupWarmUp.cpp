#include "platform/qt/StartupWarmUp.h"

#include "platform/Registry.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <dlfcn.h>

namespace morvell {

namespace {

// The running warm-up's reading of the font configuration; set and cleared by the main thread.
std::shared_future<void> g_fontConfiguration;

} // namespace

void AwaitFontConfiguration() {
    if (g_fontConfiguration.valid()) g_fontConfiguration.wait();
}

StartupWarmUp::StartupWarmUp() {
    std::promise<void> fontConfiguration;
    g_fontConfiguration = fontConfiguration.get_future().share();
    m_worker = std::thread([application = m_application.get_future(), then = m_then.get_future(),
                            fontConfiguration = std::move(fontConfiguration)]() mutable {
        // fontconfig comes with Qt's font database on Linux; looked up rather than linked, so
        // a Qt built without it simply skips this step.
        using InitFunction = int (*)();
        if (auto init = reinterpret_cast<InitFunction>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
        fontConfiguration.set_value();
        // The font list needs the application object, which the main thread is making now. It
        // comes before the options store: the first text the window measures waits for it.
        if (application.get()) (void)QFontDatabase::families();
        // Opens the options store's connection (and makes its tables on a first run).
        (void)Registry::Current().KeyExists("HKCU");
        if (const std::function<void()> work = then.get()) work();
    });
}

StartupWarmUp::Wait StartupWarmUp::FillFontDatabase() {
    if (!m_told) {
        m_told = true;
        m_application.set_value(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    }
    return Wait(*this);
}

void StartupWarmUp::ThenOnWorker(std::function<void()> work) {
    if (m_thenTold) return;
    m_thenTold = true;
    m_then.set_value(std::move(work));
}

void StartupWarmUp::Join() {
    if (!m_told) {
        m_told = true;
        m_application.set_value(false);
    }
    ThenOnWorker({});
    if (m_worker.joinable()) m_worker.join();
    g_fontConfiguration = {};
}

StartupWarmUp::~StartupWarmUp() { Join(); }

} // namespace morvell
