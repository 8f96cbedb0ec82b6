/*
 * Routes the window's file-link and plug-in seams to the file-link actions, with the window set as
 * the services' parent.
 */
#include "shell/qt/FileLinkCommands.h"

#include "objects/TOVKoggetto.h"
#include "shell/qt/TMainForm.h"

namespace morvell {

FileLinkCommands::FileLinkCommands(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName("FileLinkCommands");
    m_services.parent = &form;
    form.Seams().fileLink = [this](TOVKoggetto* link) { FollowFile(link); };
    form.Seams().runPlugin = [this](TOVKoggetto* link) { FollowPlugin(link); };
}

void FileLinkCommands::FollowFile(TOVKoggetto* link) {
    // A file link needs an open document; a plug-in link does not.
    if (link && m_form.Document()) FollowFileLink(*link, m_services);
}

void FileLinkCommands::FollowPlugin(TOVKoggetto* link) {
    if (link) FollowPluginLink(*link, m_services);
}

} // namespace morvell
