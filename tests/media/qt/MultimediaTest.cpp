// Multimedia controls in a real page view with Qt's real player: sounds and videos the test
// writes itself play headless to their end as often as the object says, "mmode" 1 runs its
// deferred start, an editable page and a Flash object show their labels, and media files that
// are broken, unknown or large end in a label instead of a crash or a hang.
#include "pagecopy/PageCopyFixture.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Shell.h"
#include "support/MediaFixtures.h"
#include "support/TestSupport.h"
#include "visual/MediaTexts.h"
#include "visual/qt/MediaControls.h"
#include "visual/qt/TMyMediaPlayer.h"
#include "visual/qt/TMyyMultimedia.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace morvell {
namespace {

using K = TOggettiHel;
using test::Wav;

// GStreamer is the backend that plays without a sound card (its automatic sink falls back to
// a silent one); Qt chooses the backend once, at the first player.
const bool kBackendChosen = [] {
    // Only set when unset, so a backend chosen by the environment wins. This runs during static
    // initialisation, before any test creates a player.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return true;
}();

// A short Ogg Theora video from GStreamer's test source; "" when gst-launch-1.0 is missing.
std::string Video(const test::TempDir& dir, int frames = 10) {
    // Searched on PATH; without it the video tests skip rather than fail.
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty()) return {};
    const std::string path = (dir / "clip.ogv").string();
    // Runs synchronously and returns the exit code. At 10 frames per second the default of 10
    // frames makes a one-second clip of 160 by 120.
    const int rc = QProcess::execute(
        gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(frames),
              QStringLiteral("!"), QStringLiteral("video/x-raw,width=160,height=120,framerate=10/1"),
              QStringLiteral("!"), QStringLiteral("theoraenc"), QStringLiteral("!"), QStringLiteral("oggmux"),
              QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + QString::fromStdString(path)});
    // Read back as bytes because Show stores the file's bytes inside the ebook, not a path.
    return rc == 0 ? test::ReadFile(path) : std::string();
}

// Gives each test a visible, read-only 500 by 400 page view on the document from PageCopyTest,
// plus a temporary folder for generated videos.
class MultimediaTest : public test::PageCopyTest {
protected:
    // Control kinds are installed before any page is set, so the multimedia tag on a page can
    // become a TMyyMultimedia. The view is shown and events are processed so it is on screen
    // before the first page.
    MultimediaTest() {
        InstallVisualControls();
        InstallMediaControls();
        view.SetDocument(&m_doc);
        view.SetReadOnly(true);
        view.resize(500, 400);
        view.show();
        QApplication::processEvents();
    }
    // The view is cleared first so the controls and their players stop before the fixture's
    // document goes away. The shell opener is reset because the Flash test installs one that
    // captures a local vector.
    ~MultimediaTest() override {
        view.Clear();
        SetShellOpener(nullptr);
    }
    // A page with one multimedia object of `kind` playing `bytes` stored as `name`.
    TMyyMultimedia* Show(int kind, const std::string& name, const std::string& bytes, bool autoplay, int plays) {
        // -1 is stored when no name is given, so the record points at no file.
        std::int32_t file = -1;
        if (!name.empty()) {
            TOVKoggetto& link = Add(K::genLink, 4, [&](OVKRecord& r) {
                r.SetStr(5, 78, name);
                r.SetU8(84, 0);
            });
            link.SetData(bytes);
            file = MakeReference(K::genLink, link.Index());
        }
        // Offset 17 takes the file reference, 25 the autoplay flag and 27 the play count. 33 and
        // 35 hold 160 and 120, the size a video control takes in AVideoPlaysToItsEnd.
        const int media = Add(K::multiMedia, kind, [&](OVKRecord& r) {
                              r.SetI32(17, file);
                              r.SetU8(25, autoplay ? 1 : 0);
                              r.SetI16(27, static_cast<std::int16_t>(plays));
                              r.SetI16(33, 160);
                              r.SetI16(35, 120);
                              r.SetU8(37, 0);
                          }).Index();
        auto& page = static_cast<TOVKtesto&>(AddPage("<Z S0 >media: " + test::Tag(test::Ref(K::multiMedia, media)) + '\0'));
        view.SetPage(&page);
        // Events run here, so anything the control defers has already started when Show returns.
        // ModeOneStartsLaterAndNudgesThePanelFirst builds its page by hand to avoid this.
        QApplication::processEvents();
        for (int i = 0; i < view.Controls().Count(); ++i)
            if (auto* c = dynamic_cast<TMyyMultimedia*>(view.Controls().At(i))) return c;
        return nullptr;
    }
    // A control without a player counts as not playing.
    static bool Playing(const TMyyMultimedia* m) {
        return m->Player() && m->Player()->GetMode() == TMyMediaPlayer::Mode::Playing;
    }

    test::TempDir dir;
    TOVKpage view;
};

TEST_F(MultimediaTest, ASoundPlaysThreeTimesAndStops) {
    TMyyMultimedia* m = Show(2, "ding.wav", Wav(0.3), true, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Kind(), MediaKind::Audio);
    // The file was written into the ebook's own temporary folder.
    EXPECT_EQ(std::filesystem::path(m->MediaPath()).parent_path(), std::filesystem::path(m_doc.TempFolder()));
    // An audio control takes the icon size, not the 160 by 120 stored in the record.
    EXPECT_EQ(m->size(), QSize(TMyyMultimedia::kIconSize, TMyyMultimedia::kIconSize));
    // Three plays of the 0.3 s sound take about a second; the 20 s limit only allows for a slow
    // backend.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->Player()->PlaysStarted() == 3 && !Playing(m); }, 20000))
        << m->Player()->PlaysStarted() << " plays, label " << m->InfoText();
    EXPECT_TRUE(m->Player()->Backend()->AtEnd());
    // Long enough for two more plays of 0.3 s, so a fourth start would have shown up by now.
    QTest::qWait(800);
    EXPECT_EQ(m->Player()->PlaysStarted(), 3);
    EXPECT_EQ(m->PlaysRemaining(), 0);
}

TEST_F(MultimediaTest, MinusOneRepeatsUntilThePageIsLeftAndZeroNeverStarts) {
    // With -1 plays there is no count: four or more starts show it goes past any small count, and
    // PlaysRemaining stays -1.
    TMyyMultimedia* endless = Show(1, "loop.wav", Wav(0.2), true, -1);
    ASSERT_NE(endless, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless->Player()->PlaysStarted() >= 4; }, 20000));
    EXPECT_EQ(endless->PlaysRemaining(), -1);
    view.Clear(); // leaving the page stops the player with its control

    TMyyMultimedia* never = Show(1, "quiet.wav", Wav(0.2), true, 0);
    ASSERT_NE(never, nullptr);
    // With 0 plays nothing may start; 700 ms is more than three lengths of the 0.2 s sound.
    QTest::qWait(700);
    EXPECT_EQ(never->Player()->PlaysStarted(), 0);
    EXPECT_FALSE(Playing(never));
}

TEST_F(MultimediaTest, AVideoPlaysToItsEnd) {
    const std::string video = Video(dir);
    if (video.empty()) GTEST_SKIP() << "gst-launch-1.0 is needed to make the test video";
    // One play of the one-second clip, so the wait below ends at the end of its only play.
    TMyyMultimedia* m = Show(3, "clip.ogv", video, true, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Kind(), MediaKind::Video);
    ASSERT_NE(m->Panel(), nullptr);
    EXPECT_EQ(m->size(), QSize(160, 120));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m->Player()->PlaysStarted() == 1 && m->Player()->Backend()->AtEnd(); },
        20000))
        << m->InfoText();
    EXPECT_GT(m->Player()->Length(), 0);
    // After a play without errors the info label stays hidden.
    EXPECT_FALSE(m->InfoLabel()->isVisible());
}

TEST_F(MultimediaTest, ModeOneStartsLaterAndNudgesThePanelFirst) {
    // Five frames at 10 per second make a half-second clip.
    const std::string video = Video(dir, 5);
    if (video.empty()) GTEST_SKIP() << "gst-launch-1.0 is needed to make the test video";
    m_doc.SetProperty("mmode", "1");
    // Built without processing events, so the deferred messages have not run yet.
    TOVKoggetto& link = Add(K::genLink, 4, [](OVKRecord& r) { r.SetStr(5, 78, "clip.ogv"); });
    link.SetData(video);
    const int media = Add(K::multiMedia, 3, [&](OVKRecord& r) {
                          r.SetI32(17, MakeReference(K::genLink, link.Index()));
                          r.SetU8(25, 1);
                          r.SetI16(27, 1);
                          r.SetI16(33, 160);
                          r.SetI16(35, 120);
                          r.SetU8(37, 0);
                      }).Index();
    auto& page = static_cast<TOVKtesto&>(AddPage("<Z S0 >" + test::Tag(test::Ref(K::multiMedia, media)) + '\0'));
    view.SetPage(&page);
    // The control is found without processing events, unlike in Show, so the trace can be checked
    // before any deferred message runs.
    TMyyMultimedia* m = nullptr;
    for (int i = 0; i < view.Controls().Count(); ++i)
        if (auto* c = dynamic_cast<TMyyMultimedia*>(view.Controls().At(i))) m = c;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Trace().empty()) << "not opened while the page is built";
    EXPECT_EQ(m->Player()->GetMode(), TMyMediaPlayer::Mode::NotReady);
    // Read before the deferred steps, so the later check shows that growing and shrinking leave
    // the panel at the height it had before them.
    const int panelHeight = m->Panel()->height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m->Trace().empty() && m->Trace().back() == "play"; }, 5000));
    // The whole deferred start in order: messages 0, 12 and 13 interleaved with opening, sizing
    // and play. Any other order fails here.
    EXPECT_EQ(m->Trace(), (std::vector<std::string>{"msg 0", "open", "msg 12", "rect", "grow", "msg 13", "shrink", "play"}));
    EXPECT_EQ(m->Panel()->height(), panelHeight);
    EXPECT_FALSE(m->StartPending());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m->Player()->Backend()->AtEnd(); }, 20000));
}

TEST_F(MultimediaTest, AnEditablePageShowsTheLabelAndOpensNothing) {
    view.SetReadOnly(false);
    // The bytes are not a video, but on an editable page nothing is opened, so no error appears
    // and the edit label shows instead.
    TMyyMultimedia* m = Show(3, "clip.ogv", "not really a video", true, 1);
    ASSERT_NE(m, nullptr);
    QTest::qWait(200);
    EXPECT_TRUE(m->InfoLabel()->isVisible());
    EXPECT_TRUE(m->InfoLabel()->text().startsWith(QStringLiteral("F11 per vedere Multimedia."))) << m->InfoLabel()->text().toStdString();
    EXPECT_EQ(m->Player()->GetMode(), TMyMediaPlayer::Mode::NotReady);
    EXPECT_TRUE(m->Player()->Backend()->File().isEmpty());
}

TEST_F(MultimediaTest, AFrameSetThatJumpsOnKeepsMediaSilent) {
    // Every widget is reported as jumping on. The query is cleared right after Show, so the
    // control must decide while it is being built.
    SetAutoJumpQuery([](const QWidget*) { return true; });
    TMyyMultimedia* m = Show(2, "ding.wav", Wav(0.2), true, 3);
    SetAutoJumpQuery(nullptr);
    ASSERT_NE(m, nullptr);
    QTest::qWait(500);
    EXPECT_EQ(m->Player()->PlaysStarted(), 0);
    EXPECT_TRUE(m->InfoLabel()->isVisible());
    EXPECT_EQ(m->InfoLabel()->text(), QStringLiteral("Multimedia"));
}

TEST_F(MultimediaTest, FlashShowsItsFileNameOrOffersTheMovieToTheDesktop) {
    // A .mov under the Flash kind is not played; its file name, with its case kept, becomes the
    // label.
    TMyyMultimedia* mov = Show(5, "Intro.mov", "moov", false, 0);
    ASSERT_NE(mov, nullptr);
    EXPECT_EQ(mov->Kind(), MediaKind::Flash);
    EXPECT_EQ(mov->InfoLabel()->text(), QStringLiteral("Intro.mov"));
    EXPECT_TRUE(mov->InfoLabel()->isVisible());
    view.Clear();

    std::vector<std::string> opened;
    // Instead of starting a desktop program, the opener records each file and reports success.
    SetShellOpener([&](const std::string&, const std::string& file) {
        opened.push_back(file);
        return kShellOk;
    });
    TMyyMultimedia* swf = Show(5, "movie.swf", "FWS", false, 0);
    ASSERT_NE(swf, nullptr);
    EXPECT_TRUE(swf->InfoLabel()->text().startsWith(QString::fromUtf8("Macromedia Flash™ non disponibile.")));
    const auto click = [&] {
        QTest::mouseClick(swf->InfoLabel(), Qt::LeftButton);
        QApplication::processEvents();
    };
    // The first click is answered no: exactly one question is asked and nothing is opened.
    m_messages.QueueAnswer(false);
    click();
    ASSERT_EQ(m_messages.Entries().size(), 1u);
    EXPECT_EQ(m_messages.Entries()[0].kind, MessageKind::Question);
    EXPECT_TRUE(opened.empty());
    // Answered yes, the second click opens the movie. It is written to the ebook's temporary
    // folder with its stored bytes.
    m_messages.QueueAnswer(true);
    click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 3000));
    EXPECT_EQ(std::filesystem::path(opened[0]).parent_path(), std::filesystem::path(m_doc.TempFolder()));
    EXPECT_EQ(test::ReadFile(opened[0]), "FWS");
}

TEST_F(MultimediaTest, BrokenUnknownAndLargeFilesEndInALabel) {
    const std::string wav = Wav(0.5);
    struct Case {
        const char* name;
        std::string bytes;
        bool error; // the label shows a device error; otherwise the medium just ends early
    };
    // Junk with an unknown extension, text named as a sound, an empty file and a 24 MiB
    // (25,165,824 byte) file should all end in a device error label. The first third of a real
    // sound should play short and end without one.
    const Case cases[] = {
        {"junk.xyz", std::string(5000, '\x5A'), true},
        {"text.wav", "hello, not a sound", true},
        {"empty.wav", "", true},
        {"large.avi", std::string(24u << 20, '\0'), true},
        {"cut.wav", wav.substr(0, wav.size() / 3), false},
    };
    for (const Case& c : cases) {
        TMyyMultimedia* m = Show(1, c.name, c.bytes, true, 3);
        ASSERT_NE(m, nullptr) << c.name;
        // The wait ends on an error label or once all three plays have run, whichever comes first.
        // A hang shows up as a timeout naming the case.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return IsErrorText(m->InfoText()) ||
                       (m->PlaysRemaining() == 0 && !Playing(m) && m->Player()->PlaysStarted() > 0);
            },
            20000))
            << c.name;
        if (c.error) {
            EXPECT_TRUE(m->InfoLabel()->isVisible()) << c.name;
            // Error labels are checked only for their leading dot and their visibility, not their
            // full text.
            EXPECT_TRUE(m->InfoText().starts_with(".")) << c.name << ": " << m->InfoText();
        }
        // Cleared before the next case so the previous control's player stops.
        view.Clear();
    }
}

// FormatError and AccessDeniedError map by kind alone, whatever the text. ResourceError is decided
// by its message, and a message matching neither known code gives 257.
TEST(DeviceCodes, BackendConditionsMapOntoTheTwoKnownCodes) {
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::FormatError, "x"), kDeviceNoPlayer);
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::ResourceError, "Could not determine type of stream."), kDeviceNoPlayer);
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::ResourceError, "Your GStreamer installation is missing a plug-in."),
              kDeviceNoPlayer);
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::AccessDeniedError, "x"), kDeviceFileInUse);
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::ResourceError, "Device or resource busy"), kDeviceFileInUse);
    EXPECT_EQ(DeviceCodeOf(QMediaPlayer::ResourceError, "Resource not found."), 257);
}

} // namespace
} // namespace morvell
