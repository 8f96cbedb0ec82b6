/*
 * Turns decoded bitmaps into QImage, either over the bitmap's own pixels or as an independent
 * copy, installs the Qt SVG rasteriser and builds the picture clipboard forms. Copying a picture
 * assembles its block and picture, wraps both in one QMimeData and gives that to the clipboard,
 * which takes ownership of it.
 */
#include "objects/qt/PictureQt.h"

#include "objects/picture/MetafileDecoder.h"
#include "objects/picture/PictureClipboard.h"
#include "objects/picture/PictureTexts.h"
#include "objects/qt/SvgRasterizerQt.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

namespace morvell {

QImage WrapBitmap(const Bitmap& bitmap) {
    if (bitmap.Empty()) return {};
    // Our pixel layout is Qt's premultiplied ARGB32: one native-endian 0xAARRGGBB per pixel.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Data()), bitmap.Width(), bitmap.Height(),
                  bitmap.Stride(), QImage::Format_ARGB32_Premultiplied);
}

// copy() detaches the image from the bitmap's memory, so the result outlives the bitmap.
QImage BitmapToQImage(const Bitmap& bitmap) { return WrapBitmap(bitmap).copy(); }

QImage FrameToQImage(const TOVKpicture& picture, std::size_t index) {
    const PictureFrame* frame = picture.Frame(index);
    return frame != nullptr ? BitmapToQImage(frame->bitmap) : QImage();
}

void InstallSvgRasterizer() { SetSvgRasterizer(&RasterizeSvgQt); }

QMimeData* PictureMimeData(const std::string& block, const DecodedPicture* picture) {
    auto* data = new QMimeData;
    // The private block is always set, even when there is no picture to add.
    data->setData(kMimeVoskPicture, QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    if (picture != nullptr && !picture->Empty()) {
        // PNG keeps an icon's or a GIF's transparency, which a plain bitmap form would lose.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Only the first frame goes out as PNG; if saving fails, the data holds the private block
        // alone.
        if (WrapBitmap(picture->frames.front().bitmap).save(&buffer, "PNG")) data->setData(kMimePng, png);
    }
    return data;
}

bool CopyPictureToClipboard(TOVKoggetto& object, QClipboard* clipboard) {
    const std::optional<PictureClipboardContents> contents = AssemblePictureClipboard(object);
    if (!contents) return false;
    // A null clipboard means the application's own.
    if (clipboard == nullptr) clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(PictureMimeData(contents->block, contents->picture.get()));
    return true;
}

} // namespace morvell
