#pragma once
// The ebook update commands of the main window. The automatic update moves the ebook aside,
// fetches the new one in the report window (progress bar, stop button) and opens whichever
// file is there afterwards; the semi-automatic one hands the address to the browser.

#include "platform/HttpDownload.h"

#include <QObject>

#include <functional>

namespace morvell {

class TFErr;
class TMainForm;

class TMainFormUpdate : public QObject {
    Q_OBJECT
public:
    // Made as a child of `form`; fills its automaticUpdate and semiAutomaticUpdate seams. The
    // report window downloads through its own transfer bar.
    explicit TMainFormUpdate(TMainForm& form);

    void AutomaticUpdate();
    void SemiAutomaticUpdate();

    // Shows the report window until the user closes it (tests drive it instead).
    std::function<void(TFErr&)> RunReport;

    // Gives the report window a download with these settings (tests shorten the time-outs).
    static void InstallDownloader(DownloadSettings settings);
    static DownloadSettings DefaultSettings();

private:
    void SemiAutomatic(const std::string& fileName, const std::string& address);

    TMainForm& m_form;
};

} // namespace morvell
