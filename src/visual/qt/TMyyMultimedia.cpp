/*
 * Shows one media object of a page: an audio or video player, an info label for the Flash kind, an
 * icon for data objects, or a form-control prototype for custom objects. Restore reads the
 * object's settings and builds or drops the player, panel, track bar and label. ApplySize then
 * sizes the control for its kind, and Prepare opens or closes the player for read-only or edit
 * mode. Deferred starts and display fix-ups go through Post and Handle, which retry until the
 * control is read-only and placed. Loop repeats autoplay media through m_plays, and DeviceError
 * shows the player's errors in the label.
 */
#include "visual/qt/TMyyMultimedia.h"

#include "controls/qt/OVKCursors.h"
#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/qt/PictureQt.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "visual/MediaTexts.h"
#include "visual/qt/MediaControls.h"
#include "visual/qt/TMyMediaPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>

#include <sys/stat.h>

namespace morvell {

namespace mt = mediatext;

namespace {

// True only for a non-empty path that stat finds as a regular file. A directory, a failed stat or
// an empty extraction result all count as missing.
bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The explicit length keeps the whole std::string, embedded NUL bytes included, instead of
// stopping at the first one.
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The label shows the texts' line breaks as lines; a carriage return alone would be drawn.
QString LabelText(const std::string& text) {
    QString shown = Utf8(text);
    // "\r\n" must be replaced before lone '\r'. For "a\r\nb" this gives "a\nb"; in the other order
    // the result would be "a\n\nb", an extra empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The icon sizes of the data-object selectors that have one (the others are 18 wide).
int SelectorWidth(int selector) {
    // Selectors 9 and 21 give 36, selector 19 gives 27, and any other selector gives kIconSize.
    // IconFor and ApplySize both take the Dbloc width from here.
    if (selector == 9 || selector == 21) return 36;
    if (selector == 19) return 27;
    return TMyyMultimedia::kIconSize;
}

bool SelectorHasIcon(int selector) {
    // Decides only which standard pixmap IconFor draws for a Dbloc selector: 9, 10, 12 to 17, 19
    // and 21 get the detailed-view icon, and all others get the info-view icon.
    return selector == 9 || selector == 10 || (selector >= 12 && selector <= 17) || selector == 19 || selector == 21;
}

} // namespace

// ApplyObject runs at once, but Restore returns early while there is no parent widget. A control
// built without a parent stays empty until Restore is called again.
TMyyMultimedia::TMyyMultimedia(TOVKoggetto& object, TOVKpage* page) : TMyyVisual(object, page) {
    setFocusPolicy(Qt::TabFocus);
    ApplyObject();
}

TMyyMultimedia::~TMyyMultimedia() {
    // Leaving the page stops and closes the player.
    if (m_player) {
        // The callbacks are cleared before Stop and Close, so neither call can route a
        // notification into Loop or DeviceError on an object being destroyed.
        m_player->OnNotify = nullptr;
        m_player->OnDeviceError = nullptr;
        m_player->Stop();
        m_player->Close();
    }
}

void TMyyMultimedia::ApplyObject() {
    // Without an object there is nothing to read, so the control keeps its current state.
    if (!m_object) return;
    Restore();
}

int TMyyMultimedia::Mmode() {
    // A negative m_mmode means not read yet. The value is read once from the object's document, or
    // from null when there is no object, and then kept for the life of the control.
    if (m_mmode < 0) m_mmode = DocumentMmode(m_object ? m_object->Document() : nullptr);
    return m_mmode;
}

bool TMyyMultimedia::AutoJump() const { return AutoJumpFor(this); }

bool TMyyMultimedia::InTableCell() const {
    // A parent other than the page's text box means the control sits in a table cell. Without a
    // parent or a page it never counts as in a cell.
    return parentWidget() && m_page && parentWidget() != static_cast<QWidget*>(m_page->TextBox());
}

int TMyyMultimedia::ReferenceHeight() const {
    // MediaBoxSize sizes against this height: the cell's height inside a table, otherwise the
    // page's client height, or 0 without a page.
    if (InTableCell()) return parentWidget()->height();
    return m_page ? m_page->ClientHeight() : 0;
}

// Uses the same shutdown as the destructor, then deletes the player, track bar and time label. The
// panel and info label stay. Calling it when none exist does nothing, since deleting a null
// pointer is a no-op.
void TMyyMultimedia::DestroyPlayer() {
    if (m_player) {
        m_player->OnNotify = nullptr;
        m_player->OnDeviceError = nullptr;
        m_player->Stop();
        m_player->Close();
    }
    delete m_player;
    m_player = nullptr;
    delete m_trackBar;
    m_trackBar = nullptr;
    delete m_timeLabel;
    m_timeLabel = nullptr;
}

void TMyyMultimedia::DestroyPrototype() {
    delete m_proto;
    m_proto = nullptr;
    // Resetting the kind to 0 lets the next MakePrototype build a new widget of the right type.
    m_protoKind = 0;
}

void TMyyMultimedia::Restore() {
    // Everything below depends on the parent (InTableCell, ReferenceHeight), so nothing is rebuilt
    // before the control is placed.
    if (!parentWidget() || !m_object) return;
    m_settings = ReadMediaSettings(*m_object);
    const MediaKind kind = m_settings.kind;
    TOVKset* document = m_object->Document();
    // The charset converts stored names and hints to UTF-8. It falls back to "iso-8859-1" when the
    // object has no document.
    const std::string charSet = document ? document->CharSet() : std::string("iso-8859-1");
    TOVKoggetto* file = MediaFileObject(*m_object);
    bool playable = true;

    // The player is created once and reused across calls. Only the Video kind gets a panel, and
    // once made, the panel is never deleted here.
    if (HasPlayer(kind)) {
        if (kind == MediaKind::Video && !m_panel) {
            m_panel = new TMedPanel(this);
            m_panel->setGeometry(0, 0, width(), height());
            // The filter sends clicks on the panel to eventFilter, which handles them like clicks
            // on the player.
            m_panel->installEventFilter(this);
        }
        if (!m_player) {
            m_player = new TMyMediaPlayer(this);
            m_player->hide();
            m_player->resize(TMyMediaPlayer::kWidth, TMyMediaPlayer::kHeight);
            // In read-only mode, a click restarts an autoplay medium that is not playing. In edit
            // mode the click only gives the control focus.
            connect(m_player, &TMyMediaPlayer::mouseUp, this, [this] {
                if (ReadOnly()) {
                    if (m_settings.autoplay && m_player->GetMode() != TMyMediaPlayer::Mode::Playing) Prepare(true);
                } else {
                    setFocus(Qt::MouseFocusReason);
                }
            });
            m_player->OnDeviceError = [this](int code, const std::string& message) { DeviceError(code, message); };
        }
        // For audio there is no panel, so the display passed here is null.
        m_player->SetDisplay(m_panel);
        // The time label and track bar are made together and only for video. The label sits 8
        // pixels right of the player's fixed width, and InnerLayout places the bar after it.
        if (kind == MediaKind::Video && !m_timeLabel) {
            m_timeLabel = new QLabel(QString::fromLatin1(mt::kTimeZero), this);
            m_timeLabel->setFont(QFont(QStringLiteral("Arial")));
            m_timeLabel->adjustSize();
            m_timeLabel->move(TMyMediaPlayer::kWidth + 8, 8);
            m_timeLabel->hide();
            m_trackBar = new QSlider(Qt::Horizontal, this);
            m_trackBar->setFixedHeight(24);
            m_trackBar->hide();
            m_player->SetTimeLabel(m_timeLabel);
            m_player->SetTrackBar(m_trackBar);
        }
    } else {
        DestroyPlayer();
    }
    // The label belongs to the panel when there is one, otherwise to this control. If its parent
    // no longer matches, it is rebuilt instead of reparented. For example, an audio object changed
    // to video gets a new label on the new panel, with white text.
    if (!m_infoLabel || m_infoLabel->parentWidget() != (m_panel ? static_cast<QWidget*>(m_panel) : this)) {
        delete m_infoLabel;
        m_infoLabel = new QLabel(m_panel ? static_cast<QWidget*>(m_panel) : this);
        m_infoLabel->setFont(QFont(QStringLiteral("Arial")));
        m_infoLabel->setAttribute(Qt::WA_TranslucentBackground);
        m_infoLabel->setWordWrap(true);
        m_infoLabel->installEventFilter(this);
        if (m_panel) {
            QPalette p = m_infoLabel->palette();
            p.setColor(QPalette::WindowText, Qt::white);
            m_infoLabel->setPalette(p);
        }
    }
    // Beside the icon a Flash object draws at (8, 8).
    m_infoLabel->move(m_panel ? QPoint(56, 8) : QPoint(8 + kIconSize + 6, 8));
    // The hand cursor is set again below only for a .swf file; every other case keeps the arrow.
    m_infoLabel->setCursor(Qt::ArrowCursor);
    // Clearing the text drops any message from an earlier Restore.
    m_infoText.clear();

    if (kind == MediaKind::Flash) {
        // No player to embed: the label says what the movie is; a ".swf" is offered to the
        // desktop's own program by a click on the label.
        m_icon = QIcon::fromTheme(QStringLiteral("video-x-generic"), style()->standardIcon(QStyle::SP_MediaPlay))
                     .pixmap(kIconSize, kIconSize);
        m_infoText = FlashInfoText(*m_object);
        // Marking the file unplayable makes the label visible later. Its click is then handled by
        // OfferFlash rather than by a player.
        if (file && IsSwf(*m_object)) {
            m_infoLabel->setCursor(OVKCursor(kCursorHandPoint));
            playable = false;
        }
        // Only the stored file name is kept here; OfferFlash extracts the file when it is clicked.
        m_mediaPath = file ? file->FileName() : std::string();
    }
    if (kind == MediaKind::Custom || kind == MediaKind::Dbloc) {
        int protoKind = 0;
        if (kind == MediaKind::Custom) {
            // The prototype's status byte picks the widget that MakePrototype builds. The Dbloc
            // kind always uses protoKind 0.
            if (TOVKoggetto* proto = PrototypeObject(*m_object)) protoKind = proto->Record().U8(rec::kStatus);
        }
        // A changed kind drops the old widget, so the next ApplySize builds one of the new type.
        if (protoKind != m_protoKind) DestroyPrototype();
        m_protoKind = protoKind;
        m_icon = IconFor();
        // With selector 18, the object named by the record is resolved. ApplySize uses its picture
        // for the size, and paintEvent draws it in edit mode.
        if (kind == MediaKind::Dbloc && m_object->Record().U8(rec::data::kIcon) == 18)
            m_pictured = m_object->Resolve(m_object->Record().I32(rec::data::kShownObject));
    }

    // The player's file, extracted to the ebook's temporary folder.
    m_fileFound = false;
    // Only a player with a file goes on. The file must exist after extraction, otherwise the label
    // names the missing file.
    if (m_player && file) {
        const std::string path = file->ExtractToFile();
        if (FileExists(path)) {
            m_fileFound = true;
            m_mediaPath = path;
            // Notify is switched off only when the path differs from the player's current file;
            // the same path keeps its current setting.
            if (m_player->FileName() != Utf8(path)) m_player->Notify = false;
            m_player->SetFileName(Utf8(path));
            // Autoplay routes the player's completion reports to Loop and primes the play counter
            // with the configured count.
            if (m_settings.autoplay) {
                m_player->OnNotify = [this](Completion report) { Loop(report); };
                m_player->Wait = false;
                m_plays.Prepare(m_settings.plays);
            } else {
                m_player->OnNotify = nullptr;
            }
        } else {
            m_player->SetFileName(QString());
            // When extraction returned an empty path, the stored file name is shown instead,
            // converted from the document's charset.
            m_infoText = mt::kFileNotFound + CodePage::ToUtf8(path.empty() ? file->StoredFileName() : path, charSet);
            playable = false;
        }
    } else if (m_player) {
        // A player with no file object gets an empty file name and counts as unplayable.
        m_player->SetFileName(QString());
        playable = false;
    }

    // The label prefers an error or info text, then the F11 hint for players, then the Flash
    // variant of the hint.
    m_infoLabel->setText(LabelText(!m_infoText.empty() ? m_infoText : m_player ? mt::kPressF11 : mt::kPressF11Flash));
    m_infoLabel->adjustSize();

    // ApplySize runs after the label exists, because it limits the label's width to the new
    // control width.
    ApplySize(AvailableWidth());

    // The player is opened only in read-only mode with a file present; otherwise Prepare closes
    // it.
    if (m_player) Prepare(ReadOnly() && m_fileFound);
    // These ShowInfo calls run in order and the last one wins. With a player, the label shows in
    // edit mode, on an error text or on auto jump. The Custom, Dbloc and None kinds always end
    // hidden.
    ShowInfo(!playable || (kind == MediaKind::Flash));
    const std::string hint = m_object->Describe();
    // The tooltip is the description up to the first '|'. With no '|', find returns npos and
    // substr keeps the whole text.
    setToolTip(Utf8(CodePage::ToUtf8(hint.substr(0, hint.find('|')), charSet)));
    if (m_player) {
        m_player->setToolTip(toolTip());
        ShowInfo(!ReadOnly() || IsErrorText(m_infoText) || AutoJump());
    }
    if (kind == MediaKind::Custom || kind == MediaKind::Dbloc || (kind == MediaKind::None)) ShowInfo(false);
    update();
}

QPixmap TMyyMultimedia::IconFor() const {
    // For Dbloc, selector 9 gives a pixmap 36 wide and kIconSize high. Every other kind gets a
    // square kIconSize pixmap.
    const int width = m_settings.kind == MediaKind::Dbloc ? SelectorWidth(m_object->Record().U8(rec::data::kIcon))
                                                          : kIconSize;
    QPixmap pixmap(width, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The authoring tool's own selector icons are not ours to ship; the style's stand in.
    QStyle::StandardPixmap which = QStyle::SP_FileIcon;
    if (m_settings.kind == MediaKind::Dbloc)
        which = SelectorHasIcon(m_object->Record().U8(rec::data::kIcon)) ? QStyle::SP_FileDialogDetailedView
                                                                          : QStyle::SP_FileDialogInfoView;
    const QIcon icon = style()->standardIcon(which);
    // The standard icon is painted into the whole rectangle, so it is stretched to the selector's
    // width.
    icon.paint(&p, QRect(0, 0, width, kIconSize));
    return pixmap;
}

void TMyyMultimedia::MakePrototype(int kind) {
    // The widget is built once. DestroyPrototype must run before a different kind can be built.
    if (m_proto) return;
    // The width of 'h' is the unit, never below 1. For example, a unit of 7 makes the kind 3 line
    // edit 140 wide.
    const int unit = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('h')));
    switch (kind) {
    case 3:
        m_proto = new QLineEdit(this);
        m_proto->resize(20 * unit, kEditHeight);
        break;
    case 4:
        m_proto = new QPlainTextEdit(this);
        m_proto->resize(40 * unit, 10 * kListItemHeight + 4);
        break;
    case 5:
        m_proto = new QRadioButton(this);
        m_proto->resize(13, 13);
        break;
    case 6:
        m_proto = new QCheckBox(this);
        m_proto->resize(13, 13);
        break;
    case 7:
        m_proto = new QListWidget(this);
        m_proto->resize(kListWidth, 10 * kListItemHeight + 4);
        break;
    case 8: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        m_proto = combo;
        m_proto->resize(kListWidth, kEditHeight);
        break;
    }
    // Any kind outside 3 to 8 leaves m_proto null. ApplySize then falls back to an icon-sized
    // control.
    default:
        return;
    }
    // The prototype shares the control's tooltip and is shown at once.
    m_proto->setToolTip(toolTip());
    m_proto->show();
}

void TMyyMultimedia::ApplySize(int availableWidth) {
    const MediaKind kind = m_settings.kind;
    // MediaBoxSize gives the size wanted for the settings, the available width and the reference
    // height. Each kind then decides how much of it to use.
    const VisualSize box = MediaBoxSize(m_settings, availableWidth, ReferenceHeight(), InTableCell());
    int w = box.width, h = box.height;
    switch (kind) {
    case MediaKind::Audio:
        // An autoplay audio medium has no visible player, only a volume icon of kIconSize.
        if (m_settings.autoplay) {
            m_player->hide();
            m_icon = QIcon::fromTheme(QStringLiteral("audio-x-generic"), style()->standardIcon(QStyle::SP_MediaVolume))
                         .pixmap(kIconSize, kIconSize);
            resize(kIconSize, kIconSize);
        } else {
            m_player->move(0, 0);
            m_player->show();
            resize(m_player->size());
        }
        break;
    case MediaKind::Video:
        if (m_settings.autoplay) {
            m_player->hide();
            // Both sides are at least 1, so the control never has a zero size.
            resize(std::max(1, w), std::max(1, h));
        } else {
            m_player->move(0, 0);
            m_player->show();
            // The player bar sits above the picture. For example, a 320x240 box with a 200x40
            // player gives a 320x280 control.
            resize(std::max(w, m_player->width()), h + m_player->height());
        }
        // InnerLayout runs after resize so it works with the new size.
        InnerLayout(width(), height());
        break;
    case MediaKind::Flash:
        resize(std::max(1, w), std::max(1, h));
        break;
    case MediaKind::Custom:
    case MediaKind::Dbloc: {
        const int selector = kind == MediaKind::Dbloc ? m_object->Record().U8(rec::data::kIcon) : 0;
        // Prototype kinds 1 and 9 are icon-sized. In a mode where they are hidden they shrink to 1
        // wide.
        if (kind == MediaKind::Custom && (m_protoKind == 1 || m_protoKind == 9)) {
            resize(IsHiddenIn(ReadOnly()) ? 1 : kIconSize, kIconSize);
        } else if (kind == MediaKind::Custom && m_protoKind == 2) {
            resize(std::max(1, w), std::max(1, h));
        } else if (kind == MediaKind::Dbloc) {
            QSize size(SelectorWidth(selector), kIconSize);
            // With selector 18, the size comes from the shown object's picture when it decodes.
            // Otherwise the selector's icon size is kept.
            if (selector == 18 && m_pictured && m_object->Document()) {
                if (const TOVKpicture* picture = m_pictured->GetPicture(); picture && !picture->IsEmpty()) {
                    const QImage image = FrameToQImage(*picture);
                    if (!image.isNull()) size = image.size();
                }
            }
            resize(IsHiddenIn(ReadOnly()) ? 1 : size.width(), size.height());
        } else {
            MakePrototype(m_protoKind);
            if (m_proto) resize(m_proto->size());
            else resize(kIconSize, kIconSize);
        }
        // The prototype widget always fills the whole control.
        if (m_proto) m_proto->setGeometry(rect());
        break;
    }
    case MediaKind::None:
        resize(kIconSize, kIconSize);
        break;
    }
    // The label may reach the right edge but is never narrower than 40. For example, width 300
    // with the label at x 30 gives at most 270.
    if (m_infoLabel) m_infoLabel->setMaximumWidth(std::max(40, width() - m_infoLabel->x()));
}

VisualSize TMyyMultimedia::SetAvailableWidth(int width) {
    // The base class records the width, and ApplySize then reads it back through AvailableWidth.
    TMyyVisual::SetAvailableWidth(width);
    if (!m_object) return {this->width(), height()};
    ApplySize(AvailableWidth());
    return {this->width(), height()};
}

void TMyyMultimedia::InnerLayout(int w, int h) {
    if (m_settings.kind != MediaKind::Video || !m_panel || !m_player) return;
    // In non-autoplay video the player's height is taken from the top. For example, h 280 with a
    // 40-high player puts the panel at y 40 with height 240.
    const int panelHeight = m_settings.autoplay ? h : h - m_player->height();
    m_panel->setGeometry(0, h - std::max(0, panelHeight), w, std::max(0, panelHeight));
    if (m_trackBar && m_timeLabel) {
        const int left = m_timeLabel->x() + m_timeLabel->width() + 8;
        const int oldMax = m_trackBar->maximum();
        const int oldValue = m_trackBar->value();
        m_trackBar->setGeometry(left, 5, std::max(1, w - left - 1), 24);
        m_trackBar->setMinimum(0);
        m_trackBar->setTickInterval(10);
        // The maximum is the bar's width minus 1, one step per pixel. The old value is rescaled in
        // 64 bits: 50 of 100 becomes 99 of 199.
        m_trackBar->setMaximum(std::max(1, m_trackBar->width() - 1));
        if (oldMax > 0) m_trackBar->setValue(int(qint64(oldValue) * m_trackBar->maximum() / oldMax));
    }
    m_player->SetDisplayRect(QRect(0, 0, w, m_panel->height()));
}

void TMyyMultimedia::SetDisplayRect() {
    // The display rectangle always matches the panel's current size.
    if (m_panel && m_player) m_player->SetDisplayRect(QRect(0, 0, m_panel->width(), m_panel->height()));
    Log("rect");
}

void TMyyMultimedia::ShowInfo(bool visible) {
    if (!m_infoLabel) return;
    m_infoLabel->setVisible(visible);
    // Raising keeps the label above the panel and player, which share its parent.
    if (visible) m_infoLabel->raise();
}

void TMyyMultimedia::Prepare(bool playable) {
    if (!m_player) return;
    // The flag is set even on auto jump, so paintEvent never queues another Prepare.
    m_everPrepared = true;
    if (AutoJump()) {
        m_infoText = mt::kAutoJump;
        m_infoLabel->setText(LabelText(m_infoText));
        m_infoLabel->adjustSize();
        ShowInfo(true);
        return;
    }
    // PlayNow is the only place in this file that sets Notify to true.
    m_player->Notify = false;
    if (playable) {
        if (m_settings.kind != MediaKind::Video) {
            m_player->Open();
            Log("open");
        } else if (m_settings.autoplay) {
            OpenVideo();
        } else {
            m_player->Open();
            Log("open");
            // Non-autoplay video starts the delayed display fix-up chain through Handle.
            if (m_player->ErrorCode() == 0) Post(mediamsg::kFixDisplay);
        }
        if (m_player->ErrorCode() == 0 && m_settings.autoplay) {
            // The counter is primed again each time, so every Prepare starts a full set of plays.
            m_plays.Prepare(m_settings.plays);
            if (m_plays.Remaining() != 0 && m_player->GetMode() != TMyMediaPlayer::Mode::Playing) {
                if (m_settings.kind == MediaKind::Video)
                    StartVideo();
                else
                    PlayNow();
            }
        } else {
            // On an open error or without autoplay, Loop is unhooked.
            m_player->OnNotify = nullptr;
        }
    } else {
        const auto mode = m_player->GetMode();
        if (mode == TMyMediaPlayer::Mode::Playing || mode == TMyMediaPlayer::Mode::Seeking ||
            mode == TMyMediaPlayer::Mode::Paused || mode == TMyMediaPlayer::Mode::Open) {
            m_player->Stop();
            m_player->Close();
            Log("close");
        }
        // An error text is kept. When the file is missing, the not-found text stays too.
        if (!IsErrorText(m_infoText) && m_fileFound) m_infoText = mt::kPressF11;
    }
    m_infoLabel->setText(LabelText(m_infoText));
    m_infoLabel->adjustSize();
    // Restore and SetReadOnly may override this with their own ShowInfo calls.
    ShowInfo(!playable);
}

void TMyyMultimedia::OpenVideo() {
    switch (VideoOpenWayFor(Mmode())) {
    case VideoOpenWay::Deferred:
        break; // the deferred start opens it
    case VideoOpenWay::RectOpenRect:
        SetDisplayRect();
        m_player->Open();
        Log("open");
        SetDisplayRect();
        break;
    case VideoOpenWay::OpenRect:
        m_player->Open();
        Log("open");
        SetDisplayRect();
        break;
    case VideoOpenWay::OpenOffscreen: {
        // Opened away from the page, so the first frame never flashes at a wrong place.
        const QPoint at = pos();
        const bool visible = isVisible();
        hide();
        // The control is hidden and moved far right while opening. Its position and visibility are
        // restored afterwards.
        move(32000, at.y());
        m_player->Open();
        Log("open");
        SetDisplayRect();
        move(at);
        setVisible(visible);
        break;
    }
    }
}

void TMyyMultimedia::StartVideo() {
    // While m_startPending is set, Loop ignores completions; Handle's deferred start clears it
    // through PlayNow.
    if (StartsDeferred(Mmode())) {
        m_startPending = true;
        Post(mediamsg::kDeferredStart);
    } else {
        PlayNow();
    }
}

void TMyyMultimedia::PlayNow() {
    m_startPending = false;
    // Notify is turned on before Play, so the end of this play is reported to Loop.
    m_player->Notify = true;
    Log("play");
    m_player->Play();
}

void TMyyMultimedia::Loop(Completion report) {
    // Aborted plays and completions arriving during a pending start never count as plays.
    if (report == Completion::Aborted || m_startPending) return;
    m_player->Notify = false;
    // A player reported as playing at or past its length is stopped before the counter decides.
    if (m_player->GetMode() == TMyMediaPlayer::Mode::Playing && m_player->Position() >= m_player->Length())
        m_player->Stop();
    if (!m_plays.Completed(report, m_startPending, AutoJump(), ReadOnly())) return;
    // Played again once the backend has finished announcing the end, not from inside it.
    QTimer::singleShot(0, this, [this] {
        // The queued replay is dropped if the player is gone or edit mode began before it ran.
        if (!m_player || !ReadOnly()) return;
        m_player->Seek(m_player->StartPosition());
        PlayNow();
    });
}

void TMyyMultimedia::DeviceError(int code, const std::string& message) {
    // The play counter is cleared and OnNotify unhooked, so no replay follows an error.
    m_infoText = DeviceErrorText(code, message);
    m_plays.Clear();
    if (m_player) m_player->OnNotify = nullptr;
    if (m_infoLabel) {
        m_infoLabel->setText(LabelText(m_infoText));
        m_infoLabel->adjustSize();
        ShowInfo(true);
    }
    // Closed once the backend has finished reporting, not from inside its own signal.
    QTimer::singleShot(0, this, [this] {
        if (m_player) m_player->Close();
    });
    Log("error");
}

void TMyyMultimedia::Post(int message, int retries) {
    // The queued call returns to the event loop first; retries carries the count through Handle.
    QMetaObject::invokeMethod(this, [this, message, retries] { Handle(message, retries); }, Qt::QueuedConnection);
}

void TMyyMultimedia::Handle(int message, int retries) {
    if (!m_player) return;
    // The message waits while x is below kOffPageX or the control is editable. It is retried every
    // kRetryDelayMs up to kMaxRetries times, then dropped.
    if (x() < mediamsg::kOffPageX || !ReadOnly()) {
        if (retries < mediamsg::kMaxRetries)
            QTimer::singleShot(mediamsg::kRetryDelayMs, this, [this, message, retries] { Handle(message, retries + 1); });
        return;
    }
    Log("msg " + std::to_string(message));
    const bool video = m_settings.kind == MediaKind::Video;
    const auto later = [this](auto work) { QTimer::singleShot(mediamsg::kRetryDelayMs, this, work); };
    // Changes the panel's height by a pixel. Each grow is paired with a later shrink, so the panel
    // ends at its own size.
    const auto nudge = [this](int by) {
        if (m_panel) m_panel->setGeometry(m_panel->x(), m_panel->y(), m_panel->width(), m_panel->height() + by);
        Log(by > 0 ? "grow" : "shrink");
    };
    try {
        switch (message) {
        case mediamsg::kDeferredStart: {
            // A start already made by PlayNow, or cancelled, clears m_startPending, and the late
            // message is ignored.
            if (!m_startPending) return;
            const int m = Mmode();
            const auto mode = m_player->GetMode();
            if (mode != TMyMediaPlayer::Mode::Open && mode != TMyMediaPlayer::Mode::Stopped && ReopensOnDeferredStart(m)) {
                m_player->Close();
                m_player->Open();
                Log("open");
            }
            if (video && SetsRectangleOnDeferredStart(m)) SetDisplayRect();
            if (NudgesBeforePlay(m))
                Post(mediamsg::kNudge);
            else
                PlayNow();
            break;
        }
        // The fix-up chain is FixDisplay, then after a delay FixRepaint and a one-pixel grow, then
        // FixShrink. Each step goes through Post and passes the same checks again.
        case mediamsg::kFixDisplay:
            if (video) SetDisplayRect();
            later([this] { Post(mediamsg::kFixRepaint); });
            break;
        case mediamsg::kFixRepaint:
            update();
            later([this, nudge] {
                nudge(1);
                Post(mediamsg::kFixShrink);
            });
            break;
        case mediamsg::kFixShrink:
            nudge(-1);
            break;
        // Same as the fix-up chain, but it ends by starting playback.
        case mediamsg::kNudge:
            if (video) SetDisplayRect();
            update();
            later([this, nudge] {
                nudge(1);
                Post(mediamsg::kNudgeBackAndPlay);
            });
            break;
        case mediamsg::kNudgeBackAndPlay:
            nudge(-1);
            PlayNow();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Errors are reported to the user instead of leaving a queued handler.
        Msg().Error(e.what());
    }
}

void TMyyMultimedia::RefreshVideoDisplay() {
    if (m_settings.kind != MediaKind::Video || !m_panel) return;
    // The panel moves down one pixel and back after 10 ms.
    m_panel->move(m_panel->x(), m_panel->y() + 1);
    QTimer::singleShot(10, this, [this] {
        if (m_panel) m_panel->move(m_panel->x(), m_panel->y() - 1);
    });
}

void TMyyMultimedia::SetReadOnly(bool readOnly) {
    // Only a real change of mode does anything beyond the base class.
    const bool changed = readOnly != ReadOnly();
    TMyyVisual::SetReadOnly(readOnly);
    if (!changed || !m_object) return;
    if (m_player) {
        Prepare(readOnly && m_fileFound);
        // In edit mode the label shows; in read-only mode it shows only for errors.
        ShowInfo(IsErrorText(m_infoText) || !readOnly);
    }
    // Hidden Dbloc and Custom controls shrink to 1 wide in one mode, so their size must follow the
    // mode.
    if (m_settings.kind == MediaKind::Dbloc || m_settings.kind == MediaKind::Custom) ApplySize(AvailableWidth());
}

std::string TMyyMultimedia::GetValue() const {
    // Only Custom and Dbloc controls have a value. Texts go back to the document's charset; check
    // boxes and radio buttons give "checked" or empty.
    if (m_settings.kind != MediaKind::Custom && m_settings.kind != MediaKind::Dbloc) return {};
    const std::string charSet = m_object && m_object->Document() ? m_object->Document()->CharSet() : "iso-8859-1";
    auto bytes = [&](const QString& text) { return CodePage::FromUtf8(text.toStdString(), charSet); };
    if (auto* edit = qobject_cast<QLineEdit*>(m_proto)) return bytes(edit->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(m_proto)) return bytes(memo->toPlainText());
    if (auto* button = qobject_cast<QAbstractButton*>(m_proto)) return button->isChecked() ? "checked" : "";
    if (auto* list = qobject_cast<QListWidget*>(m_proto))
        return list->currentItem() ? bytes(list->currentItem()->text()) : std::string();
    if (auto* combo = qobject_cast<QComboBox*>(m_proto)) return bytes(combo->currentText());
    return {};
}

void TMyyMultimedia::SetValue(const std::string& value) {
    // Only line edits, text boxes and buttons take a value; lists and combos are left unchanged. A
    // button is checked by "checked" in any case.
    if (m_settings.kind != MediaKind::Custom && m_settings.kind != MediaKind::Dbloc) return;
    const std::string charSet = m_object && m_object->Document() ? m_object->Document()->CharSet() : "iso-8859-1";
    const QString text = Utf8(CodePage::ToUtf8(value, charSet));
    if (auto* edit = qobject_cast<QLineEdit*>(m_proto)) edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_proto)) memo->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_proto))
        button->setChecked(text.toLower() == QLatin1String("checked"));
}

bool TMyyMultimedia::IsHiddenIn(bool readOnly) const {
    // Hidden only in read-only mode: Custom objects whose prototype has status 1, and Dbloc
    // selectors 1 or 9 to 19.
    if (!m_object) return false;
    if (m_settings.kind == MediaKind::Custom) {
        const TOVKoggetto* proto = PrototypeObject(*m_object);
        return proto && proto->Record().U8(rec::kStatus) == 1 ? readOnly : false;
    }
    if (m_settings.kind == MediaKind::Dbloc) {
        const int selector = m_object->Record().U8(rec::data::kIcon);
        return selector == 1 || (selector >= 9 && selector <= 19) ? readOnly : false;
    }
    return false;
}

void TMyyMultimedia::OfferFlash() {
    // Only a .swf file of the Flash kind is offered. The file is extracted, must exist, and is
    // opened only after the user agrees.
    if (m_settings.kind != MediaKind::Flash || !m_object || !IsSwf(*m_object)) return;
    TOVKoggetto* file = MediaFileObject(*m_object);
    if (!file) return;
    const std::string path = file->ExtractToFile();
    m_mediaPath = path;
    if (!FileExists(path)) {
        Msg().Error(mt::kFileNotFound + path);
        return;
    }
    if (!Msg().Question(std::string(mt::kFlashOpenQuestion) + path)) return;
    // The opener runs asynchronously; a failure code is reported with the path.
    ShellOpenAsync("open", path, [path](int code) { ReportShellError(code, path); });
}

bool TMyyMultimedia::eventFilter(QObject* watched, QEvent* event) {
    // A left click on the Flash label is consumed. A click on the panel behaves like a click on
    // the player and still reaches the base class.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_infoLabel && m_settings.kind == MediaKind::Flash) {
            OfferFlash();
            return true;
        }
        if (watched == m_panel) {
            if (ReadOnly()) {
                if (m_settings.autoplay && m_player && m_player->GetMode() != TMyMediaPlayer::Mode::Playing)
                    Prepare(true);
            } else {
                setFocus(Qt::MouseFocusReason);
            }
        }
    }
    return TMyyVisual::eventFilter(watched, event);
}

void TMyyMultimedia::mouseReleaseEvent(QMouseEvent* event) {
    // In read-only mode, a release inside a Flash control offers the movie. Everything else goes
    // to the base class.
    if (event->button() == Qt::LeftButton && m_settings.kind == MediaKind::Flash && ReadOnly() &&
        rect().contains(event->position().toPoint())) {
        OfferFlash();
        return;
    }
    TMyyVisual::mouseReleaseEvent(event);
}

void TMyyMultimedia::paintEvent(QPaintEvent* event) {
    (void)event;
    try {
        QPainter painter(this);
        // Read-only painting draws only an icon, chosen by kind. The Flash icon sits at (8, 8),
        // left of the label, and only while the label shows.
        if (ReadOnly()) {
            if (m_infoLabel && m_infoLabel->isVisible() && !m_icon.isNull() && m_settings.kind == MediaKind::Flash)
                painter.drawPixmap(8, 8, m_icon);
            else if (m_settings.kind == MediaKind::Audio && m_settings.autoplay)
                painter.drawPixmap(0, 0, m_icon);
            else if (m_settings.kind == MediaKind::Dbloc || (m_settings.kind == MediaKind::Custom && !m_proto))
                painter.drawPixmap(0, 0, m_icon);
            // An autoplay medium whose page was shown before it could be prepared starts now.
            if (!m_everPrepared && m_player && m_settings.autoplay && m_fileFound &&
                m_player->GetMode() != TMyMediaPlayer::Mode::Playing)
                QMetaObject::invokeMethod(this, [this] { Prepare(true); }, Qt::QueuedConnection);
            return;
        }
        // In edit mode the shown object's picture comes first, then the icon, then a plain framed
        // box.
        if (m_pictured) {
            if (const TOVKpicture* picture = m_pictured->GetPicture(); picture && !picture->IsEmpty()) {
                painter.drawImage(0, 0, FrameToQImage(*picture));
                return;
            }
        }
        if (!m_icon.isNull()) {
            painter.drawPixmap(0, 0, m_icon);
            return;
        }
        // The -1 adjustments keep the frame's right and bottom lines inside the widget.
        painter.fillRect(rect().adjusted(0, 0, -1, -1), palette().color(QPalette::Window));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } catch (const std::exception&) {
        // A picture that cannot be drawn leaves the control blank; painting never fails.
    }
}

} // namespace morvell
