/*
 * Keeps the main window's separate windows: it plugs opening, closing and printing by name into
 * the form's seams, and makes each TFseparato with callbacks that send its links, ebook links and
 * commands back through the main window. m_windows holds guarded pointers, so a window already
 * destroyed reads as null and is skipped or pruned. A window asks to close through its closing
 * signal; the queued handler drops it from the list and deletes it later. The document's
 * before/after-new hooks let open windows keep showing the ebook the main window replaces, and the
 * destructor removes those hooks before deleting the windows that are left.
 */
#include "shell/qt/SeparateWindows.h"

#include "document/TOVKset.h"
#include "document/TOVKsetTexts.h"
#include "frames/qt/TInsiemeCornici.h"
#include "frames/qt/TOVKFrame.h"
#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Options.h"
#include "platform/Shell.h"
#include "services/CartTexts.h"
#include "services/WindowSettings.h"
#include "services/qt/TFseparato.h"
#include "shell/LinkText.h"
#include "shell/qt/PrintCommands.h"
#include "shell/qt/TMainForm.h"
#include "text/qt/TOVKbox.h"

#include <QAction>
#include <QCursor>
#include <QTimer>

#include <filesystem>

namespace morvell {

namespace wt = windowtext;

namespace {

std::optional<WindowSettings> SettingsOf(TOVKoggetto* link) {
    // Without a link or without link data there are no stored settings.
    return link && link->HasData() ? DecodeWindowSettings(link->DataBytes()) : std::nullopt;
}

// The text box a link was clicked in: the source itself, the box of its page view, or the box
// holding the picture clicked.
TOVKbox* TextBoxOf(QObject* source) {
    if (auto* box = qobject_cast<TOVKbox*>(source)) return box;
    if (auto* view = qobject_cast<TOVKpage*>(source)) return view->TextBox();
    // The source may be a widget nested inside a box, such as a picture, so the parents are
    // climbed until a text box turns up.
    for (QObject* o = source; o; o = o->parent())
        if (auto* box = qobject_cast<TOVKbox*>(o)) return box;
    return nullptr;
}

// Where an ebook link clicked in a separate window leads. A separate window never asks for a
// CD: an ebook it cannot find is not shown.
std::optional<EbookPlace> ResolveInWindow(const std::string& text, const std::string& shown, TOVKset& document) {
    const LinkText link = ParseLinkText(text);
    if (link.kind != LinkKind::Ebook) return std::nullopt;
    std::error_code ec;
    // With no ebook shown the base folder stays empty rather than falling back to the current
    // directory.
    const std::string base =
        shown.empty() ? std::string() : std::filesystem::absolute(shown, ec).parent_path().string();
    const EbookTarget target =
        ResolveEbookLink(link, shown, base, [&document](const std::string& path) -> std::optional<std::string> {
            const std::string stored = options::ReadKey(texts::kCdDriveKey, texts::kCdDriveValue);
            if (stored.empty() || stored == options::kNotFound) return std::nullopt;
            // The false argument never asks for a folder. Without a usable stored CD folder the
            // resolver gives nothing, so the link leads nowhere.
            return document.ResolveCdFolder(path, false);
        });
    EbookPlace place;
    place.page = target.page;
    // A link into the ebook already shown keeps that path and only changes the page, without
    // checking the file again.
    if (target.sameEbook) {
        place.path = shown;
        return place;
    }
    if (!target.path || !FileExists(*target.path)) return std::nullopt;
    place.path = *target.path;
    return place;
}

} // namespace

SeparateWindows::SeparateWindows(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName("SeparateWindows");
    MainFormSeams& seams = form.Seams();
    seams.separateWindow = [this](TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name,
                                  std::int32_t anchor, QObject* source) { Open(link, target, mode, name, anchor, source); };
    seams.closeWindow = [this](const std::string& name) { CloseByName(name); };
    seams.printNamed = [this](const std::string& name) { PrintByName(name); };
    // A window showing the ebook the main window leaves goes on showing it from its own copy.
    TOVKset* document = form.Document();
    // These hooks reach only windows that are not closing, because they go through Windows().
    document->OnBeforeNew = [this] {
        for (TFseparato* window : Windows()) window->RememberEbook();
    };
    document->OnAfterNew = [this] {
        for (TFseparato* window : Windows()) window->KeepEbook();
    };
}

SeparateWindows::~SeparateWindows() {
    // The hooks hold `this`, so they are cleared before the object goes.
    if (TOVKset* document = m_form.Document()) {
        document->OnBeforeNew = nullptr;
        document->OnAfterNew = nullptr;
    }
    // The windows are children of the form; deleting them here keeps any still open from outliving
    // this object's callbacks.
    for (const auto& window : m_windows) delete window.data();
}

TFseparato* SeparateWindows::Create() {
    auto* window = new TFseparato(*m_form.Document(), &m_form);
    window->HandToMain = [this](TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link) {
        m_form.EditorDoLink(sender, source, link);
    };
    window->OpenWindow = [this](TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name,
                                std::int32_t anchor, QObject* source) {
        // Mode 1 looks through the main window's frames first, as a link of the main window does.
        if (mode == 1 && m_form.Editor()->ShowInNamedFrame(name, target, anchor, 0)) return;
        Open(link, target, mode, name, anchor, source);
    };
    window->ResolveEbook = [this](const std::string& text, const std::string& shown) {
        return ResolveInWindow(text, shown, *m_form.Document());
    };
    window->OpenAddress = [](const std::string& address) { ShellOpenAsync("open", address, [](int) {}); };
    window->MainCommand = [this](const char* name) {
        if (QAction* action = m_form.Action(name)) action->trigger();
    };
    // The window asks to go; it is destroyed once its own handlers have returned.
    connect(window, &TFseparato::closing, this,
            [this](TFseparato* closing) {
                // Entries that are already null are pruned in the same pass, so the list never
                // grows with dead pointers.
                std::erase_if(m_windows, [closing](const QPointer<TFseparato>& w) { return w == closing || !w; });
                // deleteLater defers destruction, so the window's own code that emitted closing
                // can still return safely.
                closing->deleteLater();
            },
            Qt::QueuedConnection);
    m_windows.emplace_back(window);
    return window;
}

TFseparato& SeparateWindows::FindOrCreate(const std::string& name) {
    // Windows that are closing are passed over, so a name being closed gets a fresh window
    // instead.
    if (name != wt::kNewWindow && name != wt::kPopupWindow)
        for (const auto& window : m_windows)
            if (window && !window->Closing() && LowerAscii(window->Name()) == LowerAscii(name)) return *window;
    return *Create();
}

void SeparateWindows::Open(TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name,
                           std::int32_t anchor, QObject* source) {
    if (!m_form.Document() || !target) return;
    // Byte 17 of the link's record is handed through unchanged; 255 stands in when there is no
    // link.
    const int option = link ? link->Record().U8(17) : 255;
    switch (mode) {
    case 1: {
        // A frame of that name in a separate window, else a new window named after it.
        for (const auto& window : m_windows)
            if (window)
                if (QObject* found = window->FindByName(name)) {
                    // A named object that is a frame with a page view is shown in place. Any other
                    // match, such as the window itself, is filled whole with flag 3.
                    if (auto* frame = dynamic_cast<TOVKFrame*>(found); frame && frame->PageView())
                        window->FrameSet()->ShowInFrameOf(frame->PageView(), target, anchor, 0);
                    else
                        window->ShowInWindow(target, anchor, 3, option);
                    return;
                }
        TFseparato& window = *Create();
        // The new window has no stored settings, only the name. The same call is made before and
        // after showing.
        window.ApplyWindowSettings(std::nullopt, name);
        window.ShowInWindow(target, anchor, 1, option);
        window.ApplyWindowSettings(std::nullopt, name);
        return;
    }
    case 2: {
        TFseparato& window = FindOrCreate(name);
        window.ApplyWindowSettings(SettingsOf(link), name);
        window.ShowInWindow(target, anchor, 1, option);
        return;
    }
    case 3:
        // kNewWindow always makes a window (see FindOrCreate), so mode 3 never reuses one.
        FindOrCreate(wt::kNewWindow).ShowInWindow(target, anchor, 0, option);
        return;
    case 4: {
        // Only a link clicked in text opens a pop-up; it opens at the click.
        TOVKbox* box = TextBoxOf(source);
        if (!box) return;
        TFseparato& window = FindOrCreate(wt::kPopupWindow);
        window.ApplyWindowSettings(SettingsOf(link), name);
        // When the box has no recorded click, the pop-up opens at the current mouse position.
        const QPoint click = box->LastClickOnScreen().value_or(QCursor::pos());
        window.PlaceAt(click.x(), click.y());
        window.ShowInWindow(target, anchor, 2, option);
        return;
    }
    default:
        return;
    }
}

bool SeparateWindows::CloseByName(const std::string& name) {
    for (const auto& window : m_windows)
        if (window && !window->Closing() && LowerAscii(window->Name()) == LowerAscii(name)) {
            // Only the first matching window is closed. It stays listed until its queued closing
            // handler removes it.
            window->close();
            return true;
        }
    return false;
}

void SeparateWindows::PrintByName(const std::string& name) {
    // PrintCommands is found among the form's children, so printing by name does nothing without
    // one.
    auto* commands = m_form.findChild<PrintCommands*>();
    if (!commands) return;
    for (const auto& window : m_windows)
        if (window)
            if (QObject* found = window->FindByName(name)) {
                auto* frame = dynamic_cast<TOVKFrame*>(found);
                // PrintFrame climbs from this object to a page view. A named match that is not a
                // frame prints the window's main page.
                commands->PrintFrame(frame && frame->PageView() ? static_cast<QObject*>(frame->PageView())
                                                                : window->FrameSet()->MainPageView());
                return;
            }
    // Separate windows are searched first; the main window's frames are used only when none of
    // them has the name.
    if (TOVKFrame* frame = m_form.Editor()->FindFrame(name))
        commands->PrintFrame(frame->PageView());
}

std::vector<TFseparato*> SeparateWindows::Windows() const {
    std::vector<TFseparato*> list;
    for (const auto& window : m_windows)
        if (window && !window->Closing()) list.push_back(window);
    return list;
}

} // namespace morvell
