// The media engine through the reader's media module: a sound plays to its end headless.
#include "modules/MediaTable.h"

#include "support/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace morvell {
namespace {

TEST(Modules, ASoundPlaysToItsEndThroughTheMediaModule) {
    // GStreamer plays without a sound card (its automatic sink falls back to a silent one).
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    int argc = 1;
    char name[] = "test_modules";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::string error;
    ASSERT_NE(LoadModule<modules::MediaTable>(modules::kMedia, error), nullptr) << error;

    test::TempDir dir;
    test::WriteFile(dir / "ding.wav", test::Wav(0.3));
    std::unique_ptr<MediaBackend> backend = NewMediaBackend();
    bool ended = false;
    int errors = 0;
    backend->OnEndOfMedia = [&] { ended = true; };
    backend->OnError = [&](int, const QString&) { ++errors; };
    backend->SetFile(QString::fromStdString((dir / "ding.wav").string()));
    backend->Play();
    QElapsedTimer clock;
    clock.start();
    while (!ended && errors == 0 && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(ended);
    EXPECT_EQ(errors, 0) << backend->ErrorString().toStdString();
    EXPECT_TRUE(backend->AtEnd());
}

} // namespace
} // namespace morvell
