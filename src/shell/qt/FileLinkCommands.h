#pragma once
// The main window's side of file links and plug-in links: fills the window's seams so a
// followed link (in the main window or a separate one) reaches the file-link actions.

#include "services/qt/FileLinkActions.h"

#include <QObject>

namespace morvell {

class TMainForm;
class TOVKoggetto;

class FileLinkCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's file-link and plug-in seams; the object belongs to the window.
    explicit FileLinkCommands(TMainForm& form);

    void FollowFile(TOVKoggetto* link);
    void FollowPlugin(TOVKoggetto* link);
    // Tests answer the dialogs and record what would be started through these.
    FileLinkServices& Services() { return m_services; }

private:
    TMainForm& m_form;
    FileLinkServices m_services;
};

} // namespace morvell
