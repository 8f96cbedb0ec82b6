#include "shell/qt/QtServices.h"

#include "pageview/qt/PageControls.h"
#include "platform/qt/QtMessages.h"

namespace morvell {

void InstallQtServices(bool messageBoxes) {
    if (messageBoxes) InstallQtPlatform();
    InstallPageControls();
}

} // namespace morvell
