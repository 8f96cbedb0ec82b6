#include "shell/qt/MainFormRemarks.h"

#include "document/TOVKset.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "shell/Remarks.h"
#include "shell/qt/MainFormTexts.h"
#include "shell/qt/TMainForm.h"

#include <QFileDialog>
#include <QPlainTextEdit>

namespace morvell {

namespace mt = mainform_texts;

TMainFormRemarks::TMainFormRemarks(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("Remarks keeper"));
    form.Seams().loadRemark = [this](std::int32_t page) { LoadRemark(page); };
    form.Seams().saveRemark = [this](std::int32_t page) { SaveRemark(page); };
}

void TMainFormRemarks::LoadRemark(std::int32_t page) {
    // A box not made yet is not shown: showing it loads the page's remark then.
    if (!m_form.RemarksShown()) return;
    const std::string file = RemarksFileOf(*m_form.Document());
    if (file.empty() || page < 0) return;
    // A file that cannot be read leaves the box as it is.
    const std::optional<std::string> remark = ReadRemark(file, page);
    if (!remark) return;
    QString text = QString::fromStdString(*remark);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QPlainTextEdit* box = m_form.RemarksBox();
    box->setPlainText(text);
    box->document()->setModified(false);
}

void TMainFormRemarks::SaveRemark(std::int32_t page) {
    if (!m_form.RemarksShown()) return;
    TOVKset& document = *m_form.Document();
    std::string file = RemarksFileOf(document);
    QPlainTextEdit* box = m_form.RemarksBox();
    if (file.empty() || page < 0 || !box->document()->isModified()) return;
    box->document()->setModified(false);
    const std::string text = box->toPlainText().toStdString();
    // Until a file takes the remark or the user gives up: an empty remark is not worth asking.
    while (!WriteRemark(file, page, text)) {
        if (text.empty()) return;
        Msg().Warning(mt::kRemarksNotSaved);
        file = AskForRemarksFile();
        if (file.empty()) return;
        options::WriteSection(kRemarksSection, RemarksKeyOf(document), file);
    }
}

std::string TMainFormRemarks::AskForRemarksFile() {
    if (ChooseRemarksFile) return ChooseRemarksFile();
    QFileDialog dialog(&m_form);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromUtf8(mt::kRemarksFilter));
    dialog.setDefaultSuffix(QStringLiteral("rem"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

} // namespace morvell
