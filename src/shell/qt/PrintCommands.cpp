#include "shell/qt/PrintCommands.h"

#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "print/PrintTexts.h"
#include "print/qt/TFprint.h"
#include "print/qt/TPageSetup.h"
#include "shell/qt/TMainForm.h"
#include "text/qt/TOVKbox.h"

namespace morvell {

namespace pt = printtext;

namespace {

// The options as stored: text colours, the image scale (the default when absent or not a
// number) and, when asked, the two backgrounds.
morvell::PrintOptions StoredOptions(bool withBackgrounds) {
    const auto on = [](const char* name) { return options::ReadOption(name) == "1"; };
    morvell::PrintOptions stored{on(pt::kPrintAsBlack), withBackgrounds && on(pt::kPrintBackground),
                                 withBackgrounds && on(pt::kPrintTableBackground), kDefaultImageScale};
    try {
        stored.imageScale = ClampImageScale(std::stoll(options::ReadOption(pt::kPrintScale)));
    } catch (const std::exception&) {
        // Absent or not a number: the default scale.
    }
    return stored;
}

} // namespace

PrintCommands::PrintCommands(TMainForm& form)
    : QObject(&form), m_form(form) {
    setObjectName("PrintCommands");
    MainFormSeams& seams = form.Seams();
    seams.print = [this] { Print(); };
    seams.printCurrent = [this] { PrintCurrent(); };
    seams.printAll = [this] { PrintAll(); };
    seams.printOptions = [this] { PrintOptions(); };
    seams.printerSetup = [this] { PrinterSetup(); };
    seams.pageMargins = [this] { PageMargins(); };
    seams.printFrame = [this](QObject* source) { PrintFrame(source); };
}

PrintCommands::~PrintCommands() = default;

TPageSetup& PrintCommands::Setup() {
    // Made on first use: a printer object asks the print system for its printers, which no
    // start of the reader should wait for.
    if (!m_setup) m_setup = std::make_unique<TPageSetup>();
    return *m_setup;
}

bool PrintCommands::EnsureProfile() {
    if (Setup().LoadProfile(pt::kProfileName)) return true;
    PrinterSetup();
    return false;
}

void PrintCommands::FocusPage() {
    if (TInsiemeCornici* editor = m_form.Editor()) editor->FocusCurrentControl();
}

void PrintCommands::Print() {
    TOVKset* document = m_form.Document();
    if (!document || !EnsureProfile()) return;
    TFprint dialog(*document, Setup(), TFprint::Mode::Print, m_form.Editor()->MainPageNumber(), &m_form);
    RunDialog ? RunDialog(dialog) : dialog.exec();
    FocusPage();
}

void PrintCommands::PrintCurrent() {
    TOVKset* document = m_form.Document();
    if (!document || !EnsureProfile()) return;
    // The background options of the dialog do not apply here: text, pictures and tables only.
    const morvell::PrintOptions printOptions = StoredOptions(false);
    std::string error;
    if (!TFprint::PrintThrough(*document, Setup().Printer(), Setup().Margins(), {m_form.Editor()->MainPageNumber()},
                               printOptions, true, error))
        Msg().Error(pt::kNoPrinter);
    FocusPage();
}

void PrintCommands::PrintAll() {
    TOVKset* document = m_form.Document();
    if (!document || !EnsureProfile()) return;
    TFprint dialog(*document, Setup(), TFprint::Mode::Print, m_form.Editor()->MainPageNumber(), &m_form);
    dialog.AddAllInOrder();
    dialog.PrintPages();
    FocusPage();
}

void PrintCommands::PrintOptions() {
    TOVKset* document = m_form.Document();
    if (!document || !EnsureProfile()) return;
    TFprint dialog(*document, Setup(), TFprint::Mode::Options, m_form.Editor()->MainPageNumber(), &m_form);
    RunDialog ? RunDialog(dialog) : dialog.exec();
    FocusPage();
}

void PrintCommands::PrinterSetup() {
    // Errors of the profile do not matter: the dialog sets everything anew. It saves under the
    // name print commands ask for, so the next command finds the profile it made.
    if (!Setup().LoadProfile(pt::kProfileName)) Setup().SetProfileName(pt::kProfileName);
    Setup().PrinterSetup(&m_form);
    FocusPage();
}

void PrintCommands::PageMargins() {
    if (!Setup().LoadProfile(pt::kProfileName)) Setup().SetProfileName(pt::kProfileName);
    Setup().PageSetup(&m_form);
    FocusPage();
}

void PrintCommands::PrintFrame(QObject* source) {
    TOVKset* document = m_form.Document();
    TInsiemeCornici* editor = m_form.Editor();
    if (!document || !editor || !editor->ReadOnly()) return;
    std::int32_t page = editor->MainPageNumber();
    for (QObject* o = source; o; o = o->parent())
        if (auto* view = dynamic_cast<TOVKpage*>(o)) {
            page = view->PageIndex();
            break;
        }
    if (!Setup().LoadProfile(pt::kProfileName)) {
        Msg().Warning(pt::kUsePrinterSetup);
        return;
    }
    if (!Setup().PrinterSetup(&m_form)) return; // cancelled: nothing prints
    const morvell::PrintOptions printOptions = StoredOptions(true);
    std::string error;
    if (!TFprint::PrintThrough(*document, Setup().Printer(), Setup().Margins(), {page}, printOptions, true, error))
        Msg().Error(std::string(pt::kNoPrinter) + " (" + error + ")");
    editor->setFocus();
}

} // namespace morvell
