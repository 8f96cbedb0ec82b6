#include "shell/qt/QtServices.h"

#include "pageview/qt/PageControls.h"
#include "platform/Shell.h"
#include "platform/qt/QtMessages.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace morvell {

void InstallQtServices(bool messageBoxes) {
    if (messageBoxes) InstallQtPlatform();
    InstallPageControls();
    // Answers that arrive on worker threads (the verdict of an opened file) are handled where
    // the windows live; once the application is gone there is nobody left to tell.
    SetMainThreadPoster([](std::function<void()> work) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    });
}

} // namespace morvell
