// The reader's process: command-line switches (installer, uninstaller, folder removal),
// the splash window, the main window and its event loop, and the command that may run
// once the loop has ended.
#include "document/TOVKset.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Trash.h"
#include "platform/qt/StartupWarmUp.h"
#include "platform/qt/PngWriter.h"
#include "platform/qt/QtMessages.h"
#include "shell/ExitCommand.h"
#include "shell/FolderRemoval.h"
#include "shell/Installer.h"
#include "shell/StartupChoice.h"
#include "shell/StartupSwitches.h"
#include "shell/StartupTexts.h"
#include "shell/qt/TFabout.h"
#include "shell/qt/QtServices.h"
#include "shell/DdeMacro.h"
#include "shell/qt/SplashFirstMessages.h"
#include "shell/qt/TDdeServer.h"
#include "shell/qt/TMainForm.h"
#include "controls/qt/QtTimerDriver.h"
#include "controls/qt/ToolbarIcons.h"
#include "frames/qt/TOVKCustomFrameSet.h"
#include "visual/qt/MediaControls.h"
#include "frames/qt/TMyyFloating.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <QtGlobal>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace morvell;

namespace {

// Options of this program that are not part of the reader's own command line.
struct ProcessOptions {
    std::string snapshot; // --snapshot FILE.png: draw the main window into a file and quit
    bool snapshotMissingFile = false;
    bool newWindow = false; // --new-window: a reader of its own even when one runs
};

constexpr const char* kNoDisplay =
    "morvell: cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session)\n";

// Qt ends the process with a long text of its own when it finds no display; the user gets one
// line and the exit code of a failed start instead.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        if (message.contains(QLatin1String("platform plugin")) || message.contains(QLatin1String("display"))) {
            std::fputs(kNoDisplay, stderr);
            std::_Exit(1);
        }
        std::fprintf(stderr, "morvell: %s\n", message.toLocal8Bit().constData());
        std::_Exit(1);
    }
    if (type == QtCriticalMsg || type == QtWarningMsg) {
        // Quiet about the display probing; other warnings go to the terminal as Qt writes them.
        if (message.contains(QLatin1String("could not connect to display"))) return;
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

bool NeedsDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return false; // offscreen, vnc, eglfs ... bring their own
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

// A second start with an ebook hands it to the reader already running ("SHOW path|page").
// True when the running reader took it.
bool HandOver(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--new-window" || a == "--snapshot" || a == "--dde") return false;
        args.push_back(a);
    }
    if (EvaluateSwitches(args).mode != StartupMode::Normal) return false;
    std::string path = CommandLinePath(args);
    if (path.empty()) return false;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::is_regular_file(absolute, ec)) return false;
    std::string macro = "SHOW " + absolute.lexically_normal().string();
    for (const std::string& request : PageRequests(args, path)) {
        macro += request.substr(request.rfind('|'));
        break;
    }
    return SendDdeRequest(DdeSocketPath(), macro, 3000, nullptr) == DdeSendResult::Sent;
}

std::vector<std::string> Arguments(ProcessOptions& options) {
    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        // File names keep their bytes, whatever the locale's encoding.
        const std::string arg = QFile::encodeName(all[i]).toStdString();
        if (arg == "--new-window") {
            options.newWindow = true;
            continue;
        }
        if (arg == "--snapshot") {
            if (i + 1 < all.size())
                options.snapshot = QFile::encodeName(all[++i]).toStdString();
            else
                options.snapshotMissingFile = true;
            continue;
        }
        args.push_back(arg);
    }
    return args;
}

void RunReader(QApplication& app, const std::vector<std::string>& args, const std::string& programFolder,
               const StartupSwitches& switches, const ProcessOptions& options, BackgroundPngWriter& snapshot) {
    // A picture drawn for a script has no splash to show.
    QPointer<TFabout> splash;
    // A box raised while the splash shows would sit behind it: the splash goes first.
    QtMessages boxes;
    SplashFirstMessages messages(boxes, nullptr);
    Messages& previous = Msg();
    if (options.snapshot.empty()) {
        splash = new TFabout(TFabout::Mode::Splash);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        messages.SetSplash(splash);
        SetMessages(&messages);
        AwaitFontConfiguration();
        splash->ShowAtOnce();
    }
    SetApplicationTitle(startup_texts::kApplicationName);

    StartupRequest request{args, programFolder, QDir::currentPath().toStdString(), switches.brochure};
    TMainForm window(std::move(request));
    // Requests of other programs, and ebooks handed over by later starts of the reader.
    TDdeServer dde;
    if (options.snapshot.empty() && dde.Listen())
        dde.OnMacro = [&window](const std::string& macro) { window.DdeMacro(macro); };
    // The splash is a window of its own: the loop must end with the main window, not with it.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &TMainForm::closed, &app, &QCoreApplication::quit);

    bool grabbed = false;
    if (!options.snapshot.empty()) {
        QObject::connect(&window, &TMainForm::presented, &window, [&]() {
            if (grabbed) return;
            grabbed = true;
            delete splash.data();
            // One more turn of the loop, so that the layout requests the presentation posted
            // (bars shown or hidden, the page's frames) are settled; grab() paints itself.
            // The picture is compressed and written while the window and the application close.
            QTimer::singleShot(0, &window, [&]() {
                window.setUpdatesEnabled(true);
                snapshot.Start(window.grab().toImage(), QFile::decodeName(options.snapshot.c_str()));
                window.close();
            });
        });
    }
    // A snapshot is drawn by grab() alone: the window is never put on the screen, so nothing
    // flashes on the desktop and the page is not painted twice.
    window.SetNeverOnScreen(!options.snapshot.empty());
    // Drawn once, by the grab: not also while the ebook opens and the presentation settles.
    if (!options.snapshot.empty()) window.setUpdatesEnabled(false);
    window.show();
    app.exec();
    SetMessages(&previous);
    delete splash.data();
}

// The reader's application, from its object to its end; a --snapshot picture may still be
// being written when it returns.
int RunApplication(int argc, char** argv, BackgroundPngWriter& snapshot, std::string& snapshotPath) {
    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    const StartupWarmUp::Wait fontList = warmUp.FillFontDatabase();
    QApplication::setApplicationName(QString::fromUtf8(startup_texts::kApplicationName));
    QApplication::setApplicationVersion(QStringLiteral(MORVELL_VERSION));
    // Prices and measures are written and read with "." whatever the user's locale; Qt has
    // just set the C library's locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    InstallQtServices(true);
    // The toolbar's pictures, at the size the style gives toolbars, are drawn by the worker
    // while this thread builds the window.
    warmUp.ThenOnWorker([side = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize)] {
        PrepareToolbarIcons(side);
    });
    // Tables and pictures on the page get their own controls.
    InstallVisualControls();
    // Sound, video, Flash, prototypes and data objects too; they stay silent in a frame set
    // that jumps on by itself.
    InstallMediaControls();
    SetAutoJumpQuery([](const QWidget* control) {
        for (const QWidget* w = control; w; w = w->parentWidget())
            if (auto* frameSet = qobject_cast<const TOVKCustomFrameSet*>(w)) return frameSet->AutoJump();
        return false;
    });
    // Form elements, markers and floating windows too.
    InstallFloatingWindows();
    // Only the reader honours an ebook's wish to be deleted when it closes, and then only as
    // far as the trash, from where the user can put it back.
    TOVKset::SetDeleteOnCloseAction([](const std::string& path) { MoveToTrash(path); });
    // The one platform timer behind every lightweight timer of the reader's controls, for as
    // long as the program runs.
    QtTimerDriver sharedTimer;

    ProcessOptions options;
    const std::vector<std::string> args = Arguments(options);
    snapshotPath = options.snapshot;
    if (options.snapshotMissingFile) {
        std::fputs("morvell: --snapshot needs a file name\n", stderr);
        return 2;
    }
    const std::string programPath = ProgramPath(argc > 0 ? argv[0] : "");
    const std::string programFolder = ProgramFolder(programPath);
    const StartupSwitches switches = EvaluateSwitches(args);

    if (switches.mode == StartupMode::Install) SetApplicationTitle(startup_texts::kTitleInstall);
    if (switches.mode == StartupMode::Uninstall) SetApplicationTitle(startup_texts::kTitleUninstall);
    // The folder-removal question carries the program's own name.
    if (switches.mode == StartupMode::DeleteFolder) SetApplicationTitle(startup_texts::kApplicationName);

    // The free-resources check of old desktop systems (a fixed pool of window handles) has
    // no counterpart here: memory is virtual and a window cannot exhaust it, so the start
    // goes straight on.

    Installer installer(programPath, programFolder);
    switch (switches.mode) {
    case StartupMode::Install:
        installer.Install(args, switches.installWithoutMenu);
        RunReader(app, args, programFolder, switches, options, snapshot);
        break;
    case StartupMode::Uninstall:
        installer.Uninstall(args, PendingExitCommand());
        break;
    case StartupMode::DeleteFolder:
        RemoveFolder(args);
        break;
    case StartupMode::Normal:
        RunReader(app, args, programFolder, switches, options, snapshot);
        break;
    }

    if (PendingExitCommand().IsSet() && RunExitCommand(PendingExitCommand()) < 0)
        std::fprintf(stderr, "morvell: cannot start %s\n", PendingExitCommand().program.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Asked from a terminal, possibly without a display: answer before any window exists.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(startup_texts::kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", startup_texts::kApplicationName, MORVELL_VERSION);
            return 0;
        }
    }

    // A request for the running reader: no window of this process is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dde") != 0) continue;
        if (i + 1 >= argc) {
            std::fputs("morvell: --dde needs a request, for example --dde \"SHOW /path/book.ovk|3\"\n", stderr);
            return 2;
        }
        std::string error;
        if (SendDdeRequest(DdeSocketPath(), argv[i + 1], 3000, &error) != DdeSendResult::Sent) {
            std::fprintf(stderr, "morvell: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (HandOver(argc, argv)) return 0;
    qInstallMessageHandler(NoDisplayHandler);
    if (NeedsDisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }

    BackgroundPngWriter snapshot;
    std::string snapshotPath;
    int result = RunApplication(argc, argv, snapshot, snapshotPath);
    // The application is gone: the options store closes now, while a --snapshot picture may
    // still be being written, not after it among the static destructors.
    Registry::Current().Close();
    if (!snapshot.Finish()) {
        std::fprintf(stderr, "morvell: cannot write %s\n", snapshotPath.c_str());
        result = 1;
    }
    return result;
}
