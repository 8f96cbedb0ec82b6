#pragma once
// The remarks box of the main window and its ".rem" file: the remark of the page shown is
// read when the page changes or the box is shown, and written back before the page changes
// when the user edited it. When the usual file cannot be written the user is asked where to
// keep the remarks instead.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

namespace morvell {

class TMainForm;

class TMainFormRemarks : public QObject {
    Q_OBJECT
public:
    // Made as a child of `form`; fills its loadRemark and saveRemark seams.
    explicit TMainFormRemarks(TMainForm& form);

    void LoadRemark(std::int32_t page);
    void SaveRemark(std::int32_t page);

    // The save dialog that picks another remarks file (tests answer it); "" cancels.
    std::function<std::string()> ChooseRemarksFile;

private:
    std::string AskForRemarksFile();

    TMainForm& m_form;
};

} // namespace morvell
