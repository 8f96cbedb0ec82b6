#pragma once
// Following file links and plug-in links on the desktop: the file-link window, the save
// dialog, the desktop's program for a type (xdg-open) and programs configured per extension,
// all started from argument vectors. Each outside step is a replaceable function so tests can
// answer the dialogs and record what would have been started.

#include "services/FileLinks.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace morvell {

class TFFiles;
class TOVKoggetto;

struct FileLinkServices {
    QWidget* parent = nullptr;
    // The save dialog: the suggested name (no folder) and the default extension; the chosen
    // path, "" when cancelled.
    std::function<std::string(const std::string& name, const std::string& extension)> chooseSaveName;
    // Opens a file with the desktop's program for its type; failures go to the shell-error
    // table.
    std::function<void(const std::string& path)> openFile;
    // Starts a program from its argument vector; false when it could not be started.
    std::function<bool(const std::vector<std::string>& argv)> startProgram;
    // Shows the file-link window modally (the buttons run their handlers); its result.
    std::function<int(TFFiles& window)> showWindow;
    // Hands a plug-in's address to the desktop; its result is not reported.
    std::function<void(const std::string& address)> openAddress;
    ExtensionOptions extensionOptions = ReadExtensionOptions;

    // The desktop's defaults for every function left empty.
    void FillDefaults();
};

// Follows a file link as its action byte and the extension's options say. Returns the plan
// that was carried out.
FileLinkPlan FollowFileLink(TOVKoggetto& link, FileLinkServices services);
// Extracts the file and opens it with the desktop's program.
void OpenFileLink(TOVKoggetto& link, const FileLinkServices& services);
// Offers the save dialog and copies the carried bytes to the chosen path (folders made as
// needed); a failed copy is not reported. False when the dialog was cancelled.
bool SaveFileLink(TOVKoggetto& link, const FileLinkServices& services);
// Hands the address of a plug-in link to the desktop; nothing for an empty address.
void FollowPluginLink(const TOVKoggetto& link, FileLinkServices services);

} // namespace morvell
