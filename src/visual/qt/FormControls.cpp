/*
 * Builds the Qt controls for form elements, buttons, markers and floating windows, and carries out
 * the requests a form's submit builds. FormControlFactory makes the kinds it knows and forwards
 * every other kind to the factory that was current when InstallFormControls ran. Its m_asking flag
 * stops a forwarded call that comes back to it from looping. Two replaceable hooks, kept in
 * function-local statics, let other code supply the floating window control and the save-path
 * chooser. TMyyFormControl converts between an object's bytes and Qt text through the document's
 * character set.
 */
#include "visual/qt/FormControls.h"

#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/Visual.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "visual/FormTexts.h"
#include "visual/qt/TMyyBelPanel.h"
#include "visual/qt/TMyyButton.h"
#include "visual/qt/TMyyCheckedControl.h"
#include "visual/qt/TMyyFormInputs.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include <fstream>
#include <utility>

namespace morvell {

namespace {

// Used when the control has no object or the object has no document.
constexpr const char* kFallbackCharSet = "windows-1252";
// How long the status bar keeps a form's news.
constexpr int kStatusMilliseconds = 10000;

FloatingWindowMaker& FloatingMakerRef() {
    static FloatingWindowMaker maker;
    return maker;
}

class FormControlFactory : public VisualFactory {
public:
    VisualFactory* fallback = nullptr;

    Visual* MakeVisual(TOVKoggetto& object, PageHost* host) override {
        // A host that is not a TOVKpage gives the new controls a null page.
        auto* page = dynamic_cast<TOVKpage*>(host);
        // Another factory installed later may hand back to this one what it does not make;
        // a kind nobody makes then comes round again and ends here.
        if (m_asking) return nullptr;
        switch (VisualClassOf(object)) {
        case VisualClass::Edit:
            return new TMyyEdit(object, page);
        case VisualClass::Memo:
            return new TMyyMemo(object, page);
        case VisualClass::ListBox:
            return new TMyyListBox(object, page);
        case VisualClass::ComboBox:
            return new TMyyComboBox(object, page);
        case VisualClass::RadioButton:
            return new TMyyRadioButton(object, page);
        case VisualClass::CheckBox:
            return new TMyyCheckBox(object, page);
        case VisualClass::Button:
            return new TMyyButton(object, page);
        case VisualClass::BelPanel:
            return new TMyyBelPanel(object, page);
        case VisualClass::InizioForm:
            return new TMyyInizioForm(object, page);
        case VisualClass::Floating:
            // Without an installed maker, a floating window gets no control.
            return FloatingMakerRef() ? FloatingMakerRef()(object, page) : nullptr;
        default: {
            if (!fallback) return nullptr;
            m_asking = true;
            Visual* made = fallback->MakeVisual(object, host);
            m_asking = false;
            return made;
        }
        }
    }
    void DestroyVisual(Visual* visual) override {
        // Controls deriving from TMyyFormControl are deleted here. Any other goes to the fallback,
        // unless this call is itself one coming back, in which case it is deleted here too.
        if (dynamic_cast<TMyyFormControl*>(visual)) {
            delete dynamic_cast<QWidget*>(visual);
            return;
        }
        if (fallback && !m_asking) {
            m_asking = true;
            fallback->DestroyVisual(visual);
            m_asking = false;
        } else {
            delete dynamic_cast<QWidget*>(visual);
        }
    }
    Printual* MakePrintual(TOVKoggetto& object, TPrintOwner* owner) override {
        // This factory makes no printouts itself; it only forwards, guarded like MakeVisual.
        if (m_asking || !fallback) return nullptr;
        m_asking = true;
        Printual* made = fallback->MakePrintual(object, owner);
        m_asking = false;
        return made;
    }

private:
    bool m_asking = false;
};

FormFileChooser& ChooserRef() {
    static FormFileChooser chooser;
    return chooser;
}

std::string AskForFile(const std::string& titleUtf8, QWidget* origin) {
    // An installed chooser answers instead of the dialog. The dialog belongs to the origin's
    // top-level window, and cancelling or choosing nothing gives an empty path.
    if (ChooserRef()) return ChooserRef()(titleUtf8);
    QFileDialog dialog(origin ? origin->window() : nullptr, QString::fromStdString(titleUtf8));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(formtext::kSaveExtension));
    dialog.setNameFilters({QStringLiteral("Testo (*.txt)"), QStringLiteral("Tutti (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

// Says in the window's status bar (or a box, in a window without one) that a form did not
// go out.
void ReportNotSent(QWidget* origin, const std::string& textUtf8) {
    QWidget* window = origin ? origin->window() : nullptr;
    // The first status bar found among the window's descendants is used.
    QStatusBar* bar = window ? window->findChild<QStatusBar*>() : nullptr;
    if (bar)
        bar->showMessage(QString::fromStdString(textUtf8), kStatusMilliseconds);
    else
        Msg().Warning(textUtf8);
}

std::string CharSetOf(const TOVKoggetto* object) {
    TOVKset* document = object ? object->Document() : nullptr;
    return document ? document->CharSet() : std::string(kFallbackCharSet);
}

} // namespace

void InstallFormControls() {
    static FormControlFactory factory;
    // Returns early only while this factory is the current one.
    if (CurrentVisualFactory() == &factory) return;
    // Pictures and tables first, so this factory sits in front of theirs whichever is
    // installed first by the program.
    InstallVisualControls();
    factory.fallback = CurrentVisualFactory();
    SetVisualFactory(&factory);
}

const FormMetrics& FormControlMetrics() {
    static FormMetrics metrics;
    static bool measured = false;
    // Measured once, and only after an application exists: until then the default metrics are
    // returned. The unit is the width of 'h' in the application font; a width of zero or less
    // keeps the default.
    if (!measured && qApp) {
        const int unit = QFontMetrics(QApplication::font()).horizontalAdvance(QLatin1Char('h'));
        if (unit > 0) metrics.characterUnit = unit;
        measured = true;
    }
    return metrics;
}

void SetFormFileChooser(FormFileChooser chooser) { ChooserRef() = std::move(chooser); }

void SetFloatingWindowMaker(FloatingWindowMaker maker) { FloatingMakerRef() = std::move(maker); }

void SendFormRequest(const FormRequest& request, QWidget* origin) {
    const auto* control = dynamic_cast<const TMyyVisual*>(origin);
    // The character set comes from the origin's object when the origin is a TMyyVisual, else from
    // the fallback set.
    const std::string charSet = CharSetOf(control ? control->Object() : nullptr);
    using M = FormRequest::Method;
    switch (request.method) {
    case M::Get: {
        // The address is checked before opening. Opening runs asynchronously, so a failure code
        // reaches the error box through the callback.
        if (!OpenableFormAddress(request.url)) {
            Msg().Error(formtext::kNoProgram);
            return;
        }
        ShellOpenAsync("open", CodePage::ToUtf8(request.url, charSet), [](int code) {
            if (code != kShellOk) Msg().Error(formtext::kNoProgram);
        });
        return;
    }
    case M::Post:
    case M::Mail: {
        const FormSender& sender = CurrentFormSender();
        // A missing sender and a sender that returns false are both reported the same way.
        if (!sender || !sender(request)) ReportNotSent(origin, formtext::kNotSent);
        return;
    }
    case M::File: {
        const std::string path = AskForFile(CodePage::ToUtf8(request.url, charSet), origin);
        if (path.empty()) return;
        // An existing file is truncated. The stream is checked after close, so a failed open,
        // write or flush all give the message.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
        out.close();
        if (!out) ReportNotSent(origin, std::string(formtext::kNotSaved) + path);
        return;
    }
    // Any other method is ignored.
    default:
        return;
    }
}

// --- TMyyFormControl ---------------------------------------------------------------------------

std::string TMyyFormControl::CharSet() const { return CharSetOf(m_object); }

QString TMyyFormControl::ToQt(const std::string& bytes) const {
    return QString::fromStdString(CodePage::ToUtf8(bytes, CharSet()));
}

std::string TMyyFormControl::FromQt(const QString& text) const {
    return CodePage::FromUtf8(text.toStdString(), CharSet());
}

// The status byte of the object's record; 0 without an object.
int TMyyFormControl::SubKind() const { return m_object ? m_object->Record().U8(rec::kStatus) : 0; }

bool TMyyFormControl::Dynamic() const { return m_object && m_object->Kind() == TOggettiHel::inputDin; }

void TMyyFormControl::ApplyHint(QWidget* target) {
    if (!m_object || !target) return;
    target->setToolTip(ToQt(m_object->Describe()));
}

} // namespace morvell
