// What a multimedia object shows and how it plays, decided without a widget: the number of
// plays, the start sequence of each "mmode", the device error texts and the labels a page
// shows for sound, video and Flash.
#include "pagecopy/PageCopyFixture.h"
#include "visual/MediaModel.h"
#include "visual/MediaTexts.h"

#include <gtest/gtest.h>

namespace morvell::test {
namespace {

// Plays one medium through its completion reports until it stops asking to play again (or
// `limit` plays have happened); answers how many times it played.
int PlaysUntilStopped(int plays, int limit = 50) {
    PlayCount count;
    count.Prepare(plays);
    if (count.Remaining() == 0) return 0; // not started by itself
    int played = 1;
    while (played < limit && count.Completed(Completion::Successful, false, false, true)) ++played;
    return played;
}

TEST(PlayCount, PlaysAsOftenAsTheObjectSays) {
    struct Case {
        int plays;
        int played;
    };
    const Case cases[] = {{3, 3}, {1, 1}, {2, 2}, {0, 0}, {-1, 50}};
    for (const Case& c : cases) EXPECT_EQ(PlaysUntilStopped(c.plays), c.played) << c.plays;
}

TEST(PlayCount, ReportsThatDoNotCount) {
    PlayCount count;
    count.Prepare(3);
    // An aborted play (a stop) and a report while a start waits change nothing.
    EXPECT_FALSE(count.Completed(Completion::Aborted, false, false, true));
    EXPECT_FALSE(count.Completed(Completion::Successful, true, false, true));
    EXPECT_EQ(count.Remaining(), 3);
    // A failed play counts but does not play again; nor does a page that is not read-only or a
    // frame set that jumps on by itself.
    EXPECT_FALSE(count.Completed(Completion::Failure, false, false, true));
    EXPECT_EQ(count.Remaining(), 2);
    count.Prepare(-1);
    EXPECT_FALSE(count.Completed(Completion::Successful, false, true, true));
    EXPECT_FALSE(count.Completed(Completion::Successful, false, false, false));
    EXPECT_EQ(count.Remaining(), -1);
}

TEST(Mmode, OpeningAndStartingFollowTheMode) {
    struct Case {
        int mode;
        VideoOpenWay open;
        bool deferred, reopens, rectangle, nudges;
    };
    const Case cases[] = {
        {0, VideoOpenWay::Deferred, true, true, true, false},
        {1, VideoOpenWay::Deferred, true, true, false, true},
        {2, VideoOpenWay::Deferred, false, true, true, false},
        {3, VideoOpenWay::Deferred, false, true, true, false},
        {4, VideoOpenWay::RectOpenRect, true, false, true, false},
        {5, VideoOpenWay::RectOpenRect, true, false, false, false},
        {7, VideoOpenWay::RectOpenRect, false, false, false, false},
        {8, VideoOpenWay::OpenRect, true, false, true, false},
        {10, VideoOpenWay::OpenRect, false, false, false, false},
        {12, VideoOpenWay::OpenOffscreen, true, false, true, false},
        {13, VideoOpenWay::OpenOffscreen, true, false, false, false},
        {15, VideoOpenWay::OpenOffscreen, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoOpenWayFor(c.mode), c.open) << c.mode;
        EXPECT_EQ(StartsDeferred(c.mode), c.deferred) << c.mode;
        EXPECT_EQ(ReopensOnDeferredStart(c.mode), c.reopens) << c.mode;
        EXPECT_EQ(SetsRectangleOnDeferredStart(c.mode), c.rectangle) << c.mode;
        EXPECT_EQ(NudgesBeforePlay(c.mode), c.nudges) << c.mode;
    }
}

TEST(Mmode, PropertyTextReadsAsAModeOrZero) {
    const std::pair<const char*, int> cases[] = {{"", 0}, {"1", 1}, {" 12 ", 12}, {"15", 15}, {"16", 0},
                                                 {"-1", 0}, {"x", 0}, {"3x", 0}, {"99999999999999", 0}};
    for (const auto& [text, mode] : cases) EXPECT_EQ(ParseMmode(text), mode) << text;
}

TEST(DeviceErrors, TheTwoKnownCodesExplainThemselves) {
    EXPECT_EQ(DeviceErrorText(263, "Could not determine type of stream."),
              ".Could not determine type of stream.\nIl lettore per questo tipo di oggetto multimediale non è "
              "correttamente registrato in Windows.\nPotrebbe essere utile controllare come si comporta Netscape o "
              "Internet Explorer.");
    EXPECT_EQ(DeviceErrorText(265, "busy"),
              ".busy\nIl file multimediale selezionato è già in uso nella corrente pagina.\nScegliere un altro file.");
    EXPECT_EQ(DeviceErrorText(257, "Resource not found."), ".257.Resource not found.");
    EXPECT_TRUE(IsErrorText(DeviceErrorText(257, "x")));
    EXPECT_FALSE(IsErrorText(mediatext::kPressF11));
}

TEST(MediaSize, PercentOfThePageOrTheStoredSize) {
    MediaSettings s;
    s.width = 50;
    s.height = 25;
    EXPECT_EQ(MediaBoxSize(s, 800, 600, false), (VisualSize{50, 25}));
    s.sizeInPercent = true;
    EXPECT_EQ(MediaBoxSize(s, 800, 600, false), (VisualSize{400, 150}));
    EXPECT_EQ(MediaBoxSize(s, 0, 0, false), (VisualSize{50, 25}));
    // In a small table cell the height stays at least the stored value.
    EXPECT_EQ(MediaBoxSize(s, 200, 40, true), (VisualSize{100, 25}));
}

class MediaPlanTest : public PageCopyTest {
protected:
    int File(const std::string& name) {
        TOVKoggetto& link = Add(K::genLink, 4, [&](OVKRecord& r) {
            r.SetStr(5, 78, name);
            r.SetU8(84, 0);
        });
        link.SetData("bytes");
        return link.Index();
    }
    TOVKoggetto& Media(int kind, std::int32_t file, bool autoplay = false, int plays = 1) {
        return Add(K::multiMedia, kind, [&](OVKRecord& r) {
            r.SetI32(17, file);
            r.SetU8(25, autoplay ? 1 : 0);
            r.SetI16(27, static_cast<std::int16_t>(plays));
            r.SetI16(33, 160);
            r.SetI16(35, 120);
            r.SetU8(37, 0);
        });
    }
};

TEST_F(MediaPlanTest, KindsFilesAndLabels) {
    m_doc.SetProperty("mmode", "1");
    const std::int32_t wav = static_cast<std::int32_t>(Ref(K::genLink, File("ding.wav")));
    const std::int32_t movie = static_cast<std::int32_t>(Ref(K::genLink, File("clip.ogv")));
    const std::int32_t mov = static_cast<std::int32_t>(Ref(K::genLink, File("Intro.MOV")));
    const std::int32_t swf = static_cast<std::int32_t>(Ref(K::genLink, File("Intro.SWF")));
    TOVKoggetto& audio = Media(2, wav, true, 3);
    TOVKoggetto& video = Media(3, movie, false, 0);
    TOVKoggetto& flashMov = Media(5, mov);
    TOVKoggetto& flashSwf = Media(5, swf);
    TOVKoggetto& flashNone = Media(5, -1);
    TOVKoggetto& proto = Media(6, -1);
    TOVKoggetto& data = Add(K::dbloc, 7, [](OVKRecord& r) { r.SetU8(46, 12); });

    const MediaPlan a = PlanMedia(audio, {});
    EXPECT_EQ(a.kind, MediaKind::Audio);
    EXPECT_EQ(a.file, "ding.wav");
    EXPECT_EQ(a.autoplay, true);
    EXPECT_EQ(a.plays, 3);
    EXPECT_EQ(a.mmode, std::nullopt);
    EXPECT_EQ(a.label, std::nullopt); // nothing to say while it plays in a read-only page

    const MediaPlan v = PlanMedia(video, {});
    EXPECT_EQ(v.kind, MediaKind::Video);
    EXPECT_EQ(v.mmode, 1);
    EXPECT_EQ(v.plays, 0);
    // An editable page does not open the file: the label stands in.
    EXPECT_EQ(PlanMedia(video, {.readOnly = false}).label, mediatext::kPressF11);
    EXPECT_EQ(PlanMedia(video, {.readOnly = true, .autoJump = true}).label, "Multimedia");

    EXPECT_EQ(PlanMedia(flashMov, {}).label, "Intro.MOV");
    EXPECT_EQ(PlanMedia(flashMov, {}).autoplay, std::nullopt);
    const std::string swfLabel = *PlanMedia(flashSwf, {}).label;
    EXPECT_TRUE(swfLabel.starts_with("Macromedia Flash™ non disponibile.\r\n")) << swfLabel;
    EXPECT_EQ(PlanMedia(flashNone, {}).label, mediatext::kPressF11Flash);
    EXPECT_EQ(PlanMedia(flashNone, {}).file, std::nullopt);

    EXPECT_EQ(PlanMedia(proto, {}).kind, MediaKind::Custom);
    EXPECT_EQ(PlanMedia(proto, {}).label, std::nullopt);
    EXPECT_EQ(PlanMedia(data, {}).kind, MediaKind::Dbloc);
}

TEST_F(MediaPlanTest, AReferenceToSomethingElseIsNoMediaFile) {
    const TOVKoggetto& page = AddPage("<Z S0 >x");
    TOVKoggetto& media = Media(1, static_cast<std::int32_t>(Ref(K::testoHtml, page.Index())));
    EXPECT_EQ(MediaFileObject(media), nullptr);
    EXPECT_EQ(PlanMedia(media, {}).file, std::nullopt);
    TOVKoggetto& dangling = Media(1, static_cast<std::int32_t>(Ref(K::genLink, 999)));
    EXPECT_EQ(MediaFileObject(dangling), nullptr);
}

} // namespace
} // namespace morvell::test
