#include "shell/qt/QtServices.h"
#include "shell/qt/ReaderStyle.h"

#include "document/TOVKset.h"
#include "export/qt/QtExporters.h"
#include "pageview/qt/PageControls.h"
#include "platform/Shell.h"
#include "platform/qt/QtMessages.h"
#include "platform/qt/TPathDialog.h"

#include <QApplication>
#include <QMetaObject>

namespace morvell {

void InstallQtServices(bool messageBoxes) {
    if (messageBoxes) {
        InstallQtPlatform();
        // The folder chooser of "cddrive:" links and of ebooks on a disc that is not in.
        TOVKset::SetFolderChooser([](const std::string& statusText) -> std::optional<std::string> {
            TPathDialog dialog(QApplication::activeWindow());
            dialog.SetStatusText(QString::fromStdString(statusText));
            if (!dialog.Execute()) return std::nullopt;
            return dialog.Directory().toStdString();
        });
    }
    InstallPageControls();
    InstallReaderStyle();
    // Copies put RTF and plain text on the clipboard through the converters.
    InstallQtExporters();
    // Answers that arrive on worker threads (the verdict of an opened file) are handled where
    // the windows live; once the application is gone there is nobody left to tell.
    SetMainThreadPoster([](std::function<void()> work) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    });
}

} // namespace morvell
